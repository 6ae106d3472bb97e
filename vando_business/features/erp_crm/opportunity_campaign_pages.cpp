#include "vando_business/features/erp_crm/opportunity_campaign_pages.h"

#include "vando_business/features/erp_crm/crm_record_settings.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_ui/src/kit/number_format.h"

namespace vando::crm {

namespace {

const Tr3 kOpportunitiesTitle{"Opportunities", "Opportunités", "Fursa"};
const Tr3 kCampaignsTitle{"Campaigns", "Campagnes", "Kampeni"};
const Tr3 kOpportunityFormSubtitle{
    "An opportunity is a potential deal being pursued — track its value, stage, and expected close date",
    "Une opportunité est une affaire potentielle en cours — suivez sa valeur, son étape et sa date de clôture prévue",
    "Fursa ni mkataba unaowezekana unaofuatiliwa — fuatilia thamani yake, hatua, na tarehe ya kufungwa"};
const Tr3 kCampaignFormSubtitle{
    "A campaign is a marketing effort targeting your leads and contacts to drive engagement and conversions",
    "Une campagne est un effort marketing ciblant vos prospects et contacts pour stimuler l'engagement et les conversions",
    "Kampeni ni juhudi ya masoko inayolenga waongozi na mawasiliano yako kuchochea ushiriki na mabadiliko"};

} // namespace

QList<ErpField> _opportunityFields()
{
    QList<ErpOption> stages;
    for (const char *stage : {"Prospecting", "Qualification", "Proposal", "Negotiation", "Closed Won", "Closed Lost"})
        stages.append({.label = {QString::fromLatin1(stage)}, .value = QString::fromLatin1(stage)});
    return {
        {.key = "title", .label = {"Title", "Titre", "Kichwa"}, .required = true},
        {.key = "customer_id", .label = {"Customer", "Client", "Mteja"}, .type = ErpFieldType::apiDropdown, .optionsModule = "crm",
         .optionsResource = "customers", .optionLabelKey = "person.full_name", .optionValueKey = "id"},
        {.key = "value", .label = {"Deal Value"}, .type = ErpFieldType::number, .useThousands = true},
        {.key = "stage", .label = {"Stage", "Étape", "Hatua"}, .type = ErpFieldType::staticDropdown, .options = stages},
        {.key = "assigned_to", .label = {"Owner", "Propriétaire", "Mmiliki"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "auth", .optionsResource = "users", .optionLabelKey = "display_name", .optionValueKey = "id"},
        {.key = "expected_close", .label = {"Expected Close Date", "Date de clôture prévue", "Tarehe ya Kufunga Iliyotarajiwa"},
         .type = ErpFieldType::date},
        {.key = "next_follow_up_at", .label = {"Next Follow-up", "Prochain Suivi", "Ufuatiliaji Ujao"}, .type = ErpFieldType::datetime},
        {.key = "follow_up_notes", .label = {"Follow-up Notes", "Notes de Suivi", "Kumbukumbu za Ufuatiliaji"},
         .type = ErpFieldType::multiline, .maxLines = 2},
        {.key = "description", .label = {"Description", "Description", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

QList<ErpField> _campaignFields()
{
    return {
        {.key = "name", .label = {"Campaign Name", "Nom de la Campagne", "Jina la Kampeni"}, .required = true},
        {.key = "campaign_type", .label = {"Type", "Type", "Aina"}, .type = ErpFieldType::staticDropdown,
         .options = {{.label = {"Email", "E-mail", "Barua pepe"}, .value = "email"},
                     {.label = {"Social Media"}, .value = "social"},
                     {.label = {"Event", "Événement", "Tukio"}, .value = "event"},
                     {.label = {"Print", "Imprimer", "Chapisha"}, .value = "print"},
                     {.label = {"Digital", "Numérique", "Kidijitali"}, .value = "digital"}}},
        {.key = "start_date", .label = {"Start Date", "Date de début", "Tarehe ya kuanza"}, .type = ErpFieldType::date},
        {.key = "end_date", .label = {"End Date", "Date de fin", "Tarehe ya mwisho"}, .type = ErpFieldType::date},
        {.key = "budget", .label = {"Budget", "Budget", "Bajeti"}, .type = ErpFieldType::number, .useThousands = true},
        {.key = "description", .label = {"Description", "Description", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
    };
}

ErpCell crmDealValueCell(const Json &value)
{
    std::optional<double> number;
    if (value.is_number()) {
        number = json::numberOf(value);
    } else {
        bool ok = false;
        const double parsed = json::textForm(value).value_or(QString()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            number = parsed;
    }
    return crmTextCell(number ? formatThousands(*number) : QStringLiteral("—"));
}

ErpListConfig OpportunitiesListPage::config()
{
    ErpListConfig config = crmListConfig(QStringLiteral("opportunities"), kOpportunitiesTitle,
                                         {"Potential deals being pursued — track their value, stage, and expected close date",
                                          "Affaires poursuivies — valeur, étape, date de clôture prévue",
                                          "Miamala inayowezekana inayofuatiliwa — thamani, hatua, tarehe ya kufunga"});
    config.columns = {
        {.label = {"Title", "Titre", "Kichwa"}, .key = "title"},
        {.label = {"Deal Value"}, .key = "value", .cellBuilder = [](const Json &value, const Json &) { return crmDealValueCell(value); }},
        {.label = {"Stage", "Étape", "Hatua"}, .key = "stage"},
        {.label = {"Close Date", "Date de clôture", "Tarehe ya Kufunga"}, .key = "expected_close"},
    };
    return config;
}

ErpFormConfig OpportunityAddPage::config()
{
    return crmFormConfig(QStringLiteral("opportunities"), kOpportunitiesTitle, {"Add Opportunity", "Ajouter Opportunité", "Ongeza Fursa"},
                         kOpportunityFormSubtitle, _opportunityFields(), std::nullopt);
}

ErpFormConfig OpportunityEditPage::config(const QString &id)
{
    return crmFormConfig(QStringLiteral("opportunities"), kOpportunitiesTitle,
                         {"Edit Opportunity", "Modifier l'opportunité", "Hariri Fursa"}, kOpportunityFormSubtitle, _opportunityFields(), id);
}

ErpListConfig CampaignsListPage::config()
{
    ErpListConfig config = crmListConfig(QStringLiteral("campaigns"), kCampaignsTitle,
                                         {"Marketing efforts targeting your leads and contacts to drive engagement and conversions",
                                          "Efforts marketing ciblant vos prospects et contacts",
                                          "Juhudi za masoko zinazolenga waongozi na mawasiliano yako"});
    config.columns = {
        {.label = {"Name", "Nom", "Jina"}, .key = "name"},
        {.label = {"Type", "Type", "Aina"}, .key = "campaign_type"},
        {.label = {"Start", "Démarrer", "Anza"}, .key = "start_date"},
        {.label = {"END", "FIN", "KUMALIZIKA"}, .key = "end_date"},
        {.label = {"Budget", "Budget", "Bajeti"}, .key = "budget"},
    };
    return config;
}

ErpFormConfig CampaignAddPage::config()
{
    return crmFormConfig(QStringLiteral("campaigns"), kCampaignsTitle, {"Add Campaign", "Ajouter Campagne", "Ongeza Kampeni"},
                         kCampaignFormSubtitle, _campaignFields(), std::nullopt);
}

ErpFormConfig CampaignEditPage::config(const QString &id)
{
    return crmFormConfig(QStringLiteral("campaigns"), kCampaignsTitle, {"Edit Campaign", "Modifier la Campagne", "Hariri Kampeni"},
                         kCampaignFormSubtitle, _campaignFields(), id);
}

ErpDetailConfig CampaignDetailPage::config(const QString &id)
{
    return {
        .module = "crm",
        .resource = "campaigns",
        .recordId = id,
        .title = {"Campaign Details", "Détails de la campagne", "Maelezo ya Kampeni"},
        .breadcrumbs = {kCrmCrumb, kCampaignsTitle, kCrmViewCrumb},
        .fields = _campaignFields(),
        .recordRoute = crmListRoute(QStringLiteral("campaigns")),
        .backRoute = crmListRoute(QStringLiteral("campaigns")),
        .showEdit = true,
        .showCustomFields = true,
    };
}

} // namespace vando::crm
