#include "vando_business/features/erp_scm/product_form_page.h"

#include "vando_business/testing/business_page_test.h"

#include "test_support/src/hostile_text.h"
#include "vando_business/features/erp_scm/barcode.h"
#include "vando_business/features/erp_scm/product_variants.h"
#include "vando_business/features/erp_scm/publish_dialog.h"
#include "vando_business/features/erp_scm/scm_pickers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vando::scm {
namespace {

using test::FakeReply;
using test::pumpEvents;
using test::RecordedRequest;
using test::waitUntil;

const char *const kProductsPath = "/api/v1/scm/products";
const QString kConflict = QStringLiteral(
    "Someone else saved this product while you were editing. The form has been refreshed with the latest values — review "
    "and save again.");

// The choices the product form loads, answered; its custom-fields section left empty.
class ScmProductFormTest : public test::BusinessPageTest {
protected:
    ScmProductFormTest() : BusinessPageTest(QSize(1100, 900)) {}
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        useBlankCustomFieldsSection();
        gw.on("GET", "/api/v1/documents/documents/links*", FakeReply::json(200, {{"data", Json::array()}}));
        gw.on("GET", "/api/v1/scm/product-categories", FakeReply::json(200, {{"data", Json::array({{{"id", "cat-1"}, {"name", "Food"}}})}}));
        gw.on("GET", "/api/v1/scm/units-of-measure", FakeReply::json(200, {{"data", Json::array({{{"id", 5}, {"name", "Piece"}}})}}));
        gw.on("GET", "/api/v1/accounting/tax-rates",
              FakeReply::json(200, {{"data", Json::array({{{"id", "t-16"}, {"name", "VAT"}, {"code", "A"}, {"rate", 0.16}}, "stray"})}}));
    }
    ScmProductAddPage *open(std::optional<QString> id = std::nullopt)
    {
        auto *page = show<ScmProductAddPage>(std::move(id));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoadingChoices() && !page->isLoadingProduct(); }));
        return page;
    }
    ScmProductAddPage *openLoaded(const Json &record, const QString &id = QStringLiteral("p-1"))
    {
        gw.on("GET", QStringLiteral("/api/v1/scm/products/") + id, FakeReply::json(200, {{"data", record}}));
        return open(id);
    }
    template <typename T = QWidget>
    static T *find(QWidget *root, const QString &name)
    {
        return child<T>(root, name);
    }
    void type(QWidget *root, const QString &field, const QString &text)
    {
        auto *edit = find<QLineEdit>(root, field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::optional<RecordedRequest> saveAndWait(ScmProductAddPage *page, const QByteArray &method, const QString &path)
    {
        const qsizetype before = gw.requests(method, path).size();
        find<QPushButton>(page, QStringLiteral("scmProductSave"))->click();
        if (!waitUntil([&] { return gw.requests(method, path).size() > before && !page->isSaving(); }))
            return std::nullopt;
        return gw.requests(method, path).last();
    }
};

TEST_F(ScmProductFormTest, NewProductSavesOnceAndBecomesTheSavedProduct)
{
    ScmProductAddPage *page = open();
    const QString barcode = find<QLineEdit>(page, QStringLiteral("barcode"))->text();
    ASSERT_EQ(barcode.size(), 13);
    EXPECT_EQ(barcode.at(12), QChar(u'0' + *ean13CheckDigit(barcode.left(12))));
    find<QCheckBox>(page, QStringLiteral("available_in_ecommerce"))->setChecked(true);
    EXPECT_FALSE(isShown(page, QStringLiteral("scmProductBarcodeCard")));
    EXPECT_FALSE(isShown(page, QStringLiteral("scmProductPublishing")));
    EXPECT_TRUE(isShown(page, QStringLiteral("scmProductVariantsNotSaved")));
    EXPECT_EQ(page->title(), QStringLiteral("Add Product"));
    EXPECT_EQ(find<QPushButton>(page, QStringLiteral("scmProductSave"))->text(), QStringLiteral("Save Product"));

    // A name is all a product needs.
    find<QPushButton>(page, QStringLiteral("scmProductSave"))->click();
    pumpEvents(50);
    EXPECT_TRUE(gw.requests("POST", kProductsPath).isEmpty());
    EXPECT_TRUE(isShown(page, QStringLiteral("nameError")));
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("nameError"))->text(), QStringLiteral("Product Name is required"));

    gw.on("POST", kProductsPath, FakeReply::json(201, {{"data", {{"id", "p-new"}, {"name", "Tea"}, {"version", 1}}}}));
    type(page, QStringLiteral("name"), QStringLiteral("Tea"));
    const std::optional<RecordedRequest> post = saveAndWait(page, "POST", kProductsPath);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->json()["barcode"], barcode.toStdString());
    EXPECT_FALSE(post->json().contains("unit_cost"));
    EXPECT_FALSE(post->json().contains("version"));
    EXPECT_TRUE(waitUntil([&] { return snackText() == QLatin1String("Product saved"); }));
    EXPECT_EQ(page->productId(), QStringLiteral("p-new"));
    EXPECT_EQ(page->title(), QStringLiteral("Product Details"));
    EXPECT_EQ(find<QPushButton>(page, QStringLiteral("scmProductSave"))->text(), QStringLiteral("Update Product"));
    EXPECT_EQ(find<QPushButton>(page, QStringLiteral("scmProductLeave"))->text(), QStringLiteral("Done"));
    EXPECT_TRUE(isShown(page, QStringLiteral("scmProductBarcodeCard")));
    EXPECT_TRUE(isShown(page, QStringLiteral("scmProductPublishing")));
    EXPECT_FALSE(isShown(page, QStringLiteral("scmProductVariantsNotSaved")));

    // The next save updates the record at the revision the answer gave.
    gw.on("PUT", "/api/v1/scm/products/p-new", FakeReply::json(200, {{"data", {{"id", "p-new"}, {"version", 2}}}}));
    const std::optional<RecordedRequest> put = saveAndWait(page, "PUT", QStringLiteral("/api/v1/scm/products/p-new"));
    ASSERT_TRUE(put);
    EXPECT_EQ(put->json()["version"], Json(1));
}

