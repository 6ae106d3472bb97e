#include "vando_business/shared/erp/tests/erp_list_fixture.h"

#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_business/shared/erp/erp_list_cells.h"
#include "vando_core/src/export/csv.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace vando::test {
namespace {

constexpr const char *kErpListPath = "/api/v1/scm/products";

ErpListConfig erpListProducts()
{
    ErpListConfig config = ErpListTest::basicConfig();
    config.resource = "products";
    config.recordRoute = "/scm/products";
    return config;
}

// A router over the application's routes, signed in as an administrator.
struct ErpListRouter {
    ErpListRouter()
    {
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn.setSnapshot(state);
        AppServices::put<AppRouter>(&router);
        router.go(QStringLiteral("/scm/products"));
    }
    StaticSignInSource signIn;
    AppRouter router{appRouteTable(), &signIn};
};

// ---- loading, paging, failures ----

TEST_F(ErpListTest, LoadsTheWholeResourceOnceAndPagesItByTwenty)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(41)}}));
    open(erpListProducts());
    waitLoaded();

    const QList<RecordedRequest> lists = gw.requests("GET", kErpListPath);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists.first().query.isEmpty()) << "no page, size, search or sort parameter";
    EXPECT_EQ(page->allRowCount(), 41);
    EXPECT_EQ(page->pageCount(), 3);
    EXPECT_EQ(page->table()->model()->rowCount(), 20);
    EXPECT_EQ(widget<QLabel>("erpListShowing")->text(), QStringLiteral("Showing 1–20 of 41"));
    EXPECT_FALSE(widget<QWidget>("erpListPrev")->isEnabled());

    page->nextPage();
    page->nextPage();
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_EQ(page->table()->model()->rowCount(), 1);
    EXPECT_EQ(page->firstPosition(), 41);
    EXPECT_EQ(page->lastPosition(), 41);
    EXPECT_EQ(widget<QLabel>("erpListPageText")->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(widget<QWidget>("erpListNext")->isEnabled());
    page->nextPage(); // beyond the last page: nothing
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_EQ(page->table()->model()->index(0, 0).data().toString(), QStringLiteral("Item 41"));
}

TEST_F(ErpListTest, ReloadAfterTheLastPageEmptiedReturnsToARealPage)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(21)}}));
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(20)}}));
    open(erpListProducts());
    waitLoaded();
    page->nextPage();
    ASSERT_EQ(page->pageIndex(), 1);
    runTask(page->load());
    EXPECT_EQ(page->pageIndex(), 0);
    EXPECT_EQ(page->table()->model()->rowCount(), 20);
}

TEST_F(ErpListTest, F5ReloadsLikeTheRefreshButton)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(3)}}));
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(5)}}));
    open(erpListProducts());
    waitLoaded();
    page->activateWindow();
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F5);
    // A key that missed its shortcut would leave nothing to wait for: wait for the request itself.
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kErpListPath) == 2; }));
    waitLoaded();
    EXPECT_EQ(gw.requests("GET", kErpListPath).size(), 2);
    EXPECT_EQ(page->allRowCount(), 5);
}

TEST_F(ErpListTest, QueryCarriesExtraParametersAndTheSortValue)
{
    struct Case {
        const char *name;
        std::optional<QueryParams> extra;
        std::optional<QString> initialSort;
        QString expected; // the query as sent
    };
    const QList<Case> cases = {
        {"nothing", std::nullopt, std::nullopt, ""},
        {"extra only", QueryParams{{"direction", "outbound"}}, std::nullopt, "direction=outbound"},
        {"sort wins over extra sort", QueryParams{{"sort", "old"}, {"a", "1"}}, "name_asc", "a=1&sort=name_asc"},
        {"extra sort without a sort value", QueryParams{{"sort", "old"}}, std::nullopt, "sort=old"},
        {"empty sort value", std::nullopt, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(1)}}));
        ErpListConfig config = erpListProducts();
        config.extraQuery = c.extra;
        config.initialSort = c.initialSort;
        open(config);
        waitLoaded();
        const QList<RecordedRequest> lists = gw.requests("GET", kErpListPath);
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists.first().query.toString(), c.expected);
    }
}

