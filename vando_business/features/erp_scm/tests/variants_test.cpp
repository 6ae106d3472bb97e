#include "vando_business/features/erp_scm/tests/scm_var_fixture.h"

#include "vando_business/features/erp_scm/product_variants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace vando::scm::vartest {
namespace {

const QString kVariants = QStringLiteral("/api/v1/scm/products/p-1/variants");
const QString kAttributes = QStringLiteral("/api/v1/scm/product-attributes");

TEST(Ean13Test, CheckDigitsFollowTheStandardWeights)
{
    const struct {
        const char *digits;
        std::optional<int> check;
    } cases[] = {
        {"400638133393", 1}, // 4006381333931
        {"590123412345", 7}, // 5901234123457
        {"978014300723", 4}, // 9780143007234
        {"000000000000", 0},
        {"100000000009", 2}, // 1 + 3 × 9 = 28
        {"12345", std::nullopt},
        {"12345678901a", std::nullopt},
        {"1234567890123", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(ean13CheckDigit(QString::fromLatin1(c.digits)), c.check);
    }
    EXPECT_TRUE(isValidEan13(QStringLiteral("4006381333931")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("4006381333932")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("400638133393")));
}

TEST(Ean13Test, GeneratedBarcodesAreValidAndMayStartWithZero)
{
    bool leadingZero = false;
    QSet<QString> seen;
    for (int i = 0; i < 400; ++i) {
        const QString code = _generateBarcode();
        ASSERT_EQ(code.size(), 13) << code.toStdString();
        ASSERT_TRUE(isValidEan13(code)) << code.toStdString();
        leadingZero = leadingZero || code.startsWith(u'0');
        seen.insert(code);
    }
    EXPECT_TRUE(leadingZero);
    EXPECT_GT(seen.size(), 390);
}

class VariantsPageTest : public ScmVarTest {
protected:
    VariantsPanel *openPage(const Json &variants, const Json &attributes = Json::array(), const QString &productId = QStringLiteral("p-1"))
    {
        gw.on("GET", QStringLiteral("/api/v1/scm/products/*"), FakeReply::json(200, {{"data", variants}}));
        gw.on("GET", kAttributes, FakeReply::json(200, {{"data", attributes}}));
        QWidget *page = place(ProductVariantsPage::create(productId, &host));
        auto *panel = page->findChild<VariantsPanel *>();
        EXPECT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
        return panel;
    }
    // The table shows once the loaded rows are drawn; a slow machine draws after the load ends.
    static QTableWidget *table(QWidget *panel)
    {
        QTableWidget *found = nullptr;
        waitUntil([&] { return (found = shown<QTableWidget>(panel, QStringLiteral("variantsTable"))) != nullptr; });
        return found;
    }
    static QString cell(QTableWidget *t, int row, int col) { return t->item(row, col) ? t->item(row, col)->text() : QString(); }
};

TEST_F(VariantsPageTest, RowsShowSkuAttributesAdjustmentAndActiveAsReceived)
{
    const Json variants = Json::array({
        {{"id", "v1"}, {"sku", "TS-L-RED"}, {"price_delta", 12.5}, {"is_active", true},
         {"values", Json::array({{{"attribute_name", "Size"}, {"attribute_value", "L"}}, {{"attribute_name", "Colour"}, {"attribute_value", "Red"}}})}},
        {{"id", 2}, {"is_active", "true"}},
        {{"id", "v3"}, {"sku", "TS-S"}, {"price_delta", -3}, {"is_active", false}, {"values", Json::array()}},
    });
    VariantsPanel *panel = openPage(variants);
    QTableWidget *t = table(panel);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rowCount(), 3);
    ASSERT_EQ(t->columnCount(), 5);
    const struct {
        int row;
        const char *sku;
        const char *attributes;
        const char *delta;
        bool active;
    } rows[] = {
        {0, "TS-L-RED", "Size: L, Colour: Red", "12.5", true},
        {1, "—", "—", "0", false},
        {2, "TS-S", "—", "-3", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(cell(t, r.row, 0), QString::fromUtf8(r.sku));
        EXPECT_EQ(cell(t, r.row, 1), QString::fromUtf8(r.attributes));
        EXPECT_EQ(cell(t, r.row, 2), QString::fromUtf8(r.delta));
        EXPECT_EQ(t->cellWidget(r.row, 3)->objectName(), r.active ? "variantActiveYes" : "variantActiveNo");
        EXPECT_EQ(qobject_cast<QToolButton *>(t->cellWidget(r.row, 4))->toolTip(), "Delete");
    }
    EXPECT_EQ(gw.requests().at(gw.requests().size() - 1).path, kAttributes);
}

TEST_F(VariantsPageTest, EmptyRefusedAndFailedLoads)
{
    VariantsPanel *panel = openPage(Json::array());
    EXPECT_EQ(shown<QLabel>(panel, "variantsEmpty")->text(), "No variants yet. Click \"Add Variant\" to create one.");

    gw.reset();
    gw.on("GET", kVariants, FakeReply::json(500, {{"message", "boom"}}));
    gw.on("GET", kAttributes, FakeReply::json(200, {{"data", Json::array()}}));
    shown<QPushButton>(panel, "variantsRefresh")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kAttributes) == 1 && !panel->isLoading(); }));
    EXPECT_TRUE(shown<QLabel>(panel, "variantsEmpty"));

    gw.reset();
    gw.on("GET", kVariants, FakeReply::dropped());
    shown<QPushButton>(panel, "variantsRefresh")->click();
    ASSERT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    QLabel *error = shown<QLabel>(panel, "variantsError");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown<QPushButton>(panel, "variantsAdd")->isEnabled());
    EXPECT_TRUE(shown<QPushButton>(panel, "variantsRefresh")->isEnabled());
}