TEST_F(ScmProductFormTest, AnswerWithoutAnIdKeepsTheFormCreating)
{
    ScmProductAddPage *page = open();
    gw.on("POST", kProductsPath, FakeReply::json(200, {{"data", {{"name", "Tea"}}}}));
    type(page, QStringLiteral("name"), QStringLiteral("Tea"));
    ASSERT_TRUE(saveAndWait(page, "POST", kProductsPath));
    EXPECT_FALSE(page->productId().has_value());
    ASSERT_TRUE(saveAndWait(page, "POST", kProductsPath));
    EXPECT_EQ(gw.requests("POST", kProductsPath).size(), 2);
}

TEST_F(ScmProductFormTest, UnitCostFollowsTheBuyPriceUntilSetApart)
{
    ScmProductAddPage *page = open();
    type(page, QStringLiteral("buy_price"), QStringLiteral("1500.50"));
    EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("buy_price"))->text(), QStringLiteral("1,500.50"));
    EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("unit_cost"))->text(), QStringLiteral("1,500.50"));
    EXPECT_TRUE(page->isUnitCostLinked());
    EXPECT_EQ(page->record().payload(std::nullopt)["unit_cost"], Json(1500.5));

    type(page, QStringLiteral("unit_cost"), QStringLiteral("1400"));
    EXPECT_FALSE(page->isUnitCostLinked());
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("unit_costHelp"))->text(), QStringLiteral("Inventory cost basis (per unit)"));
    type(page, QStringLiteral("buy_price"), QStringLiteral("1600"));
    EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("unit_cost"))->text(), QStringLiteral("1,400"));
}

