#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/erp_auth/company_settings_page.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/features/erp_auth/auth_theme.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/tenant_logo.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>

namespace vando::authpages {

namespace company_text {
const Tr3 title{"Company Settings", "Entreprise Paramètres", "Kampuni Mipangilio"};
const Tr3 administration{"Administration", "Administration", "Utawala"};
const Tr3 branding{"Company branding", "Identité visuelle de l'entreprise", "Utambulisho wa kampuni"};
const Tr3 identity{"Company Identity", "Identité de l'entreprise", "Utambulisho wa Kampuni"};
const Tr3 regional{"Regional Defaults", "Défauts régionaux", "Chaguo-msingi za Kikanda"};
const Tr3 upload{"Upload logo", "Importer le logo", "Pakia nembo"};
const Tr3 replace{"Replace logo", "Remplacer le logo", "Badilisha nembo"};
const Tr3 remove{"Remove", "Supprimer", "Ondoa"};
const Tr3 saveSettings{"Save Settings", "Enregistrer les paramètres", "Hifadhi Mipangilio"};
const Tr3 saving{"Saving…", "Enregistrement…", "Inahifadhi…"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 logoHelp{"PNG or JPEG, up to 2 MB and 4096 x 4096 pixels. Used across your apps, documents, storefronts and emails unless overridden. Changes are saved immediately.",
                   "PNG ou JPEG, jusqu'à 2 Mo et 4096 x 4096 pixels. Utilisé dans vos applications, documents, boutiques et e-mails sauf remplacement. Les changements sont enregistrés immédiatement.",
                   "PNG au JPEG, hadi MB 2 na pikseli 4096 x 4096. Hutumika kwenye programu, hati, maduka na barua pepe zako isipokuwa ikibadilishwa. Mabadiliko huhifadhiwa mara moja."};
const Tr3 regionalHelp{"These defaults will be pre-selected when creating new records such as institutions, stores, and invoices.",
                       "Ces valeurs par défaut seront présélectionnées lors de la création de nouveaux enregistrements tels que les établissements, magasins et factures.",
                       "Chaguo-msingi hizi zitachaguliwa mapema wakati wa kuunda rekodi mpya kama taasisi, maduka na ankara."};
const Tr3 name{"Company name", "Nom de l'entreprise", "Jina la kampuni"};
const Tr3 email{"Company email", "E-mail de l'entreprise", "Barua pepe ya kampuni"};
const Tr3 phone{"Company phone", "Téléphone de l'entreprise", "Simu ya kampuni"};
const Tr3 address{"Address", "Adresse", "Anwani"};
const Tr3 city{"City", "Ville", "Jiji"};
const Tr3 country{"Default Country", "Pays par défaut", "Nchi ya msingi"};
const Tr3 currency{"Default Currency", "Devise par défaut", "Sarafu ya msingi"};
const Tr3 timezone{"Default Timezone", "Fuseau horaire par défaut", "Saa za eneo za msingi"};
const Tr3 language{"Default Language", "Langue par défaut", "Lugha ya msingi"};
const Tr3 saved{"Company settings saved", "Paramètres de l'entreprise enregistrés", "Mipangilio ya kampuni imehifadhiwa"};
const Tr3 saveFailed{"Save failed", "Échec de l'enregistrement", "Imeshindwa kuhifadhi"};
const Tr3 tooLarge{"Choose a logo smaller than 2 MB.", "Choisissez un logo de moins de 2 Mo.", "Chagua nembo iliyo chini ya MB 2."};
const Tr3 uploadFailed{"Logo upload failed", "Échec de l'importation du logo", "Imeshindwa kupakia nembo"};
const Tr3 missingUrl{"Logo response is missing logo_url", "La réponse du logo ne contient pas logo_url", "Jibu la nembo halina logo_url"};
const Tr3 logoUpdated{"Company logo updated.", "Logo de l'entreprise mis à jour.", "Nembo ya kampuni imesasishwa."};
const Tr3 logoRemoved{"Company logo removed.", "Logo de l'entreprise supprimé.", "Nembo ya kampuni imeondolewa."};
} // namespace company_text

namespace {

QString companyFailure(std::exception_ptr error)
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

QList<DropdownOption> optionsOf(const QList<Json> &rows, const char *valueKey, const char *extraKey)
{
    QList<DropdownOption> out;
    for (const Json &row : rows)
        if (row.is_object())
            out << DropdownOption{json::text(row, valueKey),
                                  json::text(row, "name") + QStringLiteral(" (") + json::text(row, extraKey) + QStringLiteral(")")};
    return out;
}

bool mayChangeLogo()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    return auth && auth->hasPermission(QStringLiteral("tenant_profile.update"));
}

} // namespace

CompanySettingsPage::CompanySettingsPage(QWidget *parent) : QWidget(parent), m_api(&ApiClient::instance())
{
    setObjectName(QStringLiteral("companySettingsPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    if (auto *auth = AppServices::find<VandoAuthController>())
        connect(auth, &VandoAuthController::changed, this, [this] {
            if (!m_loading)
                render();
        });
    render();
    loadAll();
}

const QStringList &CompanySettingsPage::profileKeys()
{
    static const QStringList keys{"name", "email", "phone", "address", "city", "country", "currency", "timezone", "language"};
    return keys;
}

QList<Json> CompanySettingsPage::extractList(const Json &data)
{
    const Json *list = data.is_array() ? &data : &json::list(data, "data");
    QList<Json> out;
    for (const Json &row : *list)
        out << row;
    return out;
}

const QList<DropdownOption> &CompanySettingsPage::options(const QString &key) const
{
    static const QList<DropdownOption> none;
    const auto it = m_options.find(key);
    return it == m_options.end() ? none : *it;
}

void CompanySettingsPage::setValue(const QString &key, const QString &value)
{
    m_values[key] = value;
}

void CompanySettingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!m_loading
        && (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark)))
        render();
}