TEST_F(ErpListTest, ChoosingASortReloadsFromTheFirstPageAndDefaultSendsNoSort)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(30)}}));
    ErpListConfig config = erpListProducts();
    config.sortOptions = {{.label = {"Name", "Nom", "Jina"}, .value = "name_asc"}};
    open(config);
    waitLoaded();
    page->nextPage();
    page->chooseSort(QStringLiteral("name_asc"));
    EXPECT_EQ(page->pageIndex(), 0);
    waitLoaded();
    EXPECT_EQ(widget<QToolButton>("erpListSort")->text(), QStringLiteral("Sort: Name"));
    page->chooseSort(std::nullopt);
    waitLoaded();
    const QList<RecordedRequest> lists = gw.requests("GET", kErpListPath);
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists.at(1).query.toString(), QStringLiteral("sort=name_asc"));
    EXPECT_TRUE(lists.at(2).query.isEmpty());
    EXPECT_EQ(widget<QToolButton>("erpListSort")->text(), QStringLiteral("Sort: Default"));
}

// A failed load must not look like an empty resource: it says so and offers Retry.
TEST_F(ErpListTest, FailedLoadsShowTheirReasonWithARetry)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *expected;
    };
    const QList<Case> cases = {
        {"server error", FakeReply::json(500, {{"message", "Database unavailable"}}), "Failed to load: Database unavailable"},
        {"refusal without a message", FakeReply::json(403, Json::object()), "Failed to load: HTTP 403"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kErpListPath, c.reply);
        gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(3)}}));
        open(erpListProducts());
        waitLoaded();
        ASSERT_TRUE(page->errorText());
        EXPECT_EQ(*page->errorText(), QString::fromUtf8(c.expected));
        EXPECT_TRUE(widget<QWidget>("erpListError")->isVisible());
        EXPECT_FALSE(widget<QWidget>("erpListEmpty")->isVisible());
        EXPECT_FALSE(widget<QWidget>("erpListSearchBar")->isVisible());

        QTest::mouseClick(widget<QPushButton>("erpListRetry"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return page->allRowCount() == 3 && !page->isLoading(); }));
        EXPECT_FALSE(page->errorText());
        EXPECT_TRUE(widget<QWidget>("erpListTableCard")->isVisible());
    }
}

TEST_F(ErpListTest, TransportFailureAndLoaderErrorsAreFailedLoads)
{
    gw.on("GET", kErpListPath, FakeReply::dropped());
    open(erpListProducts());
    waitLoaded();
    ASSERT_TRUE(page->errorText());
    EXPECT_TRUE(page->errorText()->startsWith(QStringLiteral("Failed to load: ")));

    ErpListConfig config = erpListProducts();
    QueryParams received{{"marker", "unset"}};
    config.extraQuery = std::nullopt;
    config.customLoader = [&received](QueryParams query) -> QCoro::Task<QList<Json>> {
        received = query;
        throw std::runtime_error("boom");
        co_return QList<Json>{};
    };
    open(config);
    waitLoaded();
    EXPECT_TRUE(received.isEmpty()) << "the loader gets the empty query";
    EXPECT_EQ(page->errorText().value_or(QString()), QStringLiteral("Failed to load: boom"));
    EXPECT_FALSE(widget<QWidget>("erpListTableCard")->isVisible());
}

TEST_F(ErpListTest, OnlyTheNewestLoadIsApplied)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(5)}}).after(400));
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(2)}}));
    open(erpListProducts());
    page->reload(); // a refresh while the first load runs
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kErpListPath) == 2 && !page->isLoading(); }));
    pumpEvents(600); // the first answer arrives last
    EXPECT_EQ(page->allRowCount(), 2);
}

TEST_F(ErpListTest, EmptyStatesTellNoRowsFromNoMatches)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", Json::array()}}));
    ErpListConfig config = erpListProducts();
    config.emptyContent = [](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Create your first product"), parent);
        label->setObjectName(QStringLiteral("customEmpty"));
        return label;
    };
    open(config);
    waitLoaded();
    EXPECT_TRUE(widget<QWidget>("customEmpty")->isVisible());
    EXPECT_FALSE(widget<QWidget>("erpListEmpty")->isVisible());
    EXPECT_FALSE(widget<QWidget>("erpListExport")->isVisible());

    gw.reset();
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(3)}}));
    open(config);
    waitLoaded();
    page->setSearchText(QStringLiteral("no such thing"));
    EXPECT_FALSE(widget<QWidget>("customEmpty")->isVisible());
    EXPECT_TRUE(widget<QWidget>("erpListEmpty")->isVisible());
    EXPECT_EQ(widget<QLabel>("erpListEmptyText")->text(), QStringLiteral("No products found."));
}

