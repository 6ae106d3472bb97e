#include "vando_business/features/erp_accounting/tax_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/erp_accounting/tax_detail_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::accounting {

namespace taxt {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 tax{"Tax", "Taxe", "Ushuru"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 newCrumb{"New", "Nouveau", "Mpya"};
const Tr3 issue{"Issue", "Issue", "Issue"};
const Tr3 taxRates{"Tax Rates", "Taxe Taux", "Kodi Viwango"};
const Tr3 authorities{"Authorities", "Autorités", "Mamlaka"};
const Tr3 jurisdictions{"Jurisdictions", "Juridictions", "Maeneo ya mamlaka"};
const Tr3 categories{"Categories", "Catégories", "Makundi"};
const Tr3 rules{"Rules", "Règles", "Kanuni"};
const Tr3 returns{"Returns", "Retours", "Marudisho"};
const Tr3 whtCertificates{"WHT Certificates", "WHT Certificats", "WHT Vyeti"};

const Tr3 code{"Code", "Code", "Code"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 type{"Type", "Type", "Aina"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 description{"Description", "Description", "Maelezo"};
const Tr3 taxAuthority{"Tax Authority", "Autorité fiscale", "Mamlaka ya Kodi"};
} // namespace taxt

namespace {

const QString kTaxModule = QStringLiteral("accounting");

QString taxRoute(const QString &resource)
{
    return QStringLiteral("/accounting/") + resource;
}

// The list of one tax resource: View and Edit under its route, the add form pushed over it.
ErpListConfig taxList(const QString &resource, const Tr3 &title, QList<Tr3> crumbs, QList<ErpColumn> columns, bool import)
{
    return {
        .module = kTaxModule,
        .resource = resource,
        .title = title,
        .breadcrumbs = std::move(crumbs),
        .columns = std::move(columns),
        .addRoute = taxRoute(resource) + QStringLiteral("/add"),
        .recordRoute = taxRoute(resource),
        .showEdit = true,
        .showDelete = true,
        .showImport = import,
    };
}

ErpFormConfig taxForm(const QString &resource, const Tr3 &title, QList<Tr3> crumbs, QList<ErpField> fields,
                      std::optional<QString> id = std::nullopt)
{
    return {
        .module = kTaxModule,
        .resource = resource,
        .title = title,
        .breadcrumbs = std::move(crumbs),
        .fields = std::move(fields),
        .recordId = std::move(id),
        .returnTo = taxRoute(resource),
        .usePatch = false,
        .attachPendingDocs = false,
        .readOnly = false,
        .showHeader = true,
        .showCustomFields = true,
    };
}

ErpField taxActiveToggle()
{
    return {.key = "is_active", .label = taxt::active, .type = ErpFieldType::toggle, .toggleAsBool = true};
}

ErpField taxPicker(const QString &key, const Tr3 &label, const QString &resource, bool required = false)
{
    return {.key = key,
            .label = label,
            .type = ErpFieldType::apiDropdown,
            .required = required,
            .optionsModule = kTaxModule,
            .optionsResource = resource,
            .optionLabelKey = "name",
            .optionValueKey = "id"};
}

ErpField taxNotes(const QString &key, const Tr3 &label)
{
    return {.key = key, .label = label, .type = ErpFieldType::multiline, .maxLines = 3};
}

// A decimal as the server stored it: a tax rate of 0.075 is not an amount to round to cents.
ErpCell taxExactCell(const Json &value, const Json &)
{
    const QString text = value.is_null() ? QString() : json::textForm(value).value_or(QString());
    return {.text = text.isEmpty() ? QStringLiteral("—") : text};
}

// Period dates in the tenant's pattern; "—" for none or what does not read as a date.
ErpCell taxPeriodCell(const Json &value, const Json &)
{
    const QString text = formatDate(DateValue(value));
    return {.text = text.isEmpty() ? QStringLiteral("—") : text};
}

const Tr3 kTaxRateCode{"Tax Code", "Code de taxe", "Msimbo wa Kodi"};

QList<ErpField> taxRateFields(bool adding)
{
    return {
        {.key = "name", .label = {"Tax Name", "Nom de la taxe", "Jina la Kodi"}, .required = true},
        {.key = "code",
         .label = adding ? Tr3{"Tax Code (unique per tenant, e.g. VAT16)", "Code de taxe (unique par organisation, ex. VAT16)",
                               "Msimbo wa Kodi (wa kipekee kwa shirika, mf. VAT16)"}
                         : kTaxRateCode,
         .required = adding},
        {.key = "tax_type",
         .label = {"Tax Type", "Type de taxe", "Aina ya Kodi"},
         .type = ErpFieldType::staticDropdown,
         .required = true,
         .options = {{.label = {"VAT", "VAT", "VAT"}, .value = "vat"},
                     {.label = {"Withholding Tax", "Retenue à la source", "Kodi ya zuio"}, .value = "withholding"},
                     {.label = {"Excise Duty", "Droits d'accise", "Ushuru wa bidhaa"}, .value = "excise"},
                     {.label = {"Custom Duty", "Droits de douane", "Ushuru wa forodha"}, .value = "custom"},
                     {.label = {"PAYE", "PAYE", "PAYE"}, .value = "paye"}}},
        {.key = "rate",
         .label = {"Rate (decimal — e.g. 0.16 for 16%)", "Taux (décimal — ex. 0.16 pour 16 %)", "Kiwango (desimali — mf. 0.16 kwa 16%)"},
         .type = ErpFieldType::number,
         .required = true,
         .exactDecimals = true},
        {.key = "coa_account_id",
         .label = {"GL Account", "Compte du grand livre", "Akaunti ya GL"},
         .type = ErpFieldType::apiDropdown,
         .optionsModule = kTaxModule,
         .optionsResource = "accounts",
         .optionLabelKey = "name",
         .optionValueKey = "id"},
        taxNotes("description", taxt::description),
        taxActiveToggle(),
    };
}

QList<ErpField> taxAuthorityFields()
{
    return {
        {.key = "code", .label = {"Code (e.g. KRA)", "Code (ex. KRA)", "Msimbo (mf. KRA)"}, .required = true},
        {.key = "name", .label = taxt::name, .required = true},
        {.key = "country",
         .label = {"Country (ISO-3166 alpha-2, e.g. KE)", "Pays (ISO-3166 alpha-2, ex. KE)", "Nchi (ISO-3166 alpha-2, mf. KE)"},
         .type = ErpFieldType::apiDropdown,
         .required = true,
         .optionsModule = "lookups",
         .optionsResource = "countries",
         .optionLabelKey = "name",
         .optionValueKey = "code"},
        {.key = "filing_url", .label = {"Filing Portal URL", "URL du portail de déclaration", "URL ya Tovuti ya Kuwasilisha"}},
        {.key = "contact", .label = {"Contact Info", "Coordonnées", "Maelezo ya Mawasiliano"}},
        taxActiveToggle(),
    };
}

QList<ErpField> taxJurisdictionFields()
{
    return {
        {.key = "code", .label = {"Code (e.g. KE, KE-NBO)", "Code (ex. KE, KE-NBO)", "Msimbo (mf. KE, KE-NBO)"}, .required = true},
        {.key = "name", .label = taxt::name, .required = true},
        {.key = "level",
         .label = {"Level", "Niveau", "Ngazi"},
         .type = ErpFieldType::staticDropdown,
         .required = true,
         .options = {{.label = {"Country", "Pays", "Nchi"}, .value = "country"},
                     {.label = {"State / Region", "État / région", "Jimbo / Eneo"}, .value = "state"},
                     {.label = {"County", "Comté", "Kaunti"}, .value = "county"},
                     {.label = {"City", "Ville", "Jiji"}, .value = "city"},
                     {.label = {"Zone", "Zone", "Eneo"}, .value = "zone"}}},
        taxPicker("authority_id", taxt::taxAuthority, "tax-authorities"),
        taxPicker("parent_id", {"Parent Jurisdiction", "Juridiction parente", "Mamlaka Kuu"}, "tax-jurisdictions"),
        taxActiveToggle(),
    };
}

QList<ErpField> taxCategoryFields()
{
    return {
        {.key = "kind",
         .label = {"Kind", "Genre", "Aina"},
         .type = ErpFieldType::staticDropdown,
         .required = true,
         .options = {{.label = {"Product (tag on products/services)", "Product (tag on products/services)", "Product (tag on products/services)"},
                      .value = "product"},
                     {.label = {"Partner (tag on customers/vendors)", "Partner (tag on customers/vendors)", "Partner (tag on customers/vendors)"},
                      .value = "partner"}}},
        {.key = "code", .label = {"Code (e.g. STD, EXEMPT)", "Code (ex. STD, EXEMPT)", "Msimbo (mf. STD, EXEMPT)"}, .required = true},
        {.key = "name", .label = taxt::name, .required = true},
        taxNotes("description", taxt::description),
        taxActiveToggle(),
    };
}

QList<ErpField> taxRuleFields()
{
    return {
        {.key = "name", .label = {"Rule Name", "Nom de la règle", "Jina la Kanuni"}, .required = true},
        {.key = "priority", .label = {"Priority (higher wins)", "Priorité (la plus haute l'emporte)", "Kipaumbele (cha juu hushinda)"},
         .type = ErpFieldType::number},
        {.key = "transaction_type",
         .label = {"Applies To", "S'applique à", "Inatumika Kwa"},
         .type = ErpFieldType::staticDropdown,
         .required = true,
         .options = {{.label = {"Sales only", "Ventes uniquement", "Mauzo pekee"}, .value = "sales"},
                     {.label = {"Purchases only", "Achats uniquement", "Ununuzi pekee"}, .value = "purchase"},
                     {.label = {"Both", "Both", "Both"}, .value = "both"}}},
        taxPicker("from_jurisdiction_id", {"From Jurisdiction (optional)", "Juridiction d'origine (facultatif)", "Kutoka Mamlaka (hiari)"},
                  "tax-jurisdictions"),
        taxPicker("to_jurisdiction_id", {"To Jurisdiction (optional)", "Juridiction de destination (facultatif)", "Kwenda Mamlaka (hiari)"},
                  "tax-jurisdictions"),
        taxPicker("product_category_id", {"Product Category (optional)", "Catégorie de produit (facultatif)", "Kundi la Bidhaa (hiari)"},
                  "tax-categories"),
        taxPicker("partner_category_id", {"Partner Category (optional)", "Catégorie de partenaire (facultatif)", "Kundi la Mshirika (hiari)"},
                  "tax-categories"),
        taxPicker("tax_rate_id", {"Resolved Tax Rate", "Taux d'imposition retenu", "Kiwango cha Kodi Kilichochaguliwa"}, "tax-rates", true),
        {.key = "effective_from", .label = {"Effective From", "En vigueur du", "Inaanza Kutumika"}, .type = ErpFieldType::date},
        {.key = "effective_to", .label = {"Effective To", "En vigueur jusqu'au", "Inaisha Kutumika"}, .type = ErpFieldType::date},
        taxActiveToggle(),
        taxNotes("notes", taxt::notes),
    };
}

QList<ErpField> taxReturnFields(bool adding)
{
    QList<ErpField> fields{
        taxPicker("authority_id", taxt::taxAuthority, "tax-authorities", true),
        {.key = "return_type",
         .label = {"Return Type", "Type de déclaration", "Aina ya Marejesho"},
         .type = ErpFieldType::staticDropdown,
         .required = true,
         .options = {{.label = {"VAT (e.g. VAT3)", "VAT (e.g. VAT3)", "VAT (e.g. VAT3)"}, .value = "VAT3"},
                     {.label = {"Withholding Tax", "Retenue à la source", "Kodi ya zuio"}, .value = "WHT"},
                     {.label = {"PAYE", "PAYE", "PAYE"}, .value = "PAYE"},
                     {.label = {"Excise", "Accise", "Ushuru wa bidhaa"}, .value = "EXCISE"},
                     {.label = {"Corporate Income Tax", "Impôt sur les sociétés", "Kodi ya mapato ya kampuni"}, .value = "CIT"}}},
        {.key = "period_start", .label = {"Period Start", "Début de période", "Mwanzo wa Kipindi"}, .type = ErpFieldType::date, .required = true},
        {.key = "period_end", .label = {"Period End", "Fin de période", "Mwisho wa Kipindi"}, .type = ErpFieldType::date, .required = true},
        {.key = "due_date", .label = {"Due Date", "Date d'échéance", "Tarehe ya Mwisho"}, .type = ErpFieldType::date},
    };
    if (!adding) {
        // The server works these out; the form hands back what it loaded, as text.
        fields.append({.key = "status", .label = taxt::status});
        fields.append({.key = "total_taxable", .label = {"Total Taxable (auto)", "Total imposable (auto)", "Jumla Inayotozwa Kodi (otomatiki)"}});
        fields.append({.key = "total_tax", .label = {"Net Tax Due (auto)", "Taxe nette due (auto)", "Kodi Halisi Inayodaiwa (otomatiki)"}});
        fields.append({.key = "total_paid", .label = {"Amount Paid (auto)", "Montant payé (auto)", "Kiasi Kilicholipwa (otomatiki)"}});
    }
    fields.append({.key = "filing_ref",
                   .label = adding ? Tr3{"Filing Reference (after submission)", "Référence de dépôt (après soumission)",
                                         "Kumbukumbu ya Uwasilishaji (baada ya kuwasilisha)"}
                                   : Tr3{"Filing Reference", "Référence de dépôt", "Kumbukumbu ya Uwasilishaji"}});
    fields.append({.key = "attachment_url",
                   .label = adding ? Tr3{"Receipt / Acknowledgement (paste URL or upload)", "Reçu / accusé de réception (coller une URL ou téléverser)",
                                         "Risiti / Uthibitisho (bandika URL au pakia)"}
                                   : Tr3{"Acknowledgement (paste URL or upload)", "Accusé de réception (coller une URL ou téléverser)",
                                         "Uthibitisho (bandika URL au pakia)"},
                   .type = ErpFieldType::fileUpload});
    fields.append(taxNotes("notes", taxt::notes));
    return fields;
}

QList<ErpField> taxCertificateFields(bool adding)
{
    QList<ErpField> fields{
        {.key = "certificate_no", .label = {"Certificate Number", "Numéro du certificat", "Nambari ya Cheti"}, .required = true},
        taxPicker("authority_id", taxt::taxAuthority, "tax-authorities"),
        taxPicker("vendor_id", {"Vendor", "Fournisseur", "Muuzaji"}, "vendors"),
        {.key = "bill_id",
         .label = {"Vendor Bill", "Facture fournisseur", "Bili ya Muuzaji"},
         .type = ErpFieldType::apiDropdown,
         .optionsModule = kTaxModule,
         .optionsResource = "vendor-bills",
         .optionLabelKey = "bill_number",
         .optionValueKey = "id",
         .optionLabelTemplate = "{bill_number} · {bill_date} · {currency} {total_amount} (Due: {amount_due})",
         .autofillMap = {{"gross_amount", "{total_amount}"}}},
        {.key = "payment_id",
         .label = {"Vendor Payment", "Paiement fournisseur", "Malipo ya Muuzaji"},
         .type = ErpFieldType::apiDropdown,
         .optionsModule = kTaxModule,
         .optionsResource = "vendor-payments",
         .optionLabelKey = "reference",
         .optionValueKey = "id",
         .optionLabelTemplate = "{payment_date} · {amount} · {reference}"},
        taxPicker("tax_rate_id", {"WHT Rate", "Taux WHT", "Kiwango cha WHT"}, "tax-rates"),
        {.key = "issue_date", .label = {"Issue Date", "Date d'émission", "Tarehe ya Kutolewa"}, .type = ErpFieldType::date, .required = true},
        {.key = "gross_amount",
         .label = {"Gross Amount", "Montant brut", "Kiasi Ghafi"},
         .type = ErpFieldType::number,
         .required = true,
         .helpText = Tr3{"Auto-filled from the selected vendor bill — adjust if partial.", "Auto-filled from the selected vendor bill — adjust if partial.",
                         "Auto-filled from the selected vendor bill — adjust if partial."}},
        {.key = "wht_amount",
         .label = {"WHT Amount", "Montant WHT", "Kiasi cha WHT"},
         .type = ErpFieldType::number,
         .required = true,
         .helpText = Tr3{"Auto-calculated: Gross × selected WHT rate. Override if needed.", "Auto-calculated: Gross × selected WHT rate. Override if needed.",
                         "Auto-calculated: Gross × selected WHT rate. Override if needed."},
         .computeExpression = "{gross_amount} * {tax_rate_id:rate}"},
    };
    if (!adding)
        fields.append({.key = "net_amount",
                       .label = {"Net Amount (auto-computed)", "Montant net (calculé)", "Kiasi Halisi (kimekokotolewa)"},
                       .computeExpression = "{gross_amount} - {wht_amount}"});
    fields.append({.key = "status",
                   .label = taxt::status,
                   .type = ErpFieldType::staticDropdown,
                   .options = {{.label = {"Draft", "Brouillon", "Rasimu"}, .value = "draft"},
                               {.label = {"Issued", "Émis", "Kimetolewa"}, .value = "issued"},
                               {.label = {"Sent to Vendor", "Envoyé au fournisseur", "Imetumwa kwa muuzaji"}, .value = "sent"},
                               {.label = {"Cancelled", "Annulé", "Imesitishwa"}, .value = "cancelled"}}});
    fields.append({.key = "pdf_url",
                   .label = {"Certificate PDF (paste URL or upload)", "PDF du certificat (coller une URL ou téléverser)", "PDF ya Cheti (bandika URL au pakia)"},
                   .type = ErpFieldType::fileUpload});
    fields.append(taxNotes("notes", taxt::notes));
    return fields;
}

const Tr3 kTaxReturnsTitle{"Tax Returns", "Taxe Retours", "Kodi Marejesho"};
const Tr3 kWhtCertificatesTitle{"Withholding Certificates", "Certificats de retenue", "Vyeti vya WHT"};

} // namespace

// ---- tax rates ----

ErpListConfig TaxRatesListPage::config()
{
    return taxList("tax-rates", taxt::taxRates, {taxt::accounting, taxt::taxRates},
                   {{.label = {"Tax Name", "Nom de la taxe", "Jina la Kodi"}, .key = "name"},
                    {.label = taxt::type, .key = "tax_type"},
                    {.label = {"Rate", "Rate", "Rate"}, .key = "rate", .cellBuilder = taxExactCell},
                    {.label = taxt::active, .key = "is_active"}},
                   true);
}

ErpFormConfig TaxRateAddPage::config()
{
    return taxForm("tax-rates", {"Add Tax Rate", "Ajouter Taxe Taux", "Ongeza Kodi Kiwango"}, {taxt::accounting, taxt::taxRates, taxt::add}, taxRateFields(true));
}

ErpFormConfig TaxRateEditPage::config(const QString &id)
{
    return taxForm("tax-rates", {"Tax Rate Details", "Détails taux fiscal", "Maelezo ya Kiwango cha Kodi"}, {taxt::accounting, taxt::taxRates, taxt::detail},
                   taxRateFields(false), id);
}

// ---- tax authorities ----

ErpListConfig TaxAuthoritiesListPage::config()
{
    return taxList("tax-authorities", {"Tax Authorities", "Taxe Autorités", "Kodi Mamlaka"}, {taxt::accounting, taxt::tax, taxt::authorities},
                   {{.label = taxt::code, .key = "code"}, {.label = taxt::name, .key = "name"}, {.label = {"Country", "Pays", "Nchi"}, .key = "country"},
                    {.label = taxt::active, .key = "is_active"}},
                   true);
}

ErpFormConfig TaxAuthorityAddPage::config()
{
    return taxForm("tax-authorities", {"Add Tax Authority", "Ajouter une autorité fiscale", "Ongeza Mamlaka ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::authorities, taxt::add}, taxAuthorityFields());
}

ErpFormConfig TaxAuthorityEditPage::config(const QString &id)
{
    return taxForm("tax-authorities", {"Tax Authority Details", "Détails autorité fiscale", "Maelezo ya Mamlaka ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::authorities, taxt::detail}, taxAuthorityFields(), id);
}

// ---- tax jurisdictions ----

ErpListConfig TaxJurisdictionsListPage::config()
{
    return taxList("tax-jurisdictions", {"Tax Jurisdictions", "Taxe Juridictions", "Kodi Mamlaka za kisheria"}, {taxt::accounting, taxt::tax, taxt::jurisdictions},
                   {{.label = taxt::code, .key = "code"}, {.label = taxt::name, .key = "name"}, {.label = {"Level", "Niveau", "Ngazi"}, .key = "level"},
                    {.label = taxt::active, .key = "is_active"}},
                   true);
}

ErpFormConfig TaxJurisdictionAddPage::config()
{
    return taxForm("tax-jurisdictions", {"Add Tax Jurisdiction", "Ajouter une juridiction fiscale", "Ongeza Mamlaka ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::jurisdictions, taxt::add}, taxJurisdictionFields());
}

ErpFormConfig TaxJurisdictionEditPage::config(const QString &id)
{
    return taxForm("tax-jurisdictions", {"Tax Jurisdiction Details", "Détails juridiction fiscale", "Maelezo ya Mamlaka ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::jurisdictions, taxt::detail}, taxJurisdictionFields(), id);
}

// ---- tax categories ----

ErpListConfig TaxCategoriesListPage::config()
{
    return taxList("tax-categories", {"Tax Categories", "Taxe Catégories", "Kodi Kategoria"}, {taxt::accounting, taxt::tax, taxt::categories},
                   {{.label = {"Kind", "Genre", "Aina"}, .key = "kind"}, {.label = taxt::code, .key = "code"}, {.label = taxt::name, .key = "name"},
                    {.label = taxt::active, .key = "is_active"}},
                   true);
}

ErpFormConfig TaxCategoryAddPage::config()
{
    return taxForm("tax-categories", {"Add Tax Category", "Ajouter une catégorie fiscale", "Ongeza Jamii ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::categories, taxt::add}, taxCategoryFields());
}

ErpFormConfig TaxCategoryEditPage::config(const QString &id)
{
    return taxForm("tax-categories", {"Tax Category Details", "Détails catégorie fiscale", "Maelezo ya Jamii ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::categories, taxt::detail}, taxCategoryFields(), id);
}

// ---- tax rules ----

ErpListConfig TaxRulesListPage::config()
{
    return taxList("tax-rules", {"Tax Rules", "Taxe Règles", "Kodi Kanuni"}, {taxt::accounting, taxt::tax, taxt::rules},
                   {{.label = {"Rule Name", "Nom de la règle", "Jina la Kanuni"}, .key = "name"},
                    {.label = taxt::type, .key = "transaction_type"},
                    {.label = {"Priority", "Priorité", "Kipaumbele"}, .key = "priority"},
                    {.label = taxt::active, .key = "is_active"}},
                   false);
}

ErpFormConfig TaxRuleAddPage::config()
{
    return taxForm("tax-rules", {"Add Tax Rule", "Ajouter une règle fiscale", "Ongeza Kanuni ya Kodi"}, {taxt::accounting, taxt::tax, taxt::rules, taxt::add}, taxRuleFields());
}

ErpFormConfig TaxRuleEditPage::config(const QString &id)
{
    return taxForm("tax-rules", {"Tax Rule Details", "Détails règle fiscale", "Maelezo ya Kanuni ya Kodi"}, {taxt::accounting, taxt::tax, taxt::rules, taxt::detail},
                   taxRuleFields(), id);
}

// ---- tax returns ----

bool TaxReturnsListPage::canEdit(const QString &status)
{
    return status == QLatin1String("draft") || status == QLatin1String("generated") || status == QLatin1String("filed");
}

bool TaxReturnsListPage::canDelete(const QString &status)
{
    return status == QLatin1String("draft") || status == QLatin1String("generated") || status == QLatin1String("cancelled");
}

ErpListConfig TaxReturnsListPage::config()
{
    ErpListConfig config = taxList("tax-returns", kTaxReturnsTitle, {taxt::accounting, taxt::tax, taxt::returns},
                                   {{.label = taxt::type, .key = "return_type"},
                                    {.label = {"Period Start", "Début de période", "Mwanzo wa Kipindi"}, .key = "period_start", .cellBuilder = taxPeriodCell},
                                    {.label = {"Period End", "Fin de période", "Mwisho wa Kipindi"}, .key = "period_end", .cellBuilder = taxPeriodCell},
                                    {.label = {"Tax Due", "Taxe due", "Kodi Inayodaiwa"}, .key = "total_tax"},
                                    {.label = taxt::status, .key = "status"}},
                                   false);
    config.canEdit = [](const Json &row) -> std::optional<bool> { return TaxReturnsListPage::canEdit(json::text(row, "status")); };
    config.canDelete = [](const Json &row) -> std::optional<bool> { return TaxReturnsListPage::canDelete(json::text(row, "status")); };
    return config;
}

ErpFormConfig TaxReturnAddPage::config()
{
    return taxForm("tax-returns", {"New Tax Return", "Nouvelle Déclaration Fiscale", "Rejea Mpya ya Kodi"}, {taxt::accounting, taxt::tax, taxt::returns, taxt::newCrumb},
                   taxReturnFields(true));
}

ErpFormConfig TaxReturnEditPage::config(const QString &id)
{
    return taxForm("tax-returns", {"Tax Return Details", "Détails déclaration fiscale", "Maelezo ya Marejesho ya Kodi"},
                   {taxt::accounting, taxt::tax, taxt::returns, taxt::detail}, taxReturnFields(false), id);
}

// ---- withholding certificates ----

ErpListConfig WithholdingCertificatesListPage::config()
{
    return taxList("withholding-certificates", kWhtCertificatesTitle, {taxt::accounting, taxt::tax, taxt::whtCertificates},
                   {{.label = {"Cert #", "Cert. n°", "Cheti #"}, .key = "certificate_no"},
                    {.label = {"Issue Date", "Date d'émission", "Tarehe ya Kutolewa"}, .key = "issue_date"},
                    {.label = {"Gross", "Brut", "Ghafi"}, .key = "gross_amount"},
                    {.label = {"WHT", "WHT", "WHT"}, .key = "wht_amount"},
                    {.label = taxt::status, .key = "status"}},
                   false);
}

ErpFormConfig WithholdingCertificateAddPage::config()
{
    return taxForm("withholding-certificates", {"Issue WHT Certificate", "Émettre un certificat WHT", "Toa Cheti cha WHT"},
                   {taxt::accounting, taxt::tax, taxt::whtCertificates, taxt::issue}, taxCertificateFields(true));
}

ErpFormConfig WithholdingCertificateEditPage::config(const QString &id)
{
    return taxForm("withholding-certificates", {"WHT Certificate Details", "Détails certificat WHT", "Maelezo ya Cheti cha WHT"},
                   {taxt::accounting, taxt::tax, taxt::whtCertificates, taxt::detail}, taxCertificateFields(false), id);
}

void registerTaxPages(PageRegistry &registry)
{
    struct TaxPageSet {
        const char *list;
        const char *add;
        const char *edit;
        ErpListConfig (*listConfig)();
        ErpFormConfig (*addConfig)();
        ErpFormConfig (*editConfig)(const QString &);
    };
    const TaxPageSet sets[] = {
        {"TaxRatesListPage", "TaxRateAddPage", "TaxRateEditPage", &TaxRatesListPage::config, &TaxRateAddPage::config, &TaxRateEditPage::config},
        {"TaxAuthoritiesListPage", "TaxAuthorityAddPage", "TaxAuthorityEditPage", &TaxAuthoritiesListPage::config, &TaxAuthorityAddPage::config,
         &TaxAuthorityEditPage::config},
        {"TaxJurisdictionsListPage", "TaxJurisdictionAddPage", "TaxJurisdictionEditPage", &TaxJurisdictionsListPage::config,
         &TaxJurisdictionAddPage::config, &TaxJurisdictionEditPage::config},
        {"TaxCategoriesListPage", "TaxCategoryAddPage", "TaxCategoryEditPage", &TaxCategoriesListPage::config, &TaxCategoryAddPage::config,
         &TaxCategoryEditPage::config},
        {"TaxRulesListPage", "TaxRuleAddPage", "TaxRuleEditPage", &TaxRulesListPage::config, &TaxRuleAddPage::config, &TaxRuleEditPage::config},
        {"TaxReturnsListPage", "TaxReturnAddPage", "TaxReturnEditPage", &TaxReturnsListPage::config, &TaxReturnAddPage::config,
         &TaxReturnEditPage::config},
        {"WithholdingCertificatesListPage", "WithholdingCertificateAddPage", "WithholdingCertificateEditPage",
         &WithholdingCertificatesListPage::config, &WithholdingCertificateAddPage::config, &WithholdingCertificateEditPage::config},
    };
    const QString prefix = QStringLiteral("accounting/");
    for (const TaxPageSet &set : sets) {
        registry.add(prefix + QLatin1String(set.list), [make = set.listConfig](const PageArgs &, QWidget *parent) -> QWidget * {
            return new ErpListPage(make(), parent);
        });
        registry.add(prefix + QLatin1String(set.add), [make = set.addConfig](const PageArgs &, QWidget *parent) -> QWidget * {
            return new ErpFormPage(make(), parent);
        });
        registry.add(prefix + QLatin1String(set.edit), [make = set.editConfig](const PageArgs &args, QWidget *parent) -> QWidget * {
            return new ErpFormPage(make(args.textOr(QStringLiteral("id"))), parent);
        });
    }
    registerTaxDetailPages(registry);
}

} // namespace vando::accounting