TEST_F(VariantsPageTest, IdsGoIntoPathsAsOneEncodedSegment)
{
    const Json variants = Json::array({{{"id", "v/1"}, {"sku", "A"}}});
    VariantsPanel *panel = openPage(variants, Json::array(), QStringLiteral("p 1/x"));
    EXPECT_EQ(gw.requests("GET", "/api/v1/scm/products/p%201%2Fx/variants").size(), 1);
    gw.on("DELETE", "/api/v1/scm/products/p%201%2Fx/variants/v%2F1", FakeReply::empty(204));
    qobject_cast<QToolButton *>(table(panel)->cellWidget(0, 4))->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", "/api/v1/scm/products/p%201%2Fx/variants/v%2F1") == 1; }));
    EXPECT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/scm/products/p%201%2Fx/variants") == 2 && !panel->isLoading(); }));
}

TEST_F(VariantsPageTest, RefusedDeleteShowsTheServerMessageAndKeepsTheList)
{
    VariantsPanel *panel = openPage(Json::array({{{"id", "v1"}, {"sku", "A"}}}));
    gw.on("DELETE", kVariants + "/v1", FakeReply::json(409, {{"message", "Variant has stock"}}));
    qobject_cast<QToolButton *>(table(panel)->cellWidget(0, 4))->click();
    EXPECT_TRUE(waitForSnack("Variant has stock"));
    EXPECT_EQ(gw.count("GET", kVariants), 1);
    EXPECT_EQ(panel->variantCount(), 1);
}

class AddVariantTest : public VariantsPageTest {
protected:
    QDialog *openAdd(VariantsPanel *panel)
    {
        shown<QPushButton>(panel, "variantsAdd")->click();
        return openDialog(QStringLiteral("addVariantDialog"));
    }
    static void type(QDialog *dialog, const char *name, const QString &text)
    {
        auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
        edit->setText(text);
    }
    static void choose(QDialog *dialog, const QString &attributeId, int index)
    {
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("variantValue_") + attributeId);
        combo->setCurrentIndex(index);
    }
    static void add(QDialog *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("variantAdd"))->click(); }
};

