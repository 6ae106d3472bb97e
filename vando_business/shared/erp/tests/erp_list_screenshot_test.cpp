#include "vando_business/shared/erp/tests/erp_list_fixture.h"

#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>

namespace vando::test {
namespace {

// Saves pictures of a list and a detail page for review when VANDO_SCREENSHOT_DIR names a folder.
TEST_F(ErpListTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("VANDO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VANDO_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    VandoTheme::apply(VandoTheme::light());
    AppDateFormat::setMachineZoneForTests("Africa/Nairobi");

    Json rows = Json::array();
    const char *customers[] = {"Amani Traders", "Baraka Hardware", "Chui Logistics", "Duka La Mama", "Elimu Books",
                               "Faraja Clinic", "Gikomba Textiles", "Hodari Motors"};
    const char *statuses[] = {"paid", "partially_paid", "overdue", "draft"};
    for (int i = 0; i < 47; ++i)
        rows.push_back({{"id", "inv" + std::to_string(i + 1)},
                        {"invoice_number", "INV-2024-" + std::to_string(1040 + i)},
                        {"customer_name", customers[i % 8]},
                        {"status", statuses[i % 4]},
                        {"total_amount", 12500 + i * 1375.5},
                        {"due_date", "2024-0" + std::to_string(3 + i % 6) + "-1" + std::to_string(i % 9)},
                        {"created_at", "2024-02-1" + std::to_string(i % 9) + "T0" + std::to_string(i % 9) + ":30:00Z"},
                        {"is_posted", i % 3 != 0}});
    gw.on("GET", "/api/v1/accounting/invoices", FakeReply::json(200, {{"data", rows}}));
    gw.on("GET", "/api/v1/custom-fields",
          FakeReply::json(200, {{"data", {{{"field_key", "region"}, {"label", "Region"}, {"show_in_list", true}}}}}));
    gw.on("GET", "/api/v1/custom-fields/values",
          FakeReply::json(200, {{"data", {{"inv1", {{"region", "Nairobi"}}}, {"inv2", {{"region", "Coast"}}}}}}));
    const auto statusCell = [](const Json &value, const Json &) {
        const QString code = json::textForm(value).value_or(QString());
        const QColor colour = code == QLatin1String("paid")      ? QColor(0x2E7D32)
                              : code == QLatin1String("overdue") ? QColor(0xC62828)
                                                                 : QColor(0xEF6C00);
        return ErpCell{.text = erpListCellText(QStringLiteral("status"), &value), .badge = colour};
    };
    open({
        .module = "accounting",
        .resource = "invoices",
        .title = {"Invoices", "Factures", "Ankara"},
        .subtitle = Tr3{"Customer invoices of the current period"},
        .breadcrumbs = {{"Accounting"}, {"Invoices"}},
        .columns = {{.label = {"NUMBER"}, .key = "invoice_number"},
                    {.label = {"CUSTOMER"}, .key = "customer_name"},
                    {.label = {"STATUS"}, .key = "status", .cellBuilder = statusCell},
                    {.label = {"TOTAL"}, .key = "total_amount"},
                    {.label = {"DUE"}, .key = "due_date"},
                    {.label = {"CREATED"}, .key = "created_at"},
                    {.label = {"POSTED"}, .key = "is_posted"}},
        .addRoute = "/accounting/invoices/add",
        .recordRoute = "/accounting/invoices",
        .rowActionRoute = "/accounting/invoices/:id/pay",
        .rowActionLabel = Tr3{"Pay"},
        .sortOptions = {{.label = {"Newest first"}, .value = "created_desc"}, {.label = {"Amount"}, .value = "total_desc"}},
    }, 1400);
    window->resize(1400, 1250);
    waitLoaded();
    pumpEvents(100);
    window->grab().save(dir + "/erp_list_invoices.png");

    window.reset();
    AppDateFormat::setMachineZoneForTests({});
    gw.on("GET", "/api/v1/accounting/invoices/inv2",
          FakeReply::json(200, {{"data", {{"id", "inv2"}, {"invoice_number", "INV-2024-1041"}, {"customer_id", "c7"},
                                          {"customer_name", "Baraka Hardware"}, {"status", "partially_paid"},
                                          {"total_amount", 13875.5}, {"currency", "KES"}, {"issue_date", "2024-02-12"},
                                          {"due_date", "2024-03-12"}, {"is_posted", true},
                                          {"tags", {"wholesale", "priority"}},
                                          {"notes", "Delivered to the Industrial Area warehouse; balance due on the next delivery."}}}}));
    gw.on("GET", "/api/v1/custom-fields/values", FakeReply::json(200, {{"data", {{"region", "Coast"}}}}));
    window = std::make_unique<QWidget>();
    window->resize(1100, 900);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *detail = new ErpDetailPage(
        {
            .module = "accounting",
            .resource = "invoices",
            .recordId = "inv2",
            .title = {"Invoice INV-2024-1041"},
            .breadcrumbs = {{"Accounting"}, {"Invoices"}, {"INV-2024-1041"}},
            .fields = {{.key = "invoice_number", .label = {"Invoice number"}},
                       {.key = "customer_id", .label = {"Customer"}, .type = ErpFieldType::apiDropdown},
                       {.key = "status", .label = {"Status"}, .type = ErpFieldType::staticDropdown,
                        .options = {{.label = {"Paid"}, .value = "paid"}, {.label = {"Partially paid"}, .value = "partially_paid"}}},
                       {.key = "total_amount", .label = {"Total"}, .type = ErpFieldType::number, .useThousands = true},
                       {.key = "currency", .label = {"Currency"}},
                       {.key = "issue_date", .label = {"Issue date"}, .type = ErpFieldType::date},
                       {.key = "due_date", .label = {"Due date"}, .type = ErpFieldType::date},
                       {.key = "is_posted", .label = {"Posted"}, .type = ErpFieldType::checkbox},
                       {.key = "tags", .label = {"Tags"}, .commaList = true},
                       {.key = "notes", .label = {"Notes"}, .type = ErpFieldType::multiline}},
            .recordRoute = "/accounting/invoices",
            .backRoute = "/accounting/invoices",
        },
        window.get());
    layout->addWidget(detail);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading(); }));
    pumpEvents(300);
    window->grab().save(dir + "/erp_detail_invoice.png");
}

} // namespace
} // namespace vando::test