TEST_F(ErpListTest, NewConfigurationsReloadOnlyWhenTheyMust)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(30)}}));
    ErpListConfig config = erpListProducts();
    config.extraQuery = QueryParams{{"status", "open"}};
    open(config);
    waitLoaded();
    page->nextPage();
    page->setSearchText(QStringLiteral("item"));

    config.title = {"Goods", "Biens", "Bidhaa"};
    page->setConfig(config); // same query: no reload
    pumpEvents(20);
    EXPECT_EQ(gw.count("GET", kErpListPath), 1);
    EXPECT_EQ(page->resolvedTitle(), QStringLiteral("Goods"));

    config.extraQuery = QueryParams{{"status", "closed"}};
    page->setConfig(config);
    waitLoaded();
    EXPECT_EQ(gw.count("GET", kErpListPath), 2);
    EXPECT_EQ(gw.requests("GET", kErpListPath).last().query.toString(), QStringLiteral("status=closed"));
    EXPECT_EQ(page->searchText(), QStringLiteral("item")) << "a reload keeps the search";

    config.identityKey = QStringLiteral("seeded");
    page->setConfig(config);
    EXPECT_EQ(page->searchText(), QString()) << "a new identity starts afresh";
    EXPECT_EQ(page->pageIndex(), 0);
    waitLoaded();
    EXPECT_EQ(gw.count("GET", kErpListPath), 3);
}

TEST_F(ErpListTest, AddNewAndImportInTheHeader)
{
    ErpListRouter nav;
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(2)}}));
    ErpListConfig config = erpListProducts();
    config.addRoute = "/scm/products/add";
    config.showImport = true;
    open(config);
    waitLoaded();
    EXPECT_NE(page->findChild<ErpBulkImportButton *>(), nullptr);
    QTest::mouseClick(widget<QPushButton>("erpListAdd"), Qt::LeftButton);
    EXPECT_EQ(nav.router.location(), QStringLiteral("/scm/products/add"));
    EXPECT_TRUE(nav.router.canPop()) << "opened on top";
    nav.router.pop();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kErpListPath) == 2; }));

    config.addReplacesRoute = true;
    config.showImport = false;
    open(config);
    waitLoaded();
    EXPECT_EQ(page->findChild<ErpBulkImportButton *>(), nullptr);
    nav.router.go(QStringLiteral("/scm/products"));
    QTest::mouseClick(widget<QPushButton>("erpListAdd"), Qt::LeftButton);
    EXPECT_EQ(nav.router.location(), QStringLiteral("/scm/products/add"));
    EXPECT_FALSE(nav.router.canPop()) << "replaced";
}

// ---- search and custom fields ----