TEST_F(AddVariantTest, ValuesFollowTheAttributeOrderAndNoneLeavesAnAttributeOut)
{
    const Json attributes = Json::array({{{"id", 7}, {"name", "Size"}}, {{"id", "a2"}, {"name", "Colour"}}, {{"id", "a3"}, {"name", "Fit"}}});
    VariantsPanel *panel = openPage(Json::array(), attributes);
    gw.on("GET", kAttributes + "/7/values", FakeReply::json(200, {{"data", Json::array({{{"id", 70}, {"value", "S"}}, {{"id", 71}, {"value", "L"}}})}}));
    gw.on("GET", kAttributes + "/a2/values", FakeReply::json(200, Json::array({{{"id", "red"}, {"value", "Red"}}, "junk"})));
    gw.on("GET", kAttributes + "/a3/values", FakeReply::json(500, {{"message", "no"}}));
    QDialog *dialog = openAdd(panel);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QComboBox *>("variantValue_7")->count(), 3);
    EXPECT_EQ(dialog->findChild<QComboBox *>("variantValue_a2")->count(), 2);
    EXPECT_EQ(dialog->findChild<QComboBox *>("variantValue_a3")->count(), 1);
    EXPECT_EQ(dialog->findChild<QComboBox *>("variantValue_7")->itemText(0), "— none —");
    EXPECT_FALSE(dialog->findChild<QLineEdit *>("variantBarcode"));

    choose(dialog, "a2", 1);
    choose(dialog, "7", 2);
    choose(dialog, "a3", 0);
    gw.on("POST", kVariants, FakeReply::json(201, {{"data", {{"id", "new"}}}}));
    add(dialog);
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVariants) == 1; }));
    const Json body = gw.requests("POST", kVariants).first().json();
    EXPECT_EQ(body.dump(), R"({"sku":"","price_delta":0,"is_active":true,"values":[{"attribute_value_id":"71"},{"attribute_value_id":"red"}]})");
    EXPECT_TRUE(waitUntil([&] { return !dialogOpen("addVariantDialog") && gw.count("GET", kVariants) == 2; }));
}

