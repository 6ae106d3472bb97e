#include "vando_business/features/erp_party/organization_form_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <limits>

namespace vando::party {

namespace org_text {
const Tr3 newOrg{"New Organization", "Nouvelle organisation", "Shirika jipya"};
const Tr3 editOrg{"Edit Organization", "Modifier l'organisation", "Hariri Shirika"};
const Tr3 masterData{"Master Data", "Données maîtres", "Data Kuu"};
const Tr3 orgs{"Organizations", "Organisations", "Mashirika"};
const Tr3 newCrumb{"New", "Nouveau", "Mpya"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 identity{"Identity", "Identité", "Utambulisho"};
const Tr3 legalName{"Legal Name *", "Raison sociale *", "Jina la kisheria *"};
const Tr3 tradingName{"Trading Name", "Nom commercial", "Jina la biashara"};
const Tr3 registrationNo{"Registration No", "N° d'enregistrement", "Nambari ya usajili"};
const Tr3 details{"Details", "Détails", "Maelezo"};
const Tr3 incDate{"Incorporation Date", "Date de Constitution", "Tarehe ya Usajili wa Kampuni"};
const Tr3 selectDate{"Select date", "Sélectionner une date", "Chagua tarehe"};
const Tr3 incCountry{"Incorporation Country", "Pays d'incorporation", "Nchi ya Kusajiliwa"};
const Tr3 website{"Website", "Site web", "Tovuti"};
const Tr3 revenue{"Annual Revenue", "Revenu annuel", "Mapato ya mwaka"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 taxable{"Is Taxable", "Est imposable", "Inatozwa Kodi"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 create{"Create Organization", "Créer une organisation", "Unda Shirika"};
const Tr3 save{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
const Tr3 industry{"Industry", "Secteur", "Sekta"};
const Tr3 industryHelp{"Search ISIC sectors or choose Other.", "Recherchez un secteur CITI ou choisissez Autre.", "Tafuta sekta za ISIC au chagua Nyingine."};
const Tr3 other{"Other", "Autre", "Nyingine"};
const Tr3 specify{"Specify industry", "Précisez le secteur", "Taja sekta"};
const Tr3 classification{"Industry classification (optional)", "Classification sectorielle (facultatif)", "Uainishaji wa sekta (si lazima)"};
const Tr3 code{"Classification code (optional)", "Code de classification (facultatif)", "Msimbo wa uainishaji (si lazima)"};
const Tr3 codeHelp{"Only enter a code if your organization uses an industry classification standard. Otherwise, leave it blank.",
                   "Saisissez un code uniquement si votre organisation utilise une norme de classification sectorielle. Sinon, laissez ce champ vide.",
                   "Weka msimbo ikiwa tu shirika lako linatumia kiwango cha uainishaji wa sekta. Vinginevyo, acha wazi."};
const Tr3 employees{"Employee Count", "Nombre d'employés", "Idadi ya wafanyakazi"};
const Tr3 exact{"Exact count", "Nombre exact", "Idadi kamili"};
const Tr3 range{"Employee range", "Tranche d'effectif", "Kiwango cha wafanyakazi"};
const Tr3 badCount{"Enter a whole employee count between 0 and 2,147,483,647, or choose a range.",
                   "Saisissez un nombre entier entre 0 et 2 147 483 647, ou choisissez une tranche.",
                   "Weka idadi kamili kati ya 0 na 2,147,483,647, au chagua kiwango."};
const Tr3 nameRequired{"Legal name is required", "Le nom légal est requis", "Jina la kisheria linahitajika"};
// The create and the edit form word their failures differently in Swahili.
const Tr3 createErrorPrefix{"Error: ", "Erreur : ", "Kosa: "};
const Tr3 editErrorPrefix{"Error: ", "Erreur : ", "Hitilafu: "};
const Tr3 failedToCreate{"Failed to create", "Échec de la création", "Imeshindikana kuunda"};
const Tr3 failedToLoad{"Failed to load organization", "Échec du chargement de l'organisation", "Imeshindikana kupakia shirika"};
} // namespace org_text

namespace {

const QStringList kRanges{"1-10", "11-50", "51-200", "201-500", "501-1000", "1001-5000", "5001-10000", "10001+"};

const QList<Tr3> &sectors()
{
    static const QList<Tr3> list{
        {"Agriculture, forestry and fishing", "Agriculture, sylviculture et pêche", "Kilimo, misitu na uvuvi"},
        {"Mining and quarrying", "Industries extractives", "Uchimbaji madini na mawe"},
        {"Manufacturing", "Industrie manufacturière", "Uzalishaji"},
        {"Electricity, gas, steam and air conditioning", "Électricité, gaz, vapeur et climatisation", "Umeme, gesi, mvuke na hali ya hewa"},
        {"Water supply, sewerage and waste management", "Eau, assainissement et gestion des déchets", "Maji, majitaka na usimamizi wa taka"},
        {"Construction", "Construction", "Ujenzi"},
        {"Wholesale, retail and motor vehicle repair", "Commerce et réparation de véhicules", "Biashara ya jumla, rejareja na ukarabati wa magari"},
        {"Transportation and storage", "Transport et entreposage", "Usafirishaji na uhifadhi"},
        {"Accommodation and food services", "Hébergement et restauration", "Malazi na huduma za chakula"},
        {"Information and communication", "Information et communication", "Habari na mawasiliano"},
        {"Financial and insurance activities", "Activités financières et assurances", "Fedha na bima"},
        {"Real estate", "Activités immobilières", "Mali isiyohamishika"},
        {"Professional, scientific and technical activities", "Activités professionnelles, scientifiques et techniques", "Shughuli za kitaalamu, kisayansi na kiufundi"},
        {"Administrative and support services", "Services administratifs et de soutien", "Huduma za utawala na usaidizi"},
        {"Public administration, defence and social security", "Administration publique, défense et sécurité sociale", "Utawala wa umma, ulinzi na hifadhi ya jamii"},
        {"Education", "Éducation", "Elimu"},
        {"Human health and social work", "Santé humaine et action sociale", "Afya ya binadamu na ustawi wa jamii"},
        {"Arts, entertainment and recreation", "Arts, spectacles et loisirs", "Sanaa, burudani na michezo"},
        {"Other service activities", "Autres activités de services", "Huduma nyingine"},
        {"Household employment and own-use production", "Emploi domestique et production pour usage propre", "Ajira za kaya na uzalishaji kwa matumizi binafsi"},
        {"Extraterritorial organizations and bodies", "Organisations et organismes extraterritoriaux", "Mashirika na taasisi za kimataifa"},
    };
    return list;
}

QString orgFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QString();
}

std::optional<qint64> wholeCount(const QString &text)
{
    const QString cleaned = QString(text).remove(QLatin1Char(',')).trimmed();
    bool ok = false;
    const qint64 value = cleaned.toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

} // namespace

bool validEmployeeCount(const QString &text)
{
    return QString(text).remove(QLatin1Char(',')).trimmed().isEmpty() || wholeCount(text).has_value();
}

QStringList industrySectors()
{
    QStringList out;
    for (const Tr3 &sector : sectors())
        out << sector.text();
    return out;
}

OrganizationFormPage::OrganizationFormPage(std::optional<QString> id, QWidget *parent)
    : QWidget(parent), m_api(&ApiClient::instance()), m_id(std::move(id))
{
    setObjectName(m_id ? QStringLiteral("organizationEditPage") : QStringLiteral("organizationCreatePage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    if (m_id) {
        m_loading = true;
        render();
        load();
        loadLookups();
    } else {
        render();
    }
}

void OrganizationFormPage::setText(const QString &key, const QString &value)
{
    m_values[key] = value;
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("org_") + key))
        edit->setText(value);
}

void OrganizationFormPage::setRangeMode(bool range)
{
    m_rangeMode = range;
    m_values[QStringLiteral("employee_count")] = QString();
    m_values[QStringLiteral("employee_count_range")] = QString();
    render();
}

QCoro::Task<> OrganizationFormPage::load()
{
    QPointer<OrganizationFormPage> self(this);
    ApiClient *api = m_api;
    const std::optional<QString> path = partyapi::recordPath(QStringLiteral("organizations"), *m_id);
    std::optional<QString> failure;
    Json org = Json::object();
    try {
        if (!path)
            throw std::runtime_error(org_text::failedToLoad.text().toStdString());
        const ApiResponse record = co_await api->get(*path);
        if (!record.isSuccess())
            throw std::runtime_error(org_text::failedToLoad.text().toStdString());
        const Json &value = json::object(record.body(), "organization");
        org = value.is_object() ? value : Json::object();
    } catch (...) {
        failure = orgFailure(std::current_exception());
    }
    if (!self)
        co_return;
    m_loading = false;
    if (failure) {
        m_loadError = *failure;
    } else {
        for (const char *key : {"legal_name", "trading_name", "registration_no", "industry_label", "industry_code", "website",
                                "incorporation_country", "employee_count", "employee_count_range", "annual_revenue", "revenue_currency", "notes"})
            m_values[QString::fromLatin1(key)] = partyapi::textOf(org, key);
        const QDate date = QDate::fromString(partyapi::textOf(org, "incorporation_date").left(10), Qt::ISODate);
        if (date.isValid())
            m_date = date;
        m_taxable = !json::find(org, "is_taxable") || partyapi::isTrue(org, "is_taxable");
        m_rangeMode = !m_values.value(QStringLiteral("employee_count_range")).isEmpty();
        const QString label = m_values.value(QStringLiteral("industry_label"));
        m_otherIndustry = !label.isEmpty() && !industrySectors().contains(label);
        settleRevenueCurrency();
    }
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<> OrganizationFormPage::loadLookups()
{
    QPointer<OrganizationFormPage> self(this);
    ApiClient *api = m_api;
    QStringList codes;
    QString profileCurrency;
    try {
        auto currenciesCall = api->get(QStringLiteral("/lookups/currencies"));
        auto profileCall = api->get(QStringLiteral("/auth/tenant-profile"));
        const ApiResponse currencies = co_await std::move(currenciesCall);
        const ApiResponse profile = co_await std::move(profileCall);
        for (const Json &row : currencies.list())
            if (const QString c = partyapi::textOf(row, "code"); !c.isEmpty())
                codes << c;
        if (profile.body().is_object())
            profileCurrency = partyapi::textOf(profile.body(), "currency");
    } catch (...) {
        // Without the lookups the picker offers its own currencies and no tenant default.
    }
    if (!self)
        co_return;
    m_currencyCodes = codes;
    m_profileCurrency = profileCurrency;
    m_lookupsLoaded = true;
    settleRevenueCurrency();
    // Only the currency input changes; the rest of the form (and what is typed in it) stays.
    if (auto *field = findChild<CurrencyPickerField *>(QStringLiteral("org_revenue_currency"))) {
        CurrencyPickerConfig config = field->config();
        config.currency = m_values.value(QStringLiteral("revenue_currency"));
        config.codesListedFirst = m_currencyCodes;
        field->setConfig(std::move(config));
    }
}

// The tenant's currency fills an empty revenue currency once both the record and the lookups
// are in, whichever came first.
void OrganizationFormPage::settleRevenueCurrency()
{
    if (!m_lookupsLoaded || m_loading || m_loadError)
        return;
    if (m_values.value(QStringLiteral("revenue_currency")).isEmpty() && !m_currencyCodes.isEmpty() && !m_profileCurrency.isEmpty())
        m_values[QStringLiteral("revenue_currency")] = m_profileCurrency;
}

Json OrganizationFormPage::buildBody() const
{
    Json body{{"legal_name", text("legal_name").trimmed()}, {"is_taxable", m_taxable}};
    for (const char *key : {"trading_name", "registration_no", "industry_code", "industry_label", "website"})
        if (const QString v = text(QString::fromLatin1(key)).trimmed(); !v.isEmpty())
            body[key] = v;
    if (const QString country = text("incorporation_country"); !country.trimmed().isEmpty())
        body["incorporation_country"] = m_id ? country : country.trimmed();
    const QString notes = text("notes").trimmed();
    // An edit always sends the notes and the range, so that emptying them clears them.
    if (m_id || !notes.isEmpty())
        body["notes"] = notes;
    if (m_date)
        body["incorporation_date"] = m_date->toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto count = wholeCount(text("employee_count")))
        body["employee_count"] = *count;
    const QString range = text("employee_count_range");
    if (m_id || !range.isEmpty())
        body["employee_count_range"] = range;
    bool ok = false;
    const double revenue = QString(text("annual_revenue")).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (ok)
        body["annual_revenue"] = revenue;
    if (const QString c = text("revenue_currency").trimmed(); !c.isEmpty())
        body["revenue_currency"] = c;
    return body;
}

QCoro::Task<> OrganizationFormPage::submit()
{
    if (m_saving)
        co_return;
    if (m_custom && !m_custom->validate())
        co_return;
    if (text("legal_name").trimmed().isEmpty()) {
        VandoSnack::show(this, SnackTone::info, org_text::nameRequired.text());
        co_return;
    }
    if (!validEmployeeCount(text("employee_count"))) {
        VandoSnack::show(this, SnackTone::info, org_text::badCount.text());
        co_return;
    }
    QPointer<OrganizationFormPage> self(this);
    m_saving = true;
    render();
    const Json body = buildBody();
    const std::optional<QString> path = m_id ? partyapi::recordPath(QStringLiteral("organizations"), *m_id)
                                             : std::optional<QString>(QStringLiteral("/party/organizations"));
    std::optional<ApiResponse> response;
    std::optional<QString> failure;
    if (path) {
        try {
            if (m_id)
                response = co_await m_api->patch(*path, body);
            else
                response = co_await m_api->post(*path, body);
        } catch (...) {
            failure = orgFailure(std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_saving = false;
    if (response && response->isSuccess()) {
        const Json payload = response->body();
        const std::optional<QString> recordId = m_id ? m_id : partyapi::createdPartyId(payload);
        co_await saveCustomFieldsFor(m_custom, recordId, payload);
        if (!self)
            co_return;
        Q_EMIT saveFinished();
        close(true);
        co_return;
    }
    render();
    QString message = failure.value_or(QString());
    if (!failure && response) {
        const Json &answer = response->body();
        message = (m_id ? org_text::editErrorPrefix : org_text::createErrorPrefix).text()
                  + (m_id ? response->message() : (json::has(answer, "message") ? partyapi::textOf(answer, "message") : org_text::failedToCreate.text()));
    }
    VandoSnack::show(this, SnackTone::error, message);
    Q_EMIT saveFinished();
}

void OrganizationFormPage::close(bool saved)
{
    if (AppRouter *router = AppServices::find<AppRouter>()) {
        if (router->canPop())
            router->pop(saved ? QVariant(true) : QVariant());
        else
            router->go(QStringLiteral("/party/organizations"));
    }
}

void OrganizationFormPage::render()
{
    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loading || m_loadError) {
        outer->addStretch(1);
        if (m_loading) {
            outer->addWidget(new VandoSpinner(36, 4, body), 0, Qt::AlignCenter);
        } else {
            auto *error = new QLabel(*m_loadError, body);
            error->setObjectName(QStringLiteral("orgLoadError"));
            outer->addWidget(error, 0, Qt::AlignCenter);
        }
        outer->addStretch(1);
    } else {
        auto *back = new QPushButton(org_text::back.text(), body);
        back->setObjectName(QStringLiteral("orgBack"));
        back->setEnabled(m_id || !m_saving);
        connect(back, &QPushButton::clicked, this, [this] { close(false); });
        outer->addWidget(buildVandoPageHeader((m_id ? org_text::editOrg : org_text::newOrg).text(), {back},
                                              QStringList{org_text::masterData.text(), org_text::orgs.text(), (m_id ? org_text::edit : org_text::newCrumb).text()},
                                              std::nullopt, body));
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *card = new QFrame(scroll);
        card->setMaximumWidth(760);
        auto *v = new QVBoxLayout(card);
        const auto heading = [&](const Tr3 &t) {
            auto *label = new QLabel(t.text(), card);
            label->setStyleSheet(QStringLiteral("font-weight: 700; margin-top: 10px;"));
            v->addWidget(label);
        };
        const auto field = [&](const char *key, const Tr3 &label, QBoxLayout *into) {
            auto *box = new QVBoxLayout;
            box->addWidget(new QLabel(label.text(), card));
            auto *edit = new QLineEdit(m_values.value(QString::fromLatin1(key)), card);
            edit->setObjectName(QStringLiteral("org_") + QString::fromLatin1(key));
            connect(edit, &QLineEdit::textChanged, this, [this, k = QString::fromLatin1(key)](const QString &t) { m_values[k] = t; });
            box->addWidget(edit);
            into->addLayout(box, 1);
        };
        heading(org_text::identity);
        auto *row1 = new QHBoxLayout;
        field("legal_name", org_text::legalName, row1);
        v->addLayout(row1);
        auto *row2 = new QHBoxLayout;
        field("trading_name", org_text::tradingName, row2);
        field("registration_no", org_text::registrationNo, row2);
        v->addLayout(row2);
        v->addWidget(new QLabel(org_text::industry.text(), card));
        auto *industry = new QComboBox(card);
        industry->setObjectName(QStringLiteral("org_industry"));
        industry->setEditable(true);
        industry->addItems(industrySectors());
        industry->addItem(org_text::other.text());
        const QString label = m_values.value(QStringLiteral("industry_label"));
        industry->setCurrentIndex(m_otherIndustry ? industry->count() - 1 : industrySectors().indexOf(label));
        if (!m_otherIndustry && label.isEmpty())
            industry->setEditText(QString());
        connect(industry, &QComboBox::activated, this, [this, industry](int index) {
            const QString chosen = industry->itemText(index);
            m_otherIndustry = chosen == org_text::other.text();
            m_values[QStringLiteral("industry_label")] = m_otherIndustry ? QString() : chosen;
            render();
        });
        v->addWidget(industry);
        auto *industryHelp = new QLabel(org_text::industryHelp.text(), card);
        industryHelp->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        v->addWidget(industryHelp);
        if (m_otherIndustry) {
            auto *row = new QHBoxLayout;
            field("industry_label", org_text::specify, row);
            v->addLayout(row);
        }
        if (!m_classificationOpen)
            m_classificationOpen = !m_values.value(QStringLiteral("industry_code")).isEmpty();
        auto *classificationToggle = new QToolButton(card);
        classificationToggle->setObjectName(QStringLiteral("orgClassificationToggle"));
        classificationToggle->setText(org_text::classification.text());
        classificationToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        classificationToggle->setAutoRaise(true);
        classificationToggle->setCheckable(true);
        classificationToggle->setChecked(*m_classificationOpen);
        classificationToggle->setArrowType(*m_classificationOpen ? Qt::DownArrow : Qt::RightArrow);
        v->addWidget(classificationToggle, 0, Qt::AlignLeft);
        auto *classification = new QWidget(card);
        auto *cv = new QVBoxLayout(classification);
        cv->setContentsMargins(0, 0, 0, 0);
        auto *codeRow = new QHBoxLayout;
        field("industry_code", org_text::code, codeRow);
        cv->addLayout(codeRow);
        auto *codeHelp = new QLabel(org_text::codeHelp.text(), classification);
        codeHelp->setWordWrap(true);
        codeHelp->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        cv->addWidget(codeHelp);
        classification->setVisible(*m_classificationOpen);
        v->addWidget(classification);
        connect(classificationToggle, &QToolButton::toggled, this, [this, classificationToggle, classification](bool open) {
            m_classificationOpen = open;
            classificationToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            classification->setVisible(open);
        });

        heading(org_text::details);
        auto *row3 = new QHBoxLayout;
        auto *dateBox = new QVBoxLayout;
        dateBox->addWidget(new QLabel(org_text::incDate.text(), card));
        auto *date = new QPushButton(m_date ? m_date->toString(QStringLiteral("yyyy-MM-dd")) : org_text::selectDate.text(), card);
        date->setObjectName(QStringLiteral("org_incorporation_date"));
        connect(date, &QPushButton::clicked, this, [this] {
            auto *dialog = new QDialog(this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto *dv = new QVBoxLayout(dialog);
            auto *calendar = new QCalendarWidget(dialog);
            calendar->setMinimumDate(QDate(1800, 1, 1));
            calendar->setMaximumDate(QDate::currentDate());
            calendar->setSelectedDate(m_date.value_or(QDate(2000, 1, 1)));
            dv->addWidget(calendar);
            auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
            connect(buttons, &QDialogButtonBox::accepted, dialog, [this, dialog, calendar] {
                m_date = calendar->selectedDate();
                dialog->accept();
                render();
            });
            connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
            dv->addWidget(buttons);
            dialog->open();
        });
        dateBox->addWidget(date);
        row3->addLayout(dateBox, 1);
        CountryPickerConfig country;
        const QString countryName = m_values.value(QStringLiteral("incorporation_country"));
        country.value = countryName.isEmpty() ? std::nullopt : std::optional<QString>(countryName);
        country.label = org_text::incCountry.text();
        country.valueIsName = true;
        country.defaultToTenantCountry = !m_id;
        country.api = m_api;
        country.onChanged = [this](std::optional<QString> name) { m_values[QStringLiteral("incorporation_country")] = name.value_or(QString()); };
        auto *countryField = new CountryPickerField(country, card);
        countryField->setObjectName(QStringLiteral("org_incorporation_country"));
        row3->addWidget(countryField, 1);
        field("website", org_text::website, row3);
        v->addLayout(row3);

        auto *row4 = new QHBoxLayout;
        auto *countBox = new QVBoxLayout;
        countBox->addWidget(new QLabel(org_text::employees.text(), card));
        auto *mode = new QComboBox(card);
        mode->setObjectName(QStringLiteral("org_employee_mode"));
        mode->addItems({org_text::exact.text(), org_text::range.text()});
        mode->setCurrentIndex(m_rangeMode ? 1 : 0);
        connect(mode, &QComboBox::activated, this, [this](int index) { setRangeMode(index == 1); });
        countBox->addWidget(mode);
        if (m_rangeMode) {
            auto *ranges = new QComboBox(card);
            ranges->setObjectName(QStringLiteral("org_employee_count_range"));
            ranges->addItems(kRanges);
            ranges->setCurrentIndex(kRanges.indexOf(m_values.value(QStringLiteral("employee_count_range"))));
            connect(ranges, &QComboBox::activated, this, [this, ranges](int index) {
                m_values[QStringLiteral("employee_count_range")] = index >= 0 ? ranges->itemText(index) : QString();
            });
            countBox->addWidget(ranges);
        } else {
            auto *exact = new QLineEdit(m_values.value(QStringLiteral("employee_count")), card);
            exact->setObjectName(QStringLiteral("org_employee_count"));
            connect(exact, &QLineEdit::textChanged, this, [this](const QString &t) { m_values[QStringLiteral("employee_count")] = t; });
            countBox->addWidget(exact);
        }
        row4->addLayout(countBox, 1);
        field("annual_revenue", org_text::revenue, row4);
        CurrencyPickerConfig currency;
        currency.currency = m_values.value(QStringLiteral("revenue_currency"));
        currency.label = org_text::currency.text();
        currency.codesListedFirst = m_currencyCodes;
        currency.onChanged = [this](QString code) { m_values[QStringLiteral("revenue_currency")] = code; };
        auto *currencyField = new CurrencyPickerField(currency, card);
        currencyField->setObjectName(QStringLiteral("org_revenue_currency"));
        row4->addWidget(currencyField, 1);
        v->addLayout(row4);
        auto *taxable = new QCheckBox(org_text::taxable.text(), card);
        taxable->setObjectName(QStringLiteral("org_is_taxable"));
        taxable->setChecked(m_taxable);
        connect(taxable, &QCheckBox::toggled, this, [this](bool on) { m_taxable = on; });
        v->addWidget(taxable);
        heading(org_text::notes);
        auto *notes = new QPlainTextEdit(m_values.value(QStringLiteral("notes")), card);
        notes->setObjectName(QStringLiteral("org_notes"));
        notes->setFixedHeight(80);
        connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_values[QStringLiteral("notes")] = notes->toPlainText(); });
        v->addWidget(notes);
        if (!m_custom) {
            CustomFieldsSectionConfig custom{.module = QStringLiteral("party"), .resource = QStringLiteral("organizations"), .recordId = m_id,
                                             .readOnly = false, .validating = true};
            m_custom = new CustomFieldsSection(custom, card);
        }
        v->addWidget(m_custom);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(org_text::cancel.text(), card);
        cancel->setObjectName(QStringLiteral("orgCancel"));
        cancel->setEnabled(!m_saving);
        connect(cancel, &QPushButton::clicked, this, [this] { close(false); });
        auto *submitButton = new QPushButton(m_saving ? QStringLiteral("…") : (m_id ? org_text::save : org_text::create).text(), card);
        submitButton->setObjectName(QStringLiteral("orgSubmit"));
        submitButton->setEnabled(!m_saving);
        connect(submitButton, &QPushButton::clicked, this, [this] { submit(); });
        buttons->addWidget(cancel);
        buttons->addWidget(submitButton);
        v->addLayout(buttons);
        auto *holder = new QWidget(scroll);
        auto *hv = new QVBoxLayout(holder);
        hv->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
        hv->addStretch(1);
        scroll->setWidget(holder);
        outer->addWidget(scroll, 1);
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

} // namespace vando::party