QCoro::Task<> CompanySettingsPage::loadAll()
{
    QPointer<CompanySettingsPage> self(this);
    ApiClient *api = m_api;
    m_loading = true;
    m_error.reset();
    render();
    try {
        auto profileCall = api->get(QStringLiteral("/auth/tenant-profile"));
        auto currenciesCall = api->get(QStringLiteral("/lookups/currencies"));
        auto zonesCall = api->get(QStringLiteral("/lookups/timezones"));
        auto languagesCall = api->get(QStringLiteral("/lookups/languages"));
        const ApiResponse profile = co_await std::move(profileCall);
        const ApiResponse currencies = co_await std::move(currenciesCall);
        const ApiResponse zones = co_await std::move(zonesCall);
        const ApiResponse languages = co_await std::move(languagesCall);
        if (!profile.isSuccess())
            throw std::runtime_error(profile.message().toStdString());
        if (!self)
            co_return;
        const Json body = profile.body().is_object() ? profile.body() : Json::object();
        m_logoUrl = json::text(body, "logo_url");
        for (const QString &key : profileKeys())
            m_values[key] = json::text(body, key.toStdString());
        m_options[QStringLiteral("currency")] = optionsOf(extractList(currencies.body()), "code", "code");
        m_options[QStringLiteral("timezone")] = optionsOf(extractList(zones.body()), "name", "utc_offset");
        m_options[QStringLiteral("language")] = optionsOf(extractList(languages.body()), "code", "code");
        m_loaded = true;
        m_loading = false;
        render();
        TenantBrand::Identity identity{.name = m_values.value(QStringLiteral("name")), .logoUrl = m_logoUrl};
        co_await TenantBrand::applyTenant(identity);
    } catch (...) {
        const QString text = companyFailure(std::current_exception());
        if (!self)
            co_return;
        m_error = text;
        m_loading = false;
        render();
    }
    if (self)
        Q_EMIT self->loadFinished();
}

QCoro::Task<> CompanySettingsPage::save()
{
    if (m_saving || !m_loaded)
        co_return;
    QPointer<CompanySettingsPage> self(this);
    m_saving = true;
    m_error.reset();
    render();
    Json body = Json::object();
    for (const QString &key : profileKeys())
        body[key.toStdString()] = m_values.value(key);
    const QString name = m_values.value(QStringLiteral("name"));
    try {
        const ApiResponse response = co_await m_api->put(QStringLiteral("/auth/tenant-profile"), body);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            const Json &answer = response.body();
            m_error = answer.is_object() && json::has(answer, "message") ? json::text(answer, "message") : company_text::saveFailed.text();
        } else {
            TenantBrand::Identity identity{.name = name};
            co_await TenantBrand::applyTenant(identity);
            TenantProfileCache::reset();
            if (self)
                VandoSnack::show(self, SnackTone::success, company_text::saved.text());
        }
    } catch (...) {
        const QString text = companyFailure(std::current_exception());
        if (self)
            m_error = text;
    }
    if (!self)
        co_return;
    m_saving = false;
    render();
    Q_EMIT saveFinished();
}

