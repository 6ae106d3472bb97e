#include "catalog_fixture.h"

#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/media/product_photo_section.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>

namespace vando::scm::cattest {
namespace {

const QString kScmCatDocs = QStringLiteral("/api/v1/documents/documents/");
const QString kScmCatLinks = QStringLiteral("/api/v1/documents/documents/links");

QByteArray scmCatPng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList sortValues(const ErpListConfig &config)
{
    QStringList values;
    for (const ErpSortOption &option : config.sortOptions)
        values.append(option.value);
    return values;
}

QStringList columnKeys(const ErpListConfig &config)
{
    QStringList keys;
    for (const ErpColumn &column : config.columns)
        keys.append(column.key);
    return keys;
}

TEST_F(CatalogTest, ListsAreTheirResourcesWithTheirSortsAndImport)
{
    const QStringList nameAndAge{"name_asc", "name_desc", "created_desc", "created_asc"};
    const struct {
        ErpListConfig config;
        const char *resource;
        QStringList columns;
        QStringList sorts;
    } cases[] = {
        {ScmProductCategoriesListPage::config(), "product-categories", {"name", "parent_name"}, nameAndAge},
        {ProductAttributesListPage::config(), "product-attributes", {"name", "created_at"}, nameAndAge},
        {ScmUnitsListPage::config(), "units-of-measure", {"name", "abbreviation", "category"}, QStringList{"category_asc"} + nameAndAge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resource);
        const QString route = QStringLiteral("/scm/") + QLatin1String(c.resource);
        EXPECT_EQ(c.config.module, "scm");
        EXPECT_EQ(c.config.resource, QLatin1String(c.resource));
        EXPECT_EQ(columnKeys(c.config), c.columns);
        EXPECT_EQ(sortValues(c.config), c.sorts);
        EXPECT_FALSE(c.config.initialSort.has_value());
        EXPECT_EQ(c.config.addRoute.value_or(QString()), route + "/add");
        EXPECT_EQ(c.config.recordRoute.value_or(QString()), route);
        EXPECT_TRUE(c.config.showImport && c.config.showEdit && c.config.showDelete);
    }
}

TEST_F(CatalogTest, FormsRefuseABlankNameAndSaveToTheirResource)
{
    const struct {
        ErpFormConfig add;
        ErpFormConfig edit;
        const char *resource;
        const char *required;
    } cases[] = {
        {ProductAttributeAddPage::config(), ProductAttributeEditPage::config("a/1"), "product-attributes", "Attribute Name is required"},
        {ScmUnitAddPage::config(), ScmUnitEditPage::config("a/1"), "units-of-measure", "Name is required"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resource);
        const QString path = QStringLiteral("/api/v1/scm/") + QLatin1String(c.resource);
        gw.clearRequests();
        gw.on("POST", path, FakeReply::json(201, {{"data", {{"id", "n1"}}}}));
        auto *add = show<ErpFormPage>(c.add);
        ASSERT_TRUE(waitUntil([add] { return !add->isLoadingRecord(); }));
        add->editText("name", "   ");
        runTask(add->submitAndWait());
        EXPECT_EQ(gw.count("POST", path), 0);
        EXPECT_EQ(add->validationError("name").value_or(QString()), QLatin1String(c.required));
        add->editText("name", "Colour");
        runTask(add->submitAndWait());
        ASSERT_EQ(gw.count("POST", path), 1);
        EXPECT_EQ(gw.requests("POST", path).first().json().value("name", Json()), "Colour");
        EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/scm/") + QLatin1String(c.resource); }));
        delete add;

        // A record opened by its id is its edit form, and saves with PUT to its encoded id.
        gw.on("GET", path + "/a%2F1", FakeReply::json(200, {{"data", {{"id", "a/1"}, {"name", "Size"}}}}));
        gw.on("PUT", path + "/a%2F1", FakeReply::json(200, {{"data", {{"id", "a/1"}}}}));
        auto *edit = show<ErpFormPage>(c.edit);
        ASSERT_TRUE(waitUntil([edit] { return !edit->isLoadingRecord(); }));
        EXPECT_EQ(edit->text("name"), "Size");
        runTask(edit->submitAndWait());
        EXPECT_EQ(gw.count("PUT", path + "/a%2F1"), 1);
        delete edit;
    }
}

// The category is saved first; its photo goes up only after a plain success, linked to the id the
// server gave, and the page always returns to the list.
TEST_F(CatalogTest, ACategoryPhotoFollowsOnlyASuccessfulSave)
{
    const QString path = QStringLiteral("/api/v1/scm/product-categories");
    gw.on("GET", path, FakeReply::json(200, {{"data", Json::array({{{"id", "c0"}, {"name", "Food"}}})}}));
    gw.on("GET", kScmCatLinks, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", kScmCatDocs, FakeReply::json(201, {{"data", {{"id", "d1"}}}}));
    gw.on("POST", kScmCatLinks, FakeReply::json(201, Json::object()));
    const struct {
        const char *name;
        FakeReply reply;
        bool linked;
        bool leaves;
    } cases[] = {
        {"created", FakeReply::json(201, {{"data", {{"id", "c9"}}}}), true, true},
        {"waits for a checker", FakeReply::json(202, {{"data", {{"approval_id", "ap1"}}}}), false, true},
        {"refused", FakeReply::json(422, {{"message", "Name taken"}}), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        router->go("/scm/dashboard");
        doctest::ScriptedPicker picker(QList<PickedFile>{doctest::file("shelf.png", scmCatPng())});
        gw.on("POST", path, c.reply);
        auto *view = show<ScmProductCategoryFormView>(std::nullopt);
        ErpFormPage *form = view->form();
        ASSERT_TRUE(waitUntil([form] { return !form->isLoadingRecord(); }));
        auto *pick = view->findChild<QPushButton *>("ppsPick");
        ASSERT_TRUE(pick);
        pick->click();
        ASSERT_TRUE(waitUntil([view] { return view->photoSection()->pendingPhotos().size() == 1; }));
        form->editText("name", "Shelves");
        runTask(form->submitAndWait());
        ASSERT_EQ(gw.count("POST", path), 1);
        if (c.linked) {
            ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kScmCatLinks) == 1; }));
            EXPECT_EQ(gw.requests("POST", kScmCatLinks).first().json(),
                      (Json{{"document_id", "d1"}, {"linked_type", "scm_category_photo"}, {"linked_id", "c9"}}));
        }
        if (c.leaves) {
            EXPECT_TRUE(waitUntil([&] { return router->location() == "/scm/product-categories"; })) << router->location().toStdString();
        } else {
            pumpEvents(50);
            EXPECT_EQ(router->location(), "/scm/dashboard");
        }
        if (!c.linked) {
            pumpEvents(50);
            EXPECT_EQ(gw.count("POST", kScmCatDocs), 0);
        }
        delete view;
    }
}

