#include "vando_business/features/erp_scm/purchase_order_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_scm/purchase_order_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::scm {

namespace {

QString poListStatus(const Json &row)
{
    const Json *value = json::find(row, "status");
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString()).toLower();
}

} // namespace

bool PurchaseOrdersListPage::mayEdit(const Json &row)
{
    const QString status = poListStatus(row);
    return status == QLatin1String("draft") || status == QLatin1String("pending");
}

bool PurchaseOrdersListPage::mayDelete(const Json &row)
{
    const QString status = poListStatus(row);
    return mayEdit(row) || status == QLatin1String("cancelled") || status == QLatin1String("rejected");
}

ErpListConfig PurchaseOrdersListPage::config()
{
    return {
        .module = "scm",
        .resource = "purchase-orders",
        .title = {"Purchase Orders", "Achat Commandes", "Ununuzi Maagizo"},
        .breadcrumbs = {{"SCM", "SCM", "SCM"}, {"Purchase Orders", "Commandes d'Achat", "Maagizo ya Ununuzi"}},
        .columns = {
            {.label = {"PO #", "N° BC", "PO #"}, .key = "po_number"},
            {.label = {"Supplier", "Fournisseur", "Msambazaji"}, .key = "supplier_name"},
            {.label = {"Order Date", "Date de Commande", "Tarehe ya Agizo"}, .key = "order_date"},
            {.label = {"Delivery Date", "Date de Livraison", "Tarehe ya Utoaji"}, .key = "delivery_date"},
            {.label = {"TOTAL", "TOTAL", "JUMLA"}, .key = "total_amount"},
            {.label = {"PAID", "PAYÉ", "IMELIPWA"}, .key = "paid_amount"},
            {.label = {"Balance", "Solde", "Salio"}, .key = "balance_due"},
            {.label = {"STATUS", "STATUT", "HALI"}, .key = "status"},
        },
        .addRoute = "/scm/purchase-orders/add",
        .recordRoute = "/scm/purchase-orders",
        .canEdit = [](const Json &row) -> std::optional<bool> { return mayEdit(row); },
        .canDelete = [](const Json &row) -> std::optional<bool> { return mayDelete(row); },
        .sortOptions = {
            {.label = {"Newest first", "Plus récents d'abord", "Mpya kwanza"}, .value = "created_desc"},
            {.label = {"Oldest first", "Plus anciens d'abord", "Zamani kwanza"}, .value = "created_asc"},
            {.label = {"Order date (newest)", "Date de commande (récent)", "Tarehe ya agizo (mpya zaidi)"}, .value = "order_date_desc"},
            {.label = {"Order date (oldest)", "Date de commande (ancien)", "Tarehe ya agizo (zamani zaidi)"}, .value = "order_date_asc"},
            {.label = {"Delivery date (soonest)", "Date de livraison (proche)", "Tarehe ya kuwasilisha (karibuni)"}, .value = "delivery_date_asc"},
            {.label = {"Delivery date (latest)", "Date de livraison (tardif)", "Tarehe ya kuwasilisha (mbaya)"}, .value = "delivery_date_desc"},
            {.label = {"Total (high→low)", "Total (haut→bas)", "Jumla (juu→chini)"}, .value = "total_desc"},
            {.label = {"Total (low→high)", "Total (bas→haut)", "Jumla (chini→juu)"}, .value = "total_asc"},
            {.label = {"Status (grouped)", "Statut (groupé)", "Hali (imepangwa)"}, .value = "status_asc"},
        },
    };
}

void registerPurchaseOrderPages(PageRegistry &registry)
{
    const auto id = [](const PageArgs &args) { return args.textOr(QStringLiteral("id")); };
    registry.add(QStringLiteral("scm/PurchaseOrdersListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(PurchaseOrdersListPage::config(), parent); });
    registry.add(QStringLiteral("scm/PurchaseOrderAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new PurchaseOrderAddPage(parent); });
    registry.add(QStringLiteral("scm/PurchaseOrderEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new PurchaseOrderEditPage(id(args), parent);
    });
}

} // namespace vando::scm