QCoro::Task<> CompanySettingsPage::changeLogo(bool remove)
{
    if (m_logoBusy || m_saving)
        co_return;
    QPointer<CompanySettingsPage> self(this);
    QByteArray encoded;
    if (!remove) {
        const FilePickRequest request{.multiple = false, .imagesOnly = true};
        const auto picked = co_await FilePicker::pick(this, request);
        if (!self || !picked || picked->isEmpty())
            co_return;
        const PickedFile file = picked->first();
        const std::optional<QByteArray> bytes = file.content();
        const qint64 size = bytes ? bytes->size() : file.size;
        if (size > 2097152) {
            m_error = company_text::tooLarge.text();
            render();
            Q_EMIT logoFinished();
            co_return;
        }
        if (!bytes || bytes->isEmpty()) {
            m_error = company_text::uploadFailed.text();
            render();
            Q_EMIT logoFinished();
            co_return;
        }
        encoded = bytes->toBase64();
    }
    m_logoBusy = true;
    m_error.reset();
    render();
    try {
        std::optional<ApiResponse> response;
        if (remove) {
            response = co_await m_api->del(QStringLiteral("/auth/tenant-profile/logo"));
        } else {
            const Json body{{"base64", QString::fromLatin1(encoded)}};
            response = co_await m_api->put(QStringLiteral("/auth/tenant-profile/logo"), body);
        }
        if (!self)
            co_return;
        const Json *url = json::find(response->body(), "logo_url");
        if (!response->isSuccess()) {
            m_error = response->message();
        } else if (!url || !url->is_string()) {
            m_error = company_text::missingUrl.text();
        } else {
            const QString logo = QString::fromStdString(url->get<std::string>());
            TenantBrand::Identity identity{.logoUrl = logo};
            co_await TenantBrand::applyTenant(identity);
            TenantProfileCache::reset();
            if (self) {
                m_logoUrl = logo;
                VandoSnack::show(self, SnackTone::info, (remove ? company_text::logoRemoved : company_text::logoUpdated).text());
            }
        }
    } catch (...) {
        const QString text = companyFailure(std::current_exception());
        if (self)
            m_error = text;
    }
    if (!self)
        co_return;
    m_logoBusy = false;
    render();
    Q_EMIT logoFinished();
}

QWidget *CompanySettingsPage::searchable(const QString &key, const QString &label, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(label, box));
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("company_") + key);
    QStringList labels;
    QString shown;
    for (const DropdownOption &option : options(key)) {
        labels << option.label;
        if (shown.isEmpty() && option.value == m_values.value(key))
            shown = option.label;
    }
    edit->setText(shown);
    auto *completer = new QCompleter(labels, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setMaxVisibleItems(8);
    edit->setCompleter(completer);
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this, [this, key](const QString &chosen) {
        for (const DropdownOption &option : options(key))
            if (option.label == chosen) {
                m_values[key] = option.value;
                break;
            }
    });
    // Typed text that was not chosen is dropped: the field shows the stored choice again.
    connect(edit, &QLineEdit::editingFinished, this, [this, key, edit] {
        QString label;
        for (const DropdownOption &option : options(key))
            if (option.value == m_values.value(key)) {
                label = option.label;
                break;
            }
        if (edit->text() != label)
            edit->setText(label);
    });
    row->addWidget(edit, 1);
    auto *clear = new QPushButton(VandoIcons::icon(QStringLiteral("clear"), erptone::hint(), 16), QString(), box);
    clear->setObjectName(QStringLiteral("company_") + key + QStringLiteral("Clear"));
    // An icon beside the field, not a filled action.
    clear->setFlat(true);
    clear->setVisible(!m_values.value(key).isEmpty());
    connect(clear, &QPushButton::clicked, this, [this, key, edit, clear] {
        m_values[key] = QString();
        edit->clear();
        clear->hide();
    });
    row->addWidget(clear);
    v->addLayout(row);
    return box;
}

