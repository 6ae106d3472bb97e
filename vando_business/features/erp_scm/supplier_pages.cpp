#include "vando_business/features/erp_scm/supplier_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/supplier_detail_page.h"
#include "vando_business/features/erp_scm/supplier_payment_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/widgets/project_return_button.h"
#include "vando_core/src/services/app_services.h"

#include <QUrl>

namespace vando::scm {

namespace {

const Tr3 kSupScm{"SCM", "SCM", "SCM"};
const Tr3 kSupTitle{"Suppliers", "Fournisseurs", "Wasambazaji"};
const QString kSupRoute = QStringLiteral("/scm/suppliers");

QString supTrimmedText(const Json *value)
{
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString()).trimmed();
}

std::optional<QString> supNonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

ErpCell _supplierContactCell(const Json &value, const Json &row, const QString &contactKey)
{
    QString shown = supTrimmedText(&value);
    if (shown.isEmpty()) {
        const Json *party = json::find(row, "organization");
        if (!party || party->is_null())
            party = json::find(row, "person");
        if (party && party->is_object())
            shown = supTrimmedText(json::find(*party, QString(contactKey + QStringLiteral("_primary")).toStdString()));
    }
    return {.text = shown.isEmpty() ? QStringLiteral("—") : shown};
}

QList<ErpField> _kSupplierFields()
{
    return {
        {.key = "supplier_type", .label = {"Supplier Type", "Type de Fournisseur", "Aina ya Muuzaji"},
         .type = ErpFieldType::staticDropdown, .required = true,
         .options = {{.label = {"Company", "Entreprise", "Kampuni"}, .value = "company"},
                     {.label = {"Individual", "Particulier", "Mtu Binafsi"}, .value = "individual"}}},
        {.key = "party_id", .label = {"Company (Organization)", "Entreprise (Organisation)", "Kampuni (Shirika)"},
         .type = ErpFieldType::partyOrgPicker, .required = true,
         .visibleWhen = ErpFieldRule{.key = "supplier_type", .value = "company"}},
        {.key = "party_id", .label = {"Linked Person", "Personne associée", "Mtu aliyeunganishwa"},
         .type = ErpFieldType::partyPersonPicker, .required = true,
         .visibleWhen = ErpFieldRule{.key = "supplier_type", .value = "individual"}},
        {.key = "address", .label = {"Address", "Adresse", "Anwani"}, .type = ErpFieldType::multiline, .maxLines = 3},
        {.key = "country", .label = {"Country", "Pays", "Nchi"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "lookups", .optionsResource = "countries", .optionLabelKey = "name", .optionValueKey = "name"},
        {.key = "payment_terms", .label = {"Payment Terms", "Conditions de Paiement", "Masharti ya Malipo"},
         .type = ErpFieldType::staticDropdown,
         .options = {
             {.label = {"Due on Receipt", "Payable à réception", "Inalipwa inapopokelewa"}, .value = "Due on Receipt"},
             {.label = {"Net 7", "Net 7", "Net 7"}, .value = "Net 7"},
             {.label = {"Net 15", "Net 15", "Net 15"}, .value = "Net 15"},
             {.label = {"Net 30", "Net 30", "Net 30"}, .value = "Net 30"},
             {.label = {"Net 45", "Net 45", "Net 45"}, .value = "Net 45"},
             {.label = {"Net 60", "Net 60", "Net 60"}, .value = "Net 60"},
             {.label = {"Net 90", "Net 90", "Net 90"}, .value = "Net 90"},
             {.label = {"2/10 Net 30", "2/10 Net 30", "2/10 Net 30"}, .value = "2/10 Net 30"},
             {.label = {"COD", "COD", "COD"}, .value = "COD"},
             {.label = {"Prepaid", "Prépayé", "Kabla ya Kulipa"}, .value = "Prepaid"},
         }},
    };
}

QString supplierCreatedTarget(const QString &id, const std::optional<QString> &organizationId,
                              const std::optional<QString> &returnTo)
{
    QString target = kSupRoute + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(id));
    if (!organizationId || organizationId->isEmpty())
        return target;
    target += QStringLiteral("?organization_id=") + QString::fromUtf8(QUrl::toPercentEncoding(*organizationId));
    if (returnTo && !returnTo->isEmpty())
        target += QStringLiteral("&return_to=") + QString::fromUtf8(QUrl::toPercentEncoding(*returnTo));
    return target;
}

ErpListConfig SuppliersListPage::config()
{
    return {
        .module = "scm",
        .resource = "suppliers",
        .title = kSupTitle,
        .breadcrumbs = {kSupScm, kSupTitle},
        .columns = {
            {.label = {"NAME", "NOM", "JINA"}, .key = "display_name"},
            {.label = {"TYPE", "TYPE", "AINA"}, .key = "supplier_type"},
            {.label = {"EMAIL", "E-MAIL", "BARUA PEPE"}, .key = "email",
             .cellBuilder = [](const Json &v, const Json &row) { return _supplierContactCell(v, row, QStringLiteral("email")); }},
            {.label = {"Phone", "Téléphone", "Simu"}, .key = "phone",
             .cellBuilder = [](const Json &v, const Json &row) { return _supplierContactCell(v, row, QStringLiteral("phone")); }},
            {.label = {"Country", "Pays", "Nchi"}, .key = "country"},
        },
        .addRoute = "/scm/suppliers/add",
        .recordRoute = kSupRoute,
        .sortOptions = {
            {.label = {"Name (A→Z)", "Nom (A→Z)", "Jina (A→Z)"}, .value = "name_asc"},
            {.label = {"Name (Z→A)", "Nom (Z→A)", "Jina (Z→A)"}, .value = "name_desc"},
            {.label = {"Rating (high→low)", "Note (haut→bas)", "Ukadiriaji (juu→chini)"}, .value = "rating_desc"},
            {.label = {"Rating (low→high)", "Note (bas→haut)", "Ukadiriaji (chini→juu)"}, .value = "rating_asc"},
            {.label = {"Newest first", "Plus récents d'abord", "Mpya kwanza"}, .value = "created_desc"},
            {.label = {"Oldest first", "Plus anciens d'abord", "Zamani kwanza"}, .value = "created_asc"},
        },
    };
}

ErpFormConfig SupplierAddPage::config(std::optional<QString> organizationId, std::optional<QString> returnTo)
{
    organizationId = supNonEmpty(std::move(organizationId));
    ErpFormConfig cfg{
        .module = "scm",
        .resource = "suppliers",
        .title = {"Add Supplier", "Ajouter Fournisseur", "Ongeza Msambazaji"},
        .breadcrumbs = {kSupScm, kSupTitle, {"Add", "Ajouter", "Ongeza"}},
        .fields = _kSupplierFields(),
        .returnTo = kSupRoute,
        .initialValues = {{QStringLiteral("payment_terms"), QStringLiteral("Net 30")}},
    };
    if (organizationId) {
        cfg.initialValues.insert(QStringLiteral("supplier_type"), QStringLiteral("company"));
        cfg.initialValues.insert(QStringLiteral("party_id"), *organizationId);
        cfg.headerActions = [returnTo](QWidget *parent) -> QList<QWidget *> { return {new ProjectReturnButton(returnTo, parent)}; };
    }
    cfg.onSaved = [organizationId, returnTo](const QString &id) {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(supplierCreatedTarget(id, organizationId, returnTo));
    };
    return cfg;
}

ErpFormConfig SupplierEditPage::config(const QString &id)
{
    ErpFormConfig cfg{
        .module = "scm",
        .resource = "suppliers",
        .title = {"Edit Supplier", "Modifier le fournisseur", "Hariri Muuzaji"},
        .breadcrumbs = {kSupScm, kSupTitle, {"Edit", "Modifier", "Hariri"}},
        .fields = _kSupplierFields(),
        .recordId = id,
        .returnTo = kSupRoute,
    };
    return cfg;
}

void registerSupplierPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("scm/SuppliersListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(SuppliersListPage::config(), parent);
    });
    registry.add(QStringLiteral("scm/SupplierAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(SupplierAddPage::config(args.text(QStringLiteral("organization_id")), args.text(QStringLiteral("return_to"))),
                               parent);
    });
    registry.add(QStringLiteral("scm/SupplierDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new SupplierDetailPage(args.textOr(QStringLiteral("id")), args.text(QStringLiteral("organization_id")),
                                      args.text(QStringLiteral("return_to")), parent);
    });
    registry.add(QStringLiteral("scm/SupplierEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(SupplierEditPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
    registerSupplierPaymentPages(registry);
}

} // namespace vando::scm