TEST_F(ScmProductFormTest, LoadedUnitCostDecidesTheLink)
{
    const struct {
        Json record;
        bool linked;
        const char *unitCostAfterBuyChange;
    } cases[] = {
        {{{"name", "A"}, {"buy_price", 200}, {"unit_cost", 200}}, true, "250"},
        {{{"name", "B"}, {"buy_price", 200}, {"unit_cost", 180}}, false, "180"},
        {{{"name", "C"}, {"buy_price", 200}}, true, "250"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.dump());
        ScmProductAddPage *page = openLoaded(c.record);
        EXPECT_EQ(page->isUnitCostLinked(), c.linked);
        type(page, QStringLiteral("buy_price"), QStringLiteral("250"));
        EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("unit_cost"))->text(), QLatin1String(c.unitCostAfterBuyChange));
        delete page;
    }
}

TEST_F(ScmProductFormTest, FailedLoadOffersRetryAndNeverSaves)
{
    gw.on("GET", "/api/v1/scm/products/p-1", FakeReply::json(500, {{"message", "Database unavailable"}}));
    ScmProductAddPage *page = open(QStringLiteral("p-1"));
    EXPECT_TRUE(page->hasLoadFailed());
    EXPECT_TRUE(isShown(page, QStringLiteral("scmProductLoadError")));
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("scmProductLoadErrorText"))->text(), QStringLiteral("Database unavailable"));
    auto *save = find<QPushButton>(page, QStringLiteral("scmProductSave"));
    EXPECT_FALSE(save->isEnabled());
    type(page, QStringLiteral("name"), QStringLiteral("Overwrite"));
    test::runTask(page->_save());
    pumpEvents(50);
    EXPECT_TRUE(gw.requests("PUT", QStringLiteral("/api/v1/scm/products/p-1")).isEmpty());

    gw.on("GET", "/api/v1/scm/products/p-1", FakeReply::json(200, {{"data", {{"id", "p-1"}, {"name", "Tea"}, {"category_id", "cat-1"}, {"version", "7"}}}}));
    find<QPushButton>(page, QStringLiteral("scmProductRetry"))->click();
    ASSERT_TRUE(waitUntil([&] { return !page->hasLoadFailed() && !page->isLoadingProduct(); }));
    EXPECT_FALSE(isShown(page, QStringLiteral("scmProductLoadError")));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(find<ScmRecordPicker>(page, QStringLiteral("category_id"))->text(), QStringLiteral("Food"));
    gw.on("PUT", "/api/v1/scm/products/p-1", FakeReply::json(200, {{"data", {{"id", "p-1"}, {"version", 8}}}}));
    const std::optional<RecordedRequest> put = saveAndWait(page, "PUT", QStringLiteral("/api/v1/scm/products/p-1"));
    ASSERT_TRUE(put);
    EXPECT_EQ(put->json()["version"], Json(7));
}

TEST_F(ScmProductFormTest, ConflictRefillsTheFormAndExplains)
{
    ScmProductAddPage *page = openLoaded({{"id", "p-1"}, {"name", "Tea"}, {"price", 100}, {"version", 3}});
    gw.on("GET", "/api/v1/scm/products/p-1", FakeReply::json(200, {{"data", {{"id", "p-1"}, {"name", "Green Tea"}, {"price", 150}, {"version", 4}}}}));
    gw.on("PUT", "/api/v1/scm/products/p-1", FakeReply::json(409, {{"message", "Version mismatch"}}));
    type(page, QStringLiteral("name"), QStringLiteral("My edit"));
    ASSERT_TRUE(saveAndWait(page, "PUT", QStringLiteral("/api/v1/scm/products/p-1")));
    EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("name"))->text(), QStringLiteral("Green Tea"));
    EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("price"))->text(), QStringLiteral("150"));
    EXPECT_EQ(page->errorText(), kConflict);
    EXPECT_EQ(snackText(), kConflict);
    EXPECT_EQ(page->record().payload(page->productId())["version"], Json(4));
}