TEST_F(ErpListTest, SearchLooksInEveryValueIncludingNestedOnes)
{
    const QByteArray body = R"({"data": [
        {"id": "a", "name": "Alpha", "created_at": "2024-05-01T10:00:00Z"},
        {"id": "b", "name": "Beta", "meta": {"year": 2024}},
        {"id": "c", "name": "Gamma", "price": 3.0, "flag": true},
        {"id": "d", "name": null, "note": "the ALPHA centauri"}
    ]})";
    gw.on("GET", kErpListPath, FakeReply::rawJson(200, body));
    open(erpListProducts());
    waitLoaded();
    page->nextPage();

    struct Case {
        const char *query;
        QStringList ids;
    };
    const QList<Case> cases = {
        {"2024", {"a", "b"}},
        {"alpha", {"a", "d"}},
        {"3.0", {"c"}},
        {"true", {"c"}},
        {"null", {}}, // a null value takes no part
        {" alpha", {"d"}}, // not trimmed
        {"", {"a", "b", "c", "d"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        page->setSearchText(QString::fromUtf8(c.query));
        EXPECT_EQ(page->pageIndex(), 0);
        QStringList ids;
        for (int i = 0; i < page->filteredCount(); ++i)
            ids.append(json::text(page->filteredRow(i), "id"));
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(ErpListTest, CustomFieldValuesBecomeColumnsAndJoinARunningSearch)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(3)}}));
    gw.on("GET", "/api/v1/custom-fields",
          FakeReply::json(200, {{"data", {{{"field_key", "colour"}, {"label", "Colour"}, {"show_in_list", true}},
                                          {{"field_key", "secret"}, {"label", "Hidden"}, {"show_in_list", false}}}}})
              .after(300));
    gw.on("GET", "/api/v1/custom-fields/values",
          FakeReply::json(200, {{"data", {{"r2", {{"colour", "Turquoise"}}}}}}));
    open(erpListProducts());
    ASSERT_TRUE(waitUntil([&] { return page->allRowCount() == 3; }));
    EXPECT_FALSE(page->customValuesReady());
    EXPECT_FALSE(widget<QPushButton>("erpListExport")->isEnabled()) << "export waits for custom values";
    page->setSearchText(QStringLiteral("turq"));
    EXPECT_EQ(page->filteredCount(), 0);
    waitLoaded();

    EXPECT_EQ(page->filteredCount(), 1) << "the search ran again over the merged values";
    EXPECT_EQ(json::text(page->filteredRow(0), "id"), QStringLiteral("r2"));
    const RecordedRequest values = gw.requests("GET", "/api/v1/custom-fields/values").first();
    EXPECT_EQ(values.query.queryItemValue("record_ids", QUrl::FullyDecoded), QStringLiteral("r1,r2,r3"));
    EXPECT_EQ(values.query.queryItemValue("entity_type"), QStringLiteral("scm.products"));

    page->setSearchText(QString());
    const QList<ErpColumn> columns = page->tableColumns();
    ASSERT_EQ(columns.size(), 4) << "only the definition shown in lists adds a column";
    EXPECT_EQ(columns.last().key, QStringLiteral("cf.colour"));
    QAbstractItemModel *model = page->table()->model();
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Colour"));
    EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("—"));
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("Turquoise"));
    EXPECT_TRUE(page->filteredRow(0).contains("cf.secret")) << "every definition is merged, shown or not";
    EXPECT_TRUE(widget<QPushButton>("erpListExport")->isEnabled());
}

// ---- rows: actions and widths ----

TEST_F(ErpListTest, RowActionsFollowTheConfigurationAndTheRow)
{
    const QByteArray body = R"({"data": [
        {"id": "p1", "locked": false}, {"name": "no id"}, {"id": "p3", "locked": true}, {"id": null}
    ]})";
    struct Case {
        const char *name;
        std::function<void(ErpListConfig &)> configure;
        QList<QStringList> expected; // per visible row
    };
    const QList<Case> cases = {
        {"all actions",
         [](ErpListConfig &c) { c.rowActionRoute = "/scm/products/:id/variants"; },
         {{"custom", "view", "edit", "delete"}, {}, {"custom", "view", "edit", "delete"}, {}}},
        {"canEdit no hides Edit on that row only",
         [](ErpListConfig &c) {
             c.canEdit = [](const Json &row) -> std::optional<bool> {
                 if (json::boolean(row, "locked").value_or(false))
                     return false;
                 return std::nullopt;
             };
         },
         {{"view", "edit", "delete"}, {}, {"view", "delete"}, {}}},
        {"no record route, no delete",
         [](ErpListConfig &c) {
             c.recordRoute = std::nullopt;
             c.showDelete = false;
         },
         {{}, {}, {}, {}}},
        {"canDelete answering yes and showEdit off",
         [](ErpListConfig &c) {
             c.showEdit = false;
             c.canDelete = [](const Json &) -> std::optional<bool> { return true; };
         },
         {{"view", "delete"}, {}, {"view", "delete"}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kErpListPath, FakeReply::rawJson(200, body));
        ErpListConfig config = erpListProducts();
        c.configure(config);
        open(config);
        waitLoaded();
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(page->rowActions(row), c.expected.at(row)) << "row " << row;
    }
}

