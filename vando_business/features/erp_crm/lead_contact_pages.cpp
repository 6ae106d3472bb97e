#include "vando_business/features/erp_crm/lead_contact_pages.h"

#include "vando_business/features/erp_crm/crm_conversion.h"
#include "vando_business/features/erp_crm/crm_record_settings.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace vando::crm {

namespace {

const Tr3 kLeadsTitle{"Leads", "Prospects", "Miongozo"};
const Tr3 kContactsTitle{"Contacts", "Contacts", "Anwani"};
const Tr3 kLeadFormSubtitle{
    "A lead is a potential prospect who has shown interest but has not been qualified yet",
    "Un prospect est un client potentiel qui a montré de l'intérêt mais n'a pas encore été qualifié",
    "Mwongozi ni mnunuzi anayewezekana ambaye ameonyesha nia lakini bado hajathibitishwa"};
const Tr3 kContactFormSubtitle{
    "A contact is a person you have established a relationship with — a qualified individual from your leads or external networks",
    "Un contact est une personne avec laquelle vous avez établi une relation — un individu qualifié à partir de vos prospects ou "
    "réseaux externes",
    "Mawasiliano ni mtu ambaye umeanzisha uhusiano naye — mtu aliyethibitishwa kutoka kwa waongozi wako au mitandao ya nje"};

ErpField crmLinkedPersonField()
{
    return {.key = "party_id",
            .label = {"Linked Person (Party Master)", "Personne liée (Party Master)", "Mtu Aliyeunganishwa (Party Master)"},
            .type = ErpFieldType::partyPersonPicker,
            .required = true};
}

ErpField crmCompanyField()
{
    return {.key = "company", .label = {"Company", "Entreprise", "Kampuni"}};
}

QList<ErpField> crmFollowUpFields()
{
    return {
        {.key = "next_follow_up_at", .label = {"Next Follow-up", "Prochain Suivi", "Ufuatiliaji Ujao"}, .type = ErpFieldType::datetime},
        {.key = "follow_up_notes", .label = {"Follow-up Notes", "Notes de Suivi", "Kumbukumbu za Ufuatiliaji"},
         .type = ErpFieldType::multiline, .maxLines = 2},
        {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

QWidget *crmShowConvertedChip(bool on, const std::function<void(bool)> &onToggle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("crmConvertedFilter"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *chip = new QPushButton(Tr3{"Show converted", "Afficher les convertis", "Onyesha zilizobadilishwa"}.text(), row);
    chip->setObjectName(QStringLiteral("crmShowConverted"));
    VandoTheme::setStyleProperty(chip, "vandoChip", true);
    chip->setCheckable(true);
    chip->setChecked(on);
    chip->setCursor(Qt::PointingHandCursor);
    QObject::connect(chip, &QPushButton::toggled, row, [onToggle](bool selected) {
        if (onToggle)
            onToggle(selected);
    });
    h->addWidget(chip);
    h->addStretch(1);
    return row;
}

ErpListConfig crmConvertedListConfig(const QString &resource, const Tr3 &title, const Tr3 &subtitle, bool showConverted,
                                     std::function<void(bool)> onToggle)
{
    ErpListConfig config = crmListConfig(resource, title, subtitle);
    config.topContent = [showConverted, onToggle](QWidget *parent) { return crmShowConvertedChip(showConverted, onToggle, parent); };
    if (showConverted)
        config.extraQuery = QueryParams{{QStringLiteral("show_converted"), QStringLiteral("true")}};
    return config;
}

ErpColumn crmNameColumn()
{
    return {.label = {"Name", "Nom", "Jina"}, .key = "person",
            .cellBuilder = [](const Json &, const Json &row) { return crmPersonNameCell(row); }};
}

ErpColumn crmCompanyColumn()
{
    return {.label = {"Company", "Entreprise", "Kampuni"}, .key = "company"};
}

} // namespace

QList<ErpField> _leadFields()
{
    QList<ErpField> fields{
        crmLinkedPersonField(),
        crmCompanyField(),
        {.key = "source", .label = {"Source", "Source", "Chanzo"}, .type = ErpFieldType::staticDropdown,
         .options = {{.label = {"Website", "Site Web", "Tovuti"}, .value = "website"},
                     {.label = {"Referral", "Orientation", "Uelekezaji"}, .value = "referral"},
                     {.label = {"Social Media"}, .value = "social_media"},
                     {.label = {"Email", "E-mail", "Barua pepe"}, .value = "email"},
                     {.label = {"Phone", "Téléphone", "Simu"}, .value = "phone"},
                     {.label = {"Other", "Autre", "Nyingine"}, .value = "other"}}},
        {.key = "status", .label = {"Status", "Statut", "Hali"}, .type = ErpFieldType::staticDropdown,
         .options = {{.label = {"New", "Nouveau", "Mpya"}, .value = "New"},
                     {.label = {"Contacted"}, .value = "Contacted"},
                     {.label = {"Qualified"}, .value = "Qualified"},
                     {.label = {"Unqualified"}, .value = "Unqualified"}}},
        {.key = "assigned_to", .label = {"Owner", "Propriétaire", "Mmiliki"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "auth", .optionsResource = "users", .optionLabelKey = "display_name", .optionValueKey = "id"},
    };
    fields += crmFollowUpFields();
    return fields;
}

QList<ErpField> _contactFields()
{
    QList<ErpField> fields{
        crmLinkedPersonField(),
        crmCompanyField(),
        {.key = "job_title", .label = {"Job Title", "Titre du Poste", "Jina la Kazi"}},
        {.key = "source", .label = {"Source", "Source", "Chanzo"}, .helpText = Tr3{"Where this contact originated from"}},
    };
    fields += crmFollowUpFields();
    return fields;
}

ErpCell crmPersonNameCell(const Json &row)
{
    const Json *person = json::find(row, "person");
    if (!person || !person->is_object())
        return crmTextCell(QStringLiteral("—"));
    const Json *name = json::find(*person, "full_name");
    if (!name || name->is_null())
        name = json::find(*person, "display_name");
    const std::optional<QString> text = name ? json::textForm(*name) : std::nullopt;
    return crmTextCell(text.value_or(QStringLiteral("—")));
}

CrmConvertedListPage::CrmConvertedListPage(ConfigBuilder builder, QWidget *parent) : QWidget(parent), m_builder(std::move(builder))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new ErpListPage(m_builder(_showConverted, toggler()), this);
    layout->addWidget(m_list);
}

std::function<void(bool)> CrmConvertedListPage::toggler()
{
    QPointer<CrmConvertedListPage> self(this);
    return [self](bool on) {
        if (self)
            self->setShowConverted(on);
    };
}

void CrmConvertedListPage::setShowConverted(bool on)
{
    if (on == _showConverted)
        return;
    _showConverted = on;
    // Another extra query: the list loads its rows again with or without the converted ones.
    m_list->setConfig(m_builder(_showConverted, toggler()));
}

ErpListConfig LeadsListPage::config(bool showConverted, std::function<void(bool)> onToggle)
{
    ErpListConfig config = crmConvertedListConfig(
        QStringLiteral("leads"), kLeadsTitle,
        {"Potential prospects who have shown interest but have not been qualified yet",
         "Prospects potentiels intéressés mais non encore qualifiés", "Waongozi watarajiwa waliovutiwa lakini hawajahitimu bado"},
        showConverted, std::move(onToggle));
    config.columns = {
        crmNameColumn(),
        crmCompanyColumn(),
        {.label = {"Source", "Source", "Chanzo"}, .key = "source",
         .cellBuilder = [](const Json &value, const Json &) { return _optionCell(_leadFields(), QStringLiteral("source"), value); }},
        {.label = {"Status", "Statut", "Hali"}, .key = "status",
         .cellBuilder = [](const Json &value, const Json &) { return _optionCell(_leadFields(), QStringLiteral("status"), value); }},
    };
    return config;
}

CrmConvertedListPage *LeadsListPage::create(QWidget *parent)
{
    auto *page = new CrmConvertedListPage(&LeadsListPage::config, parent);
    page->setObjectName(QStringLiteral("crmLeadsListPage"));
    return page;
}

ErpListConfig ContactsListPage::config(bool showConverted, std::function<void(bool)> onToggle)
{
    ErpListConfig config = crmConvertedListConfig(
        QStringLiteral("contacts"), kContactsTitle,
        {"People you have established a relationship with — qualified individuals from your leads or external networks",
         "Personnes avec qui vous avez établi une relation — individus qualifiés",
         "Watu ambao umeanzisha uhusiano nao — watu waliohitimu kutoka kwa waongozi au mitandao ya nje"},
        showConverted, std::move(onToggle));
    config.columns = {crmNameColumn(), crmCompanyColumn()};
    return config;
}

CrmConvertedListPage *ContactsListPage::create(QWidget *parent)
{
    auto *page = new CrmConvertedListPage(&ContactsListPage::config, parent);
    page->setObjectName(QStringLiteral("crmContactsListPage"));
    return page;
}

ErpFormConfig LeadAddPage::config()
{
    return crmFormConfig(QStringLiteral("leads"), kLeadsTitle, {"Add Lead", "Ajouter Prospect", "Ongeza Mwongozo"}, kLeadFormSubtitle,
                         _leadFields(), std::nullopt);
}

ErpFormConfig ContactAddPage::config()
{
    return crmFormConfig(QStringLiteral("contacts"), kContactsTitle, {"Add Contact", "Ajouter un contact", "Ongeza Mawasiliano"},
                         kContactFormSubtitle, _contactFields(), std::nullopt);
}

ConvertablePageConfig LeadEditPage::config(const QString &id)
{
    return {
        .module = QStringLiteral("crm"),
        .resource = QStringLiteral("leads"),
        .title = {"Edit Lead", "Modifier le prospect", "Hariri Mwongozo"},
        .subtitle = kLeadFormSubtitle,
        .breadcrumbs = {kCrmCrumb, kLeadsTitle, kCrmEditCrumb},
        .fields = _leadFields(),
        .returnTo = crmListRoute(QStringLiteral("leads")),
        .recordId = id,
        .convertLabel = QStringLiteral("Convert to Contact"),
        .convertIcon = QStringLiteral("person_add"),
        .convertPath = crmConvertPath(QStringLiteral("leads"), id),
        .targetRoute = QStringLiteral("/crm/contacts"),
        .successMessage = QStringLiteral("Lead converted to contact"),
        .newIdKey = QStringLiteral("contact_id"),
        .convertedIdKey = QStringLiteral("converted_contact_id"),
        .blockedStatuses = QStringList{QStringLiteral("Converted")},
        .targetLabel = {"Contact"},
        .lastConvertedIdKey = QStringLiteral("last_converted_contact_id"),
        .lastConvertedAtKey = QStringLiteral("last_converted_at"),
    };
}

ConvertablePageConfig ContactEditPage::config(const QString &id)
{
    return {
        .module = QStringLiteral("crm"),
        .resource = QStringLiteral("contacts"),
        .title = {"Edit Contact", "Modifier le contact", "Hariri Mawasiliano"},
        .subtitle = kContactFormSubtitle,
        .breadcrumbs = {kCrmCrumb, kContactsTitle, kCrmEditCrumb},
        .fields = _contactFields(),
        .returnTo = crmListRoute(QStringLiteral("contacts")),
        .recordId = id,
        .convertLabel = QStringLiteral("Convert to Customer"),
        .convertIcon = QStringLiteral("business"),
        .convertPath = crmConvertPath(QStringLiteral("contacts"), id),
        .targetRoute = QStringLiteral("/crm/customers"),
        .successMessage = QStringLiteral("Contact converted to customer"),
        .newIdKey = QStringLiteral("customer_id"),
        .convertedIdKey = QStringLiteral("customer_id"),
        .targetLabel = {"Customer", "Client", "Mteja"},
        .originIdKey = QStringLiteral("lead_id"),
        .originLabel = Tr3{"Lead", "Prospect", "Mwelekeo"},
        .originRoute = QStringLiteral("/crm/leads"),
        .lastConvertedIdKey = QStringLiteral("last_converted_customer_id"),
        .lastConvertedAtKey = QStringLiteral("last_converted_at"),
    };
}

} // namespace vando::crm
