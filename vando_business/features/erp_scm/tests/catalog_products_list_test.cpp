#include "catalog_fixture.h"

#include "vando_business/features/erp_scm/product_list_page.h"
#include "vando_l10n/src/locale_controller.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <QUrlQuery>

namespace vando::scm::cattest {
namespace {

const QString kScmProducts = QStringLiteral("/api/v1/scm/products");
const QString kScmCategories = QStringLiteral("/api/v1/scm/product-categories");

// The filter query of the newest products request.
QueryParams lastFilters(FakeGateway &gw)
{
    const QList<RecordedRequest> sent = gw.requests("GET", kScmProducts);
    QueryParams filters;
    if (sent.isEmpty())
        return filters;
    const QUrlQuery &query = sent.last().query;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        if (key != QLatin1String("sort"))
            filters.append({key, value});
    return filters;
}

class ProductsListTest : public CatalogTest {
protected:
    ScmProductsListPage *open(FakeReply categories)
    {
        gw.on("GET", kScmCategories, std::move(categories));
        gw.on("GET", kScmProducts,
              FakeReply::json(200, {{"data", Json::array({{{"id", "p1"}, {"sku", "S-1"}, {"name", "Tea"}, {"price", 120.5}}})}}));
        auto *page = show<ScmProductsListPage>();
        EXPECT_TRUE(waitUntil([page] { return !page->list()->isLoading() && page->list()->allRowCount() == 1; }));
        return page;
    }
    QComboBox *categoryBox(ScmProductsListPage *page)
    {
        QComboBox *found = nullptr;
        waitUntil([&] { return (found = shownChild<QComboBox>(page, "scmProductCategoryFilter")) != nullptr; });
        return found;
    }
    // A filter change hands the list a new bar; the one it replaces waits for deletion until
    // the test's loop returns, so only the newest bar counts.
    template <typename T>
    T *shownChild(ScmProductsListPage *page, const QString &name)
    {
        const QList<QFrame *> bars = page->findChildren<QFrame *>("scmProductFilterBar");
        return bars.isEmpty() ? nullptr : bars.last()->findChild<T *>(name);
    }
};

TEST_F(ProductsListTest, EachFilterGoesToTheServerAndOnlyWhenSet)
{
    ScmProductsListPage *page = open(FakeReply::json(200, {{"data", Json::array({{{"id", 7}, {"name", "Drinks"}}})}}));
    EXPECT_TRUE(lastFilters(gw).isEmpty());
    EXPECT_EQ(gw.count("GET", kScmCategories), 1);
    const struct {
        const char *name;
        std::function<void()> act;
        QueryParams sent;
    } steps[] = {
        {"category", [page] { page->chooseCategory(QStringLiteral("7")); }, {{"category_id", "7"}}},
        {"type", [page] { page->chooseType(QStringLiteral("digital")); }, {{"category_id", "7"}, {"product_type", "digital"}}},
        {"pos no", [page] { page->setInPos(false); }, {{"category_id", "7"}, {"product_type", "digital"}, {"available_in_pos", "false"}}},
        {"shop yes", [page] { page->setInEcommerce(true); },
         {{"category_id", "7"}, {"product_type", "digital"}, {"available_in_pos", "false"}, {"available_in_ecommerce", "true"}}},
        {"empty type", [page] { page->chooseType(QString()); }, {{"category_id", "7"}, {"available_in_pos", "false"}, {"available_in_ecommerce", "true"}}},
        {"pos off", [page] { page->setInPos(std::nullopt); }, {{"category_id", "7"}, {"available_in_ecommerce", "true"}}},
        {"cleared", [page] { page->_clearFilters(); }, {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        const int before = gw.count("GET", kScmProducts);
        s.act();
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kScmProducts) == before + 1 && !page->list()->isLoading(); }));
        EXPECT_EQ(lastFilters(gw), s.sent);
    }
    // Nothing set, nothing changed: no further request.
    const int before = gw.count("GET", kScmProducts);
    page->_clearFilters();
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", kScmProducts), before);
    EXPECT_EQ(gw.count("GET", kScmCategories), 1);
}