TEST_F(ErpListTest, RowActionsNavigateAndEditReloadsWhenItCloses)
{
    ErpListRouter nav;
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(2)}}));
    ErpListConfig config = erpListProducts();
    config.rowActionRoute = "/scm/products/:id/variants";
    open(config);
    waitLoaded();

    page->runRowAction(1, QStringLiteral("view"));
    EXPECT_EQ(nav.router.location(), QStringLiteral("/scm/products/r2"));
    page->runRowAction(0, QStringLiteral("custom"));
    EXPECT_EQ(nav.router.location(), QStringLiteral("/scm/products/r1/variants"));

    nav.router.go(QStringLiteral("/scm/products"));
    page->runRowAction(0, QStringLiteral("edit"));
    EXPECT_EQ(nav.router.location(), QStringLiteral("/scm/products/r1/edit"));
    pumpEvents(20);
    EXPECT_EQ(gw.count("GET", kErpListPath), 1);
    nav.router.pop();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kErpListPath) == 2; }));
}

TEST_F(ErpListTest, RowIdsStandAsOneRouteSegmentAndDotIdsOfferNothing)
{
    ErpListRouter nav;
    gw.on("GET", kErpListPath, FakeReply::rawJson(200, R"({"data": [{"id": "a/b?c"}, {"id": ".."}, {"id": "."}]})"));
    ErpListConfig config = erpListProducts();
    config.rowActionRoute = "/scm/products/:id/variants";
    open(config);
    waitLoaded();
    EXPECT_EQ(page->rowActions(1), QStringList());
    EXPECT_EQ(page->rowActions(2), QStringList());
    struct Case {
        const char *action;
        const char *location;
    } cases[] = {{"view", "/scm/products/a%2Fb%3Fc"}, {"custom", "/scm/products/a%2Fb%3Fc/variants"}, {"edit", "/scm/products/a%2Fb%3Fc/edit"}};
    for (const Case &c : cases) {
        nav.router.go(QStringLiteral("/scm/products"));
        page->runRowAction(0, QString::fromLatin1(c.action));
        EXPECT_EQ(nav.router.location(), QString::fromLatin1(c.location)) << c.action;
    }
}

TEST_F(ErpListTest, ClickingThePaintedActionsRunsThem)
{
    ErpListRouter nav;
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(2)}}));
    open(erpListProducts());
    waitLoaded();
    QTableView *table = page->table();
    const QModelIndex cell = table->model()->index(1, table->model()->columnCount() - 1);
    const QRect rect = table->visualRect(cell);
    // Wide mode, right to left: delete, edit, view, each 28 wide with 8 before edit and delete.
    const QPoint viewCentre(rect.right() - 4 - 28 - 8 - 28 - 8 - 14, rect.center().y());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, viewCentre);
    ASSERT_TRUE(waitUntil([&] { return nav.router.location() == QStringLiteral("/scm/products/r2"); }));
}

TEST_F(ErpListTest, CompactModeAndTableWidthFollowTheAvailableWidth)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(1)}}));
    ErpListConfig config = erpListProducts();
    for (int i = 0; i < 2; ++i)
        config.columns.append({.label = {"X", "X", "X"}, .key = QStringLiteral("x%1").arg(i)});
    open(config, 599 + 50);
    waitLoaded();
    EXPECT_TRUE(page->isCompact());
    // Each width reaches the table when the window lays the page out.
    window->resize(600 + 50, 900);
    ASSERT_TRUE(waitUntil([&] { return !page->isCompact(); }));
    EXPECT_FALSE(page->isCompact());

    // Five columns at 800: 5 × 140 + 130 + 32 = 862 needed, so the table scrolls. (The window
    // adds the page's margins of 24 and the card's border of 1 on each side.)
    window->resize(800 + 50, 900);
    const auto total = [&] {
        int sum = 0;
        for (int c = 0; c < page->table()->model()->columnCount(); ++c)
            sum += page->table()->columnWidth(c);
        return sum;
    };
    ASSERT_TRUE(waitUntil([&] { return total() == 862 && page->table()->horizontalScrollBar()->maximum() > 0; }))
        << total();
    EXPECT_EQ(total(), 862);
    EXPECT_GT(page->table()->horizontalScrollBar()->maximum(), 0);
    window->resize(900 + 50, 900);
    ASSERT_TRUE(waitUntil([&] {
        return total() == page->table()->viewport()->width() && total() >= 896
               && page->table()->horizontalScrollBar()->maximum() == 0;
    })) << total();
    EXPECT_EQ(total(), page->table()->viewport()->width());
    EXPECT_GE(total(), 896);
    EXPECT_EQ(page->table()->horizontalScrollBar()->maximum(), 0);
}