TEST_F(AddVariantTest, PriceAdjustmentIsSentExactlyOrRefusedWhenUnreadable)
{
    VariantsPanel *panel = openPage(Json::array());
    const struct {
        const char *typed;
        const char *sent; // nullptr: refused, nothing sent
    } cases[] = {
        {"12.5", "12.5"}, {"-3", "-3"}, {"", "0"}, {"  ", "0"}, {"1,200", "1200"}, {"abc", nullptr}, {"12.5.1", nullptr}, {"1,20", nullptr},
    };
    gw.on("POST", kVariants, FakeReply::json(201, {{"data", {{"id", "new"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const int posts = gw.count("POST", kVariants);
        QDialog *dialog = openAdd(panel);
        ASSERT_TRUE(dialog);
        type(dialog, "variantSku", QStringLiteral("  SKU-1 "));
        type(dialog, "variantPriceDelta", QString::fromLatin1(c.typed));
        add(dialog);
        if (!c.sent) {
            pumpEvents(50);
            EXPECT_EQ(gw.count("POST", kVariants), posts);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->findChild<QLabel *>("variantPriceError")->isVisibleTo(dialog));
            EXPECT_EQ(dialog->findChild<QLineEdit *>("variantPriceDelta")->text(), QString::fromLatin1(c.typed));
            dialog->reject();
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVariants) == posts + 1; }));
        const Json body = gw.requests("POST", kVariants).last().json();
        EXPECT_EQ(body["price_delta"].dump(), c.sent);
        EXPECT_EQ(body["sku"], "SKU-1");
        ASSERT_TRUE(waitUntil([&] { return !dialogOpen("addVariantDialog") && !panel->isLoading(); }));
    }
}

TEST_F(AddVariantTest, AFailedSaveKeepsEverythingTypedForAnotherTry)
{
    const Json attributes = Json::array({{{"id", "a1"}, {"name", "Size"}}});
    VariantsPanel *panel = openPage(Json::array(), attributes);
    gw.on("GET", kAttributes + "/a1/values", FakeReply::json(200, Json::array({{{"id", "s"}, {"value", "S"}}})));
    QDialog *dialog = openAdd(panel);
    ASSERT_TRUE(dialog);
    type(dialog, "variantSku", QStringLiteral("TS-S"));
    type(dialog, "variantPriceDelta", QStringLiteral("40"));
    dialog->findChild<QCheckBox *>("variantActive")->setChecked(false);
    choose(dialog, "a1", 1);

    gw.on("POST", kVariants, FakeReply::json(422, {{"message", "SKU already used <b>x</b>"}}));
    gw.on("POST", kVariants, FakeReply::json(503, {{"message", "Try again later"}}));
    gw.on("POST", kVariants, FakeReply::json(201, {{"data", {{"id", "new"}}}}));
    const struct {
        bool closes;
        const char *error;
    } tries[] = {{false, "SKU already used <b>x</b>"}, {false, "Try again later"}, {true, nullptr}};
    int attempt = 0;
    for (const auto &t : tries) {
        SCOPED_TRACE(attempt);
        add(dialog);
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVariants) == attempt + 1; }));
        EXPECT_EQ(gw.requests("POST", kVariants).at(attempt).json().dump(),
                  R"({"sku":"TS-S","price_delta":40,"is_active":false,"values":[{"attribute_value_id":"s"}]})");
        ++attempt;
        if (t.closes) {
            EXPECT_TRUE(waitUntil([&] { return !dialogOpen("addVariantDialog"); }));
            EXPECT_TRUE(waitUntil([&] { return gw.count("GET", kVariants) == 2; }));
            break;
        }
        auto *error = dialog->findChild<QLabel *>("variantSaveError");
        ASSERT_TRUE(waitUntil([&] { return error->isVisibleTo(dialog) && dialog->findChild<QPushButton *>("variantAdd")->isEnabled(); }));
        EXPECT_EQ(error->textFormat(), Qt::PlainText);
        EXPECT_EQ(error->text(), t.error);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLineEdit *>("variantSku")->text(), "TS-S");
        EXPECT_EQ(gw.count("GET", kVariants), 1);
    }
}

TEST_F(VariantsPageTest, TheProductFormsListAddsBarcodes)
{
    gw.on("GET", kVariants, FakeReply::json(200, {{"data", Json::array({{{"id", "v1"}, {"sku", "A"}, {"barcode", "4006381333931"}}, {{"id", "v2"}}})}}));
    gw.on("GET", kAttributes, FakeReply::json(200, {{"data", Json::array()}}));
    auto *panel = new VariantsPanel(VariantsPlace::ProductForm);
    place(panel);
    EXPECT_EQ(gw.requests().size(), 0);
    panel->setProductId(QStringLiteral("p-1"));
    panel->_loadVariants();
    ASSERT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    QTableWidget *t = table(panel);
    ASSERT_EQ(t->columnCount(), 6);
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "BARCODE");
    EXPECT_EQ(qobject_cast<QToolButton *>(t->cellWidget(0, 1))->text(), "4006381333931");
    EXPECT_EQ(cell(t, 1, 1), "—");

    shown<QPushButton>(panel, "variantsAdd")->click();
    QDialog *dialog = openDialog(QStringLiteral("addVariantDialog"));
    ASSERT_TRUE(dialog);
    auto *barcode = dialog->findChild<QLineEdit *>("variantBarcode");
    ASSERT_TRUE(barcode);
    EXPECT_TRUE(isValidEan13(barcode->text()));
    barcode->setText(QStringLiteral(" 5901234123457 "));
    gw.on("POST", kVariants, FakeReply::json(201, {{"data", {{"id", "new"}}}}));
    dialog->findChild<QPushButton *>("variantAdd")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kVariants) == 1; }));
    EXPECT_EQ(gw.requests("POST", kVariants).first().json().dump(),
              R"({"sku":"","barcode":"5901234123457","price_delta":0,"is_active":true,"values":[]})");
}

} // namespace
} // namespace vando::scm::vartest