void CompanySettingsPage::render()
{
    m_builtDark = VandoTheme::current().isDark();
    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loading) {
        outer->addStretch(1);
        outer->addWidget(new VandoSpinner(36, 4, body), 0, Qt::AlignCenter);
        outer->addStretch(1);
    } else {
        auto *scroll = new QScrollArea(body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget(scroll);
        auto *v = new QVBoxLayout(content);
        v->addWidget(buildVandoPageHeader(company_text::title.text(), {},
                                          QStringList{company_text::administration.text(), company_text::title.text()}, std::nullopt, content));
        if (m_error) {
            auto *box = new QFrame(content);
            box->setObjectName(QStringLiteral("companyErrorBox"));
            const VandoTheme::ChipColors errorTones = VandoTheme::chipColors(QColor("#B71C1C"));
            box->setStyleSheet(QStringLiteral("QFrame#companyErrorBox { background: %1; border-radius: 8px; }").arg(errorTones.fill.name(QColor::HexArgb)));
            auto *h = new QHBoxLayout(box);
            auto *error = new QLabel(*m_error, box);
            error->setObjectName(QStringLiteral("companyError"));
            error->setWordWrap(true);
            error->setStyleSheet(QStringLiteral("color: %1;").arg(errorTones.text.name()));
            h->addWidget(error, 1);
            if (!m_loaded) {
                auto *retry = new QPushButton(company_text::retry.text(), box);
                retry->setObjectName(QStringLiteral("companyRetry"));
                connect(retry, &QPushButton::clicked, this, [this] { loadAll(); });
                h->addWidget(retry);
            }
            v->addWidget(box);
        }
        const auto card = [&](const Tr3 &title) {
            auto *frame = new QFrame(content);
            frame->setObjectName(QStringLiteral("companyCard"));
            frame->setStyleSheet(authCardStyle(frame->objectName()));
            auto *cv = new QVBoxLayout(frame);
            auto *t = new QLabel(title.text(), frame);
            t->setStyleSheet(QStringLiteral("font-weight: 700;"));
            cv->addWidget(t);
            v->addWidget(frame);
            return cv;
        };
        const bool logoAllowed = mayChangeLogo() && !m_saving && !m_logoBusy && m_loaded;
        QVBoxLayout *brand = card(company_text::branding);
        auto *logoRow = new QHBoxLayout;
        logoRow->addWidget(new TenantLogo(80, m_logoUrl.isEmpty() ? std::nullopt : std::optional<QString>(m_logoUrl), m_values.value(QStringLiteral("name")), content));
        auto *logoText = new QVBoxLayout;
        auto *help = new QLabel(company_text::logoHelp.text(), content);
        help->setWordWrap(true);
        help->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        logoText->addWidget(help);
        auto *buttons = new QHBoxLayout;
        auto *uploadButton = new QPushButton(VandoIcons::icon(QStringLiteral("upload"), Qt::white, 18),
                                             (m_logoUrl.isEmpty() ? company_text::upload : company_text::replace).text(), content);
        uploadButton->setObjectName(QStringLiteral("companyLogoUpload"));
        uploadButton->setEnabled(logoAllowed);
        connect(uploadButton, &QPushButton::clicked, this, [this] { changeLogo(false); });
        buttons->addWidget(uploadButton);
        if (!m_logoUrl.isEmpty()) {
            auto *removeButton = new QPushButton(VandoIcons::icon(QStringLiteral("delete"), Qt::white, 18), company_text::remove.text(), content);
            removeButton->setObjectName(QStringLiteral("companyLogoRemove"));
            removeButton->setFlat(true);
            removeButton->setEnabled(logoAllowed);
            connect(removeButton, &QPushButton::clicked, this, [this] { changeLogo(true); });
            buttons->addWidget(removeButton);
        }
        buttons->addStretch(1);
        logoText->addLayout(buttons);
        logoRow->addLayout(logoText, 1);
        brand->addLayout(logoRow);

        QVBoxLayout *identity = card(company_text::identity);
        const struct {
            const char *key;
            const Tr3 &label;
        } fields[] = {{"name", company_text::name}, {"email", company_text::email}, {"phone", company_text::phone},
                      {"address", company_text::address}, {"city", company_text::city}};
        for (const auto &f : fields) {
            identity->addWidget(new QLabel(f.label.text(), content));
            auto *edit = new QLineEdit(m_values.value(QString::fromLatin1(f.key)), content);
            edit->setObjectName(QStringLiteral("company_") + QString::fromLatin1(f.key));
            connect(edit, &QLineEdit::textChanged, this, [this, key = QString::fromLatin1(f.key)](const QString &text) { m_values[key] = text; });
            identity->addWidget(edit);
        }

        QVBoxLayout *regional = card(company_text::regional);
        auto *regionalHelp = new QLabel(company_text::regionalHelp.text(), content);
        regionalHelp->setWordWrap(true);
        regionalHelp->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(erptone::hint().name()));
        regional->addWidget(regionalHelp);
        CountryPickerConfig country;
        const QString code = m_values.value(QStringLiteral("country"));
        country.value = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        country.label = company_text::country.text();
        country.api = m_api;
        country.onChanged = [this](std::optional<QString> chosen) { m_values[QStringLiteral("country")] = chosen.value_or(QString()); };
        auto *countryField = new CountryPickerField(country, content);
        countryField->setObjectName(QStringLiteral("company_country"));
        regional->addWidget(countryField);
        regional->addWidget(searchable(QStringLiteral("currency"), company_text::currency.text(), content));
        regional->addWidget(searchable(QStringLiteral("timezone"), company_text::timezone.text(), content));
        regional->addWidget(searchable(QStringLiteral("language"), company_text::language.text(), content));

        auto *saveButton = new QPushButton(VandoIcons::icon(QStringLiteral("save"), QColor(Qt::white), 18),
                                           (m_saving ? company_text::saving : company_text::saveSettings).text(), content);
        saveButton->setObjectName(QStringLiteral("companySave"));
        saveButton->setEnabled(!m_saving && m_loaded);
        connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
        v->addWidget(saveButton, 0, Qt::AlignRight);
        v->addStretch(1);
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

} // namespace vando::authpages