// ---- deletion ----

TEST_F(ErpListTest, DeleteAsksFirstAndCancelSendsNothing)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(2)}}));
    open(erpListProducts());
    waitLoaded();
    page->runRowAction(0, QStringLiteral("delete"));
    ASSERT_TRUE(waitUntil([] { return deleteDialog() != nullptr; }));
    QDialog *dialog = deleteDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Confirm Delete"));
    EXPECT_LE(dialog->maximumWidth(), 420);
    answerDelete(false);
    ASSERT_TRUE(waitUntil([] { return deleteDialog() == nullptr; }));
    pumpEvents(50);
    EXPECT_EQ(gw.count("DELETE", "/api/v1/scm/products/r1"), 0);
    EXPECT_EQ(gw.count("GET", kErpListPath), 1);
}

TEST_F(ErpListTest, DeleteOutcomesShowTheServersWordsAndReloadOnlyOnSuccess)
{
    struct Case {
        const char *name;
        FakeReply reply;
        SnackTone tone;
        const char *message; // "" for no snack bar
        bool reloads;
    };
    const QList<Case> cases = {
        {"message with data", FakeReply::json(200, {{"message", "Deleted"}, {"data", {{"invoices", 2}}}}),
         SnackTone::info, "Deleted (invoices: 2)", true},
        {"data alone", FakeReply::json(200, {{"data", {{"lines", 3}, {"notes", "x"}}}}), SnackTone::info,
         "lines: 3, notes: x", true},
        {"empty body", FakeReply::empty(200), SnackTone::info, "", true},
        {"in use", FakeReply::json(409, {{"message", "Record is in use"}}), SnackTone::warning, "Record is in use", false},
        {"server error without words", FakeReply::json(500, Json::object()), SnackTone::error,
         "Failed to delete record.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(2)}}));
        gw.on("DELETE", "/api/v1/scm/products/r2", c.reply);
        open(erpListProducts());
        waitLoaded();
        bool finished = false;
        QObject::connect(page, &ErpListPage::deleteFinished, page, [&] { finished = true; });
        page->runRowAction(1, QStringLiteral("delete"));
        answerDelete(true);
        ASSERT_TRUE(waitUntil([&] { return finished; }));
        EXPECT_EQ(gw.count("DELETE", "/api/v1/scm/products/r2"), 1);
        EXPECT_EQ(gw.count("GET", kErpListPath), c.reloads ? 2 : 1);
        if (QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_EQ(host->current(), nullptr);
        } else {
            ASSERT_NE(host->current(), nullptr);
            EXPECT_EQ(snackText(), QString::fromUtf8(c.message));
            EXPECT_EQ(host->current()->tone(), c.tone);
        }
    }
}

TEST_F(ErpListTest, DeleteWithTheConnectionDownShowsTheConnectionError)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(1)}}));
    gw.on("DELETE", "/api/v1/scm/products/r1", FakeReply::dropped());
    open(erpListProducts());
    waitLoaded();
    bool finished = false;
    QObject::connect(page, &ErpListPage::deleteFinished, page, [&] { finished = true; });
    page->runRowAction(0, QStringLiteral("delete"));
    answerDelete(true);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host->current()->tone(), SnackTone::error);
    EXPECT_FALSE(snackText().isEmpty());
    EXPECT_NE(snackText(), QStringLiteral("Failed to delete record."));
}

// ---- export ----