TEST_F(CatalogTest, PhotoFailuresAreNamedAfterTheSaveAndTheListStillOpens)
{
    const QString path = QStringLiteral("/api/v1/scm/product-categories");
    gw.on("GET", path, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", path + "/c1", FakeReply::json(200, {{"data", {{"id", "c1"}, {"name", "Food"}, {"parent_id", "c1"}}}}));
    gw.on("GET", kScmCatLinks, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("PUT", path + "/c1", FakeReply::json(200, {{"data", {{"id", "c1"}}}}));
    gw.on("POST", kScmCatDocs, FakeReply::json(500, {{"message", "disk full"}}));
    doctest::ScriptedPicker picker(QList<PickedFile>{doctest::file("shelf.png", scmCatPng())});
    auto *view = show<ScmProductCategoryFormView>(QStringLiteral("c1"));
    ErpFormPage *form = view->form();
    ASSERT_TRUE(waitUntil([form] { return !form->isLoadingRecord(); }));
    view->findChild<QPushButton *>("ppsPick")->click();
    ASSERT_TRUE(waitUntil([view] { return view->photoSection()->pendingPhotos().size() == 1; }));
    runTask(form->submitAndWait());
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/scm/product-categories"; }));
    // The save's own message shows first; the photo's follows it.
    const QString expected = QStringLiteral("Photo upload issues: shelf.png: disk full");
    EXPECT_TRUE(waitUntil([&] {
        if (snackText() == expected)
            return true;
        if (snacks->current())
            snacks->dismiss();
        return false;
    })) << snackText().toStdString();
    EXPECT_EQ(gw.count("POST", kScmCatLinks), 0);
}

} // namespace
} // namespace vando::scm::cattest