TEST_F(ProductsListTest, TheChipsCycleAndTheClearButtonShowsOnlyWhileAFilterIsSet)
{
    const struct {
        Tristate from;
        Tristate to;
        const char *shown;
    } cycle[] = {{std::nullopt, true, "In POS"}, {true, false, "In POS: Yes"}, {false, std::nullopt, "In POS: No"}};
    for (const auto &c : cycle) {
        EXPECT_EQ(_TristateChip::next(c.from), c.to);
        EXPECT_EQ(_TristateChip::shownText({"In POS", "En POS", "Katika POS"}, c.from), c.shown);
    }
    ScmProductsListPage *page = open(FakeReply::json(200, {{"data", Json::array()}}));
    EXPECT_FALSE(shownChild<QPushButton>(page, "scmProductClearFilters"));
    auto *chip = shownChild<QPushButton>(page, "scmProductInPos");
    ASSERT_TRUE(chip);
    chip->click();
    ASSERT_TRUE(waitUntil([&] { return lastFilters(gw) == QueryParams{{"available_in_pos", "true"}}; }));
    ASSERT_TRUE(waitUntil([&] { return shownChild<QPushButton>(page, "scmProductClearFilters") != nullptr; }));
    EXPECT_EQ(shownChild<QPushButton>(page, "scmProductInPos")->text(), "In POS: Yes");
    shownChild<QPushButton>(page, "scmProductClearFilters")->click();
    ASSERT_TRUE(waitUntil([&] { return lastFilters(gw).isEmpty() && !page->inPos(); }));
    EXPECT_TRUE(waitUntil([&] { return shownChild<QPushButton>(page, "scmProductClearFilters") == nullptr; }));
}

TEST_F(ProductsListTest, TheCategoryDropdownFollowsTheCategoriesAnswer)
{
    const struct {
        const char *name;
        FakeReply reply;
        QStringList entries;
        bool loading;
    } cases[] = {
        {"listed", FakeReply::json(200, {{"data", Json::array({{{"id", "c1"}, {"name", "Food"}}, {{"name", "No id"}}, {{"id", 4}}})}}),
         {"All categories", "Food", "No id", "(unnamed)"}, false},
        {"refused", FakeReply::json(500, {{"message", "down"}}), {"All categories"}, false},
        {"connection lost", FakeReply::dropped(), {"All categories", "Loading…"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        ScmProductsListPage *page = open(c.reply);
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kScmCategories) >= 1; }));
        if (!c.loading)
            ASSERT_TRUE(waitUntil([page] { return !page->categoriesLoading(); }));
        else
            pumpEvents(100);
        EXPECT_EQ(page->categoriesLoading(), c.loading);
        QComboBox *box = categoryBox(page);
        ASSERT_TRUE(box);
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries.append(box->itemText(i));
        EXPECT_EQ(entries, c.entries);
        // A category without an id, and the reserved loading entry, mean no category.
        if (box->count() > 1) {
            page->chooseCategory(QStringLiteral("c1"));
            const int index = c.loading ? 1 : 2;
            Q_EMIT box->activated(index);
            EXPECT_FALSE(page->selectedCategory().has_value());
        }
        delete page;
    }
}

TEST_F(ProductsListTest, HeadingsAndTypesFollowTheLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    ScmProductsListPage *page = open(FakeReply::json(200, {{"data", Json::array()}}));
    const struct {
        const char *tag;
        const char *sku;
        const char *types;
    } cases[] = {{"fr", "UGS", "Tous les types"}, {"sw", "SKU", "Aina zote"}, {"en", "SKU", "All types"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        runTask(locale.setLocale(QLatin1String(c.tag)));
        EXPECT_TRUE(waitUntil([&] {
            return page->list()->table()->model()->headerData(0, Qt::Horizontal).toString() == QLatin1String(c.sku);
        })) << page->list()->table()->model()->headerData(0, Qt::Horizontal).toString().toStdString();
        EXPECT_TRUE(waitUntil([&] {
            QComboBox *types = shownChild<QComboBox>(page, "scmProductTypeFilter");
            return types && types->itemText(0) == QLatin1String(c.types);
        }));
    }
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::scm::cattest