// The bytes of the export are read back by Python's csv module: an independent reader.
TEST_F(ErpListTest, ExportWritesTheFilteredRowsAsCsvThatAnotherReaderReadsBack)
{
    const QByteArray body = R"js({"data": [
        {"id": "1", "keep": "kept", "name": "Plain", "amount": 3.0, "tags": ["a", "b"], "meta": {"k": 1}, "ok": true},
        {"id": "2", "keep": "kept", "name": "=HYPERLINK(\"http://x\")", "amount": -5, "tags": [], "meta": null, "ok": false},
        {"id": "3", "keep": "kept", "name": " padded, \"quoted\"\nline", "amount": 7},
        {"id": "4", "keep": "kept", "name": "@sum", "amount": 1},
        {"id": "5", "name": "skip me", "amount": 1}
    ]})js";
    gw.on("GET", kErpListPath, FakeReply::rawJson(200, body));
    ErpListConfig config = erpListProducts();
    config.title = {"Stock – Items", "Stock – Items", "Stock – Items"};
    config.columns = {{.label = {"Name", "Name", "Name"}, .key = "name"},
                      {.label = {"Amount", "Amount", "Amount"}, .key = "amount"},
                      {.label = {"Tags", "Tags", "Tags"}, .key = "tags"},
                      {.label = {"Meta", "Meta", "Meta"}, .key = "meta"},
                      {.label = {"OK", "OK", "OK"}, .key = "ok"}};
    open(config);
    waitLoaded();
    page->setSearchText(QStringLiteral("kept")); // every page of the matches, and only them
    ASSERT_EQ(page->filteredCount(), 4);
    runTask(page->exportCsv());

    const QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/stock_items.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.endsWith("\r\n"));
    EXPECT_EQ(snackText(), QStringLiteral("Exported 4 rows"));

    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                                 "print(json.dumps(rows))"),
                  path});
    ASSERT_TRUE(python.waitForFinished(60000)); // a loaded machine starts python slowly
    const std::optional<Json> rows = json::parse(QByteArrayView(python.readAllStandardOutput()));
    ASSERT_TRUE(rows) << python.readAllStandardError().toStdString();
    const Json expected = Json::parse(R"js([
        ["Name", "Amount", "Tags", "Meta", "OK"],
        ["Plain", "3.0", "a, b", "{\"k\":1}", "true"],
        ["'=HYPERLINK(\"http://x\")", "-5", "", "", "false"],
        [" padded, \"quoted\"\nline", "7", "", "", ""],
        ["'@sum", "1", "", "", ""]
    ])js");
    EXPECT_EQ(*rows, expected) << rows->dump();
}

// The largest tenants' registers come as one answer of a hundred thousand rows: every page of it,
// the search over all of it and the export of the matches must be the rows the server sent.
TEST_F(ErpListTest, AHundredThousandRowsPageSearchAndExport)
{
    constexpr int kRows = 100000;
    QByteArray body = R"({"code": 0, "data": [)";
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += (i > 1 ? "," : "") + QByteArray(R"({"id": "r)") + n + R"(", "name": "Item )" + n
                + R"(", "status": ")" + (i % 2 ? "in_stock" : "sold_out") + R"(", "amount": )" + n + "}";
    }
    body += "]}";
    gw.on("GET", kErpListPath, FakeReply::rawJson(200, body));
    open(erpListProducts());
    waitLoaded();
    ASSERT_EQ(page->allRowCount(), kRows);
    EXPECT_EQ(page->pageCount(), kRows / ErpListPage::kPageSize);

    const auto shownIds = [this] {
        QStringList ids;
        for (int r = 0; r < page->table()->model()->rowCount(); ++r)
            ids.append(json::text(page->visibleRows().at(r), "id"));
        return ids;
    };
    EXPECT_EQ(shownIds().first(), QStringLiteral("r1"));
    for (int i = 0; i < 3; ++i)
        page->nextPage();
    EXPECT_EQ(shownIds().first(), QStringLiteral("r61"));
    EXPECT_EQ(shownIds().last(), QStringLiteral("r80"));
    EXPECT_EQ(page->table()->model()->index(0, 0).data().toString(), QStringLiteral("Item 61"));

    // "item 9999" is in r9999 and r99990 to r99999; a hit must not run from one row into the next.
    page->setSearchText(QStringLiteral("ITEM 9999"));
    EXPECT_EQ(page->filteredCount(), 11);
    EXPECT_EQ(page->pageIndex(), 0);
    EXPECT_EQ(json::text(page->filteredRow(0), "id"), QStringLiteral("r9999"));
    EXPECT_EQ(json::text(page->filteredRow(10), "id"), QStringLiteral("r99999"));
    page->setSearchText(QStringLiteral("99999"));
    EXPECT_EQ(page->filteredCount(), 1) << "the name and the amount of one row match once";

    page->setSearchText(QStringLiteral("item 9999"));
    runTask(page->exportCsv());
    QFile file(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/items.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> lines = csvRead(file.readAll());
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.at(0), (QStringList{QStringLiteral("NAME"), QStringLiteral("STATUS"), QStringLiteral("AMOUNT")}));
    EXPECT_EQ(lines.at(1), (QStringList{QStringLiteral("Item 9999"), QStringLiteral("in_stock"), QStringLiteral("9999")}));
    EXPECT_EQ(lines.at(11), (QStringList{QStringLiteral("Item 99999"), QStringLiteral("in_stock"), QStringLiteral("99999")}));
    file.close();

    page->setSearchText(QString());
    runTask(page->exportCsv());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> all = csvRead(file.readAll());
    ASSERT_EQ(all.size(), kRows + 1);
    EXPECT_EQ(all.at(kRows), (QStringList{QStringLiteral("Item 100000"), QStringLiteral("sold_out"), QStringLiteral("100000")}));
    EXPECT_EQ(snackText(), QStringLiteral("Exported 100000 rows"));
    file.close();
    file.remove(); // the folder is shared with the other exports of the run
}