TEST_F(ScmProductFormTest, SaveAnswersOtherThanSuccess)
{
    const struct {
        FakeReply reply;
        const char *error;
        const char *snack;
    } cases[] = {
        {FakeReply::json(422, {{"message", "SKU already used"}}), "SKU already used", ""},
        {FakeReply::dropped(), nullptr, ""},
        // Held for a checker: nothing is stored yet, so "Product saved" would mislead.
        {FakeReply::json(202, {{"data", {{"approval_id", "ap-1"}}}}), "", "Submitted for approval"},
    };
    for (const auto &c : cases) {
        ScmProductAddPage *page = openLoaded({{"id", "p-1"}, {"name", "Tea"}, {"version", 2}});
        gw.on("PUT", "/api/v1/scm/products/p-1", c.reply);
        type(page, QStringLiteral("sku"), QStringLiteral("TEA-1"));
        ASSERT_TRUE(saveAndWait(page, "PUT", QStringLiteral("/api/v1/scm/products/p-1")));
        pumpEvents(50);
        if (c.error)
            EXPECT_EQ(page->errorText().value_or(QString()), QLatin1String(c.error));
        else
            EXPECT_FALSE(page->errorText().value_or(QString()).isEmpty());
        EXPECT_EQ(find<QLineEdit>(page, QStringLiteral("sku"))->text(), QStringLiteral("TEA-1"));
        if (*c.snack) {
            EXPECT_TRUE(snackText().startsWith(QLatin1String(c.snack))) << snackText().toStdString();
        } else {
            EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();
        }
        EXPECT_TRUE(find<QPushButton>(page, QStringLiteral("scmProductSave"))->isEnabled());
        delete page;
        if (snacks->current())
            snacks->current()->hide();
    }
}

TEST_F(ScmProductFormTest, ChoicesAndTheirEffects)
{
    ScmProductAddPage *page = open();
    ASSERT_EQ(page->taxRates().size(), 1);
    auto *taxClass = find<QComboBox>(page, QStringLiteral("tax_rate_id"));
    ASSERT_EQ(taxClass->count(), 2);
    EXPECT_EQ(taxClass->itemText(1), QStringLiteral("VAT (16%)"));
    page->chooseTaxRate(QStringLiteral("t-16"));
    Json body = page->record().payload(std::nullopt);
    EXPECT_EQ(body["tax_rate_id"], "t-16");
    EXPECT_EQ(body["tax_rate"], Json(0.16));
    EXPECT_EQ(body["tax_code"], "A");
    page->chooseTaxRate(std::nullopt);
    body = page->record().payload(std::nullopt);
    EXPECT_TRUE(body["tax_rate_id"].is_null() && body["tax_rate"].is_null() && body["tax_code"].is_null());

    auto *pos = find<QCheckBox>(page, QStringLiteral("available_in_pos"));
    pos->setChecked(true);
    page->chooseProductType(QStringLiteral("digital"));
    EXPECT_FALSE(pos->isChecked());
    page->chooseProductType(QStringLiteral("goods"));
    EXPECT_FALSE(pos->isChecked());
    page->chooseCostMethod(QString());
    EXPECT_EQ(page->record().costMethod, QStringLiteral("standard"));

    // The pickers hand the chosen record's id, a number's included, as text.
    const struct {
        const char *picker;
        const char *key;
        const char *id;
    } pickers[] = {{"category_id", "category_id", "cat-1"}, {"unit_id", "unit_id", "5"}};
    for (const auto &p : pickers) {
        SCOPED_TRACE(p.picker);
        auto *picker = find<ScmRecordPicker>(page, QLatin1String(p.picker));
        ASSERT_EQ(picker->options().size(), 1);
        picker->chooseOption(0);
        EXPECT_EQ(page->record().payload(std::nullopt)[p.key], p.id);
        picker->clearChoice();
        EXPECT_TRUE(page->record().payload(std::nullopt)[p.key].is_null());
    }
}