TEST_F(ErpListTest, ExportThatCannotBeSavedSaysWhy)
{
    gw.on("GET", kErpListPath, FakeReply::json(200, {{"data", erpListRows(1)}}));
    open(erpListProducts());
    waitLoaded();
    // A folder where the file should be makes the write fail.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder + QStringLiteral("/items.csv"));
    runTask(page->exportCsv());
    QDir(folder + QStringLiteral("/items.csv")).removeRecursively();
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Export failed: "))) << snackText().toStdString();
    EXPECT_EQ(host->current()->tone(), SnackTone::error);
}

// ---- the standard cell text ----

TEST(ErpListCells, StandardCellTextFollowsTheKeyAndTheValue)
{
    AppDateFormat::setMachineZoneForTests("Africa/Nairobi"); // UTC+3
    struct Case {
        const char *key;
        const char *json; // the value as the server wrote it; "" for no value
        const char *expected;
    };
    const Case cases[] = {
        {"name", "", "—"},
        {"name", "null", "—"},
        {"name", "\"\"", "—"},
        {"active", "false", "No"},
        {"active", "true", "Yes"},
        {"total", "1500", "1,500"},
        {"total", "12.5", "12.50"},
        {"total", "\"1,500\"", "1,500"},
        {"exchange_rate", "1.2345", "1.23"},
        {"count", "3.0", "3.0"},
        {"count", "3", "3"},
        {"created_at", "\"2024-01-31T21:30:00Z\"", "1 Feb 2024, 00:30"},
        {"created_at", "\"2024-01-31T00:00:00Z\"", "31 Jan 2024"},
        {"created_at", "\"2024-03-05\"", "5 Mar 2024"},
        {"check_in", "\"09:15:00\"", "09:15"},
        {"paid_at", "\"2024-03-05T11:07:00Z\"", "5 Mar 2024, 14:07"},
        {"due_date", "\"2024-03-05T08:00:00Z\"", "5 Mar 2024"},
        {"start_time", "\"08:05:00\"", "08:05"},
        {"status", "\"in_progress\"", "In progress"},
        {"status", "\"In Progress\"", "In Progress"},
        {"payment_method", "\"mpesa\"", "Mpesa"},
        {"invoice_type", "\"partially_paid\"", "Partially paid"},
        {"notes", "\"2024-01-31\"", "2024-01-31"},
        {"tags", "[\"a\", 2]", "[a, 2]"},
        {"meta", "{\"k\": 1, \"j\": \"x\"}", "{k: 1, j: x}"},
        {"dob", "\"not a date\"", "not a date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.json);
        const std::optional<Json> value = *c.json ? json::parse(QByteArrayView(c.json)) : std::nullopt;
        EXPECT_EQ(erpListCellText(QString::fromUtf8(c.key), value ? &*value : nullptr), QString::fromUtf8(c.expected));
    }
    AppDateFormat::setMachineZoneForTests({});
}

TEST(ErpListCells, ExportFileNamesReplaceEveryOtherRun)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Credit Notes", "credit_notes.csv"},
        {"Invoices (2024)", "invoices_2024_.csv"},
        {"Stock – Items", "stock_items.csv"},
        {" Élan ", "_lan_.csv"},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(erpListExportFileName(QString::fromUtf8(title)), QString::fromUtf8(expected)) << title;
}

} // namespace
} // namespace vando::test