TEST_F(ScmProductFormTest, PublicationsAndServerTextShowAsPlainText)
{
    gw.on("GET", "/api/v1/ecommerce/product-publications",
          FakeReply::json(200, {{"data", Json::array({{{"id", "0123456789ab"}, {"visibility", "published"}, {"price", 120}, {"currency", "KES"}},
                                                      {{"id", "pub-2"}, {"title", test::kHostileText.toStdString()}}})}}));
    ScmProductAddPage *page = openLoaded({{"id", "p-1"}, {"name", "Tea"}, {"available_in_ecommerce", true}, {"barcode", "4006381333931"}});
    ASSERT_TRUE(waitUntil([&] { return page->publications().size() == 2 && !page->isLoadingPublications(); }));
    EXPECT_EQ(gw.requests("GET", QStringLiteral("/api/v1/ecommerce/product-publications")).last().query.queryItemValue(QStringLiteral("product_id")),
              QStringLiteral("p-1"));
    QStringList titles;
    for (QLabel *label : page->findChildren<QLabel *>(QStringLiteral("scmProductPublicationTitle")))
        titles << label->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Publication 01234567")));
    EXPECT_TRUE(test::labelsRenderingMarkup(page).isEmpty()) << test::labelsRenderingMarkup(page).join(u';').toStdString();
    EXPECT_TRUE(isShown(page, QStringLiteral("scmProductBarcodeCard")));
    EXPECT_EQ(find<QLabel>(page, QStringLiteral("scmProductBarcodeNumber"))->text(), QStringLiteral("4006381333931"));

    type(page, QStringLiteral("regular_price"), QStringLiteral("1200"));
    EXPECT_EQ(page->publishRequest().price, QStringLiteral("1200"));
    type(page, QStringLiteral("price"), QStringLiteral("1500.5"));
    EXPECT_EQ(page->publishRequest().price, QStringLiteral("1500.5"));
}

TEST_F(ScmProductFormTest, LoadedProductShowsItsVariantsAndPublishesThroughTheDialog)
{
    const QString publications = QStringLiteral("/api/v1/ecommerce/product-publications");
    gw.on("GET", "/api/v1/scm/products/p-1/variants",
          FakeReply::json(200, {{"data", Json::array({{{"id", "v-1"}, {"sku", "TEA-S"}, {"price_delta", 0}, {"is_active", true}}})}}));
    gw.on("GET", "/api/v1/scm/product-attributes", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", publications, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/ecommerce/merchant/storefronts", FakeReply::json(200, {{"data", Json::array({{{"id", "s-1"}, {"name", "Shop"}}})}}));
    gw.on("GET", "/api/v1/scm/warehouses", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/ecommerce/categories", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", publications, FakeReply::json(201, {{"data", {{"id", "pub-1"}}}}));
    ScmProductAddPage *page = openLoaded({{"id", "p-1"}, {"name", " Tea "}, {"price", "1,500"}, {"available_in_ecommerce", true}});

    VariantsPanel *variants = page->variantsPanel();
    ASSERT_TRUE(variants);
    ASSERT_TRUE(waitUntil([&] { return variants->variantCount() == 1 && !variants->isLoading(); }));
    EXPECT_EQ(variants->productId(), QStringLiteral("p-1"));
    EXPECT_FALSE(variants->isHidden());
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("scmProductVariantsNotSaved"))->isHidden());

    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingPublications(); }));
    auto *publish = find<QPushButton>(page, QStringLiteral("scmProductPublish"));
    ASSERT_FALSE(publish->isHidden());
    const qsizetype loadsBefore = gw.requests("GET", publications).size();
    publish->click();
    PublishToStorefrontDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<PublishToStorefrontDialog *>(w); d && d->isVisible())
                dialog = d;
        return dialog && !dialog->isLoading();
    }));
    dialog->findChild<QPushButton *>(QStringLiteral("publishSubmit"))->click();
    ASSERT_TRUE(waitUntil([&] { return gw.requests("GET", publications).size() > loadsBefore; }));
    const Json sent = gw.requests("POST", publications).last().json();
    EXPECT_EQ(json::text(sent, "product_id"), QStringLiteral("p-1"));
    EXPECT_EQ(json::text(sent, "title"), QStringLiteral("Tea"));
}

} // namespace
} // namespace vando::scm
