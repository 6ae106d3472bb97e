#include "vando_business/features/erp_scm/scm_pickers.h"

#include "test_support/src/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vando::scm {
namespace {

using test::waitUntil;

struct Picked {
    int calls = 0;
    std::optional<QString> last;
    PickerChanged callback()
    {
        return [this](std::optional<QString> id) {
            ++calls;
            last = std::move(id);
        };
    }
};

QList<Json> pickerUnits()
{
    return {
        Json{{"id", "u1"}, {"name", "Kilogram"}, {"abbreviation", "kg"}, {"category", "Weight"}},
        Json{{"id", "u2"}, {"name", "Gram"}, {"abbreviation", "g"}, {"category", "Weight"}},
        Json{{"id", "u3"}, {"name", "Litre"}, {"abbreviation", "l"}, {"category", "Volume"}},
        Json{{"id", "u4"}, {"name", "Bag of 50"}, {"abbreviation", "BAG"}, {"category", "KG packs"}},
    };
}

QList<Json> pickerProducts()
{
    return {
        Json{{"id", 1}, {"name", "Cement 50kg"}, {"sku", "CEM-50"}, {"barcode", "6001234567890"}, {"buy_price", "1200.5"}},
        // The name holds the first product's digits, so a fuzzy match would offer it first.
        Json{{"id", 2}, {"name", "Label 6001234567890"}, {"sku", "LBL-1"}},
        Json{{"id", 3}, {"name", "Sand"}, {"barcode", "5000000000001"}, {"buy_price", 30000}},
    };
}

QList<Json> manyProducts(int count)
{
    QList<Json> out;
    for (int i = 1; i <= count; ++i)
        out.append(Json{{"id", QString::number(i)}, {"name", QStringLiteral("Item %1").arg(i)}, {"sku", QStringLiteral("S%1").arg(i)}});
    return out;
}

QStringList idsOf(const QList<Json> &records)
{
    QStringList ids;
    for (const Json &r : records)
        ids.append(json::textForm(r["id"]).value_or(QString()));
    return ids;
}

class ScmPickersTest : public ::testing::Test {
public:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(700, 500);
        layout = new QVBoxLayout(window.get());
    }
    template <typename P>
    P *make(QList<Json> records, std::optional<QString> selected = std::nullopt)
    {
        auto *picker = new P(std::move(records), std::move(selected), picked.callback());
        layout->addWidget(picker);
        window->show();
        return picker;
    }
    static void type(ScmRecordPicker *picker, const QString &text)
    {
        picker->lineEdit()->setFocus();
        picker->lineEdit()->selectAll();
        QTest::keyClick(picker->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(picker->lineEdit(), text);
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
    Picked picked;
};

TEST_F(ScmPickersTest, EachKindOffersTheRecordsItsRuleMatches)
{
    const struct {
        const char *name;
        std::function<ScmRecordPicker *(ScmPickersTest &)> make;
        QString query;
        QStringList ids;
    } cases[] = {
        // Name, abbreviation or category, any letter case, spaces trimmed.
        {"units by kg", [](ScmPickersTest &t) { return t.make<UomSearchField>(pickerUnits()); }, "  KG ", {"u1", "u4"}},
        {"units by category", [](ScmPickersTest &t) { return t.make<UomSearchField>(pickerUnits()); }, "weight", {"u1", "u2"}},
        {"categories by name only", [](ScmPickersTest &t) { return t.make<CategorySearchField>(pickerUnits()); }, "kg", {}},
        {"stock product by sku", [](ScmPickersTest &t) { return t.make<StockProductSearch>(pickerProducts()); }, "cem-50", {"1"}},
        {"order line by a hidden barcode", [](ScmPickersTest &t) { return t.make<ProductPickerField>(pickerProducts()); }, "5000000000001", {"3"}},
        {"requisition line by barcode", [](ScmPickersTest &t) { return t.make<RequisitionProductPicker>(pickerProducts()); }, "600123", {"1", "2"}},
        {"no match", [](ScmPickersTest &t) { return t.make<ProductPickerField>(pickerProducts()); }, "zzz", {}},
    };
    for (const auto &c : cases) {
        ScmRecordPicker *picker = c.make(*this);
        type(picker, c.query);
        EXPECT_EQ(idsOf(picker->options()), c.ids) << c.name;
        EXPECT_EQ(picker->text(), c.query) << c.name;
        delete picker;
    }
}

TEST_F(ScmPickersTest, LinePickersOfferFiftyRowsAndTheStockPickerAll)
{
    const struct {
        std::function<ScmRecordPicker *(ScmPickersTest &)> make;
        qsizetype offered;
    } cases[] = {
        {[](ScmPickersTest &t) { return t.make<ProductPickerField>(manyProducts(120)); }, 50},
        {[](ScmPickersTest &t) { return t.make<RequisitionProductPicker>(manyProducts(120)); }, 50},
        {[](ScmPickersTest &t) { return t.make<StockProductSearch>(manyProducts(120)); }, 120},
    };
    for (const auto &c : cases) {
        ScmRecordPicker *picker = c.make(*this);
        type(picker, "a");
        QTest::keyClick(picker->lineEdit(), Qt::Key_Backspace);
        ASSERT_TRUE(waitUntil([&] { return picker->isListOpen(); }));
        EXPECT_EQ(picker->options().size(), c.offered);
        EXPECT_EQ(picker->optionList()->count(), c.offered);
        delete picker;
    }
}

TEST_F(ScmPickersTest, RequisitionPickerDropsTheChoiceWhenTheTextIsEditedAway)
{
    auto *picker = make<RequisitionProductPicker>(pickerProducts());
    EXPECT_EQ(picker->validationError(), QStringLiteral("Required"));
    type(picker, "sand");
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(picked.last, QStringLiteral("3"));
    EXPECT_EQ(picker->text(), QStringLiteral("Sand"));
    EXPECT_FALSE(picker->validationError());
    EXPECT_TRUE(picker->showsClearButton());

    QTest::keyClick(picker->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(picked.calls, 2);
    EXPECT_EQ(picked.last, std::nullopt);
    EXPECT_EQ(picker->validationError(), QStringLiteral("Required"));
    EXPECT_FALSE(picker->showsClearButton());
}

TEST_F(ScmPickersTest, OtherPickersKeepTheChoiceWhateverIsTyped)
{
    auto *picker = make<UomSearchField>(pickerUnits(), QStringLiteral("u3"));
    EXPECT_EQ(picker->text(), QStringLiteral("Litre (l)"));
    EXPECT_EQ(picker->rememberedId(), QStringLiteral("u3"));
    type(picker, "gr");
    EXPECT_EQ(picked.calls, 0);
    EXPECT_EQ(picker->rememberedId(), QStringLiteral("u3"));

    picker->findChild<QToolButton *>("pickerClear")->click();
    EXPECT_EQ(picked.calls, 1);
    EXPECT_EQ(picked.last, std::nullopt);
    EXPECT_TRUE(picker->text().isEmpty());
    EXPECT_FALSE(picker->showsClearButton());
}

TEST_F(ScmPickersTest, CategoryFieldOpenedWithACategoryShowsItsNameWithASearchIcon)
{
    auto *picker = make<CategorySearchField>(
        {Json{{"id", "c1"}, {"name", "Tools"}}, Json{{"id", "c2"}, {"name", "Paint"}}}, QStringLiteral("c2"));
    EXPECT_EQ(picker->text(), QStringLiteral("Paint"));
    EXPECT_FALSE(picker->showsClearButton());
    EXPECT_TRUE(picker->findChild<QLabel *>("pickerSearchIcon")->isVisible());
    type(picker, "to");
    ASSERT_TRUE(waitUntil([&] { return picker->isListOpen(); }));
    picker->optionList()->itemClicked(picker->optionList()->item(0));
    EXPECT_EQ(picked.last, QStringLiteral("c1"));
    EXPECT_TRUE(picker->showsClearButton());
    EXPECT_FALSE(picker->findChild<QLabel *>("pickerSearchIcon")->isVisible());
}

TEST_F(ScmPickersTest, ProductWithoutSkuShowsItsNameAloneInEveryProductPicker)
{
    const QList<Json> records{Json{{"id", "p"}, {"name", "Sand"}}};
    const std::function<ScmRecordPicker *(ScmPickersTest &)> makers[] = {
        [&](ScmPickersTest &t) { return t.make<StockProductSearch>(records); },
        [&](ScmPickersTest &t) { return t.make<ProductPickerField>(records); },
        [&](ScmPickersTest &t) { return t.make<RequisitionProductPicker>(records); },
    };
    for (const auto &maker : makers) {
        ScmRecordPicker *picker = maker(*this);
        EXPECT_EQ(picker->label(records.first()), QStringLiteral("Sand"));
        type(picker, "s");
        ASSERT_TRUE(waitUntil([&] { return picker->isListOpen(); }));
        QWidget *row = picker->optionList()->itemWidget(picker->optionList()->item(0));
        EXPECT_EQ(row->findChild<QLabel *>("pickerOptionSubtitle"), nullptr);
        delete picker;
    }
}

TEST_F(ScmPickersTest, OrderLinePickerFollowsTheOwnersChoiceAndShowsTheBuyPrice)
{
    ProductPickerField *picker = nullptr;
    picker = new ProductPickerField(pickerProducts(), std::nullopt, [&](std::optional<QString> id) {
        ++picked.calls;
        picked.last = id;
        picker->setSelectedId(id);
    });
    layout->addWidget(picker);
    window->show();
    EXPECT_EQ(picker->validationError(), QStringLiteral("Required"));
    type(picker, "cem");
    ASSERT_TRUE(waitUntil([&] { return picker->isListOpen(); }));
    QWidget *row = picker->optionList()->itemWidget(picker->optionList()->item(0));
    EXPECT_EQ(row->findChild<QLabel *>("pickerOptionTitle")->text(), QStringLiteral("Cement 50kg"));
    EXPECT_EQ(row->findChild<QLabel *>("pickerOptionSubtitle")->text(), QStringLiteral("SKU: CEM-50"));
    EXPECT_EQ(row->findChild<QLabel *>("pickerOptionTrailing")->text(), QStringLiteral("1,200.50"));

    picker->chooseOption(0);
    EXPECT_EQ(picker->text(), QStringLiteral("Cement 50kg  ·  CEM-50"));
    EXPECT_FALSE(picker->validationError());
    // The owner choosing another product elsewhere replaces the text.
    picker->setSelectedId(QStringLiteral("3"));
    EXPECT_EQ(picker->text(), QStringLiteral("Sand"));
}

TEST_F(ScmPickersTest, ScannedCodeAndEnterPicksTheProductWithThatExactCode)
{
    const struct {
        const char *scanned;
        std::optional<QString> id;
    } cases[] = {
        {"6001234567890", QStringLiteral("1")}, // the fuzzy first match would be the label product
        {"LBL-1", QStringLiteral("2")},
        {"5000000000001", QStringLiteral("3")},
    };
    for (const auto &c : cases) {
        auto *picker = make<ProductPickerField>(pickerProducts());
        type(picker, QString::fromLatin1(c.scanned));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(picked.last, c.id) << c.scanned;
        delete picker;
    }
}

TEST_F(ScmPickersTest, ShowsItsEnglishTextsAndKeepsServerTextPlain)
{
    auto *picker = make<ProductPickerField>({Json{{"id", "x"}, {"name", "<b>Bold</b>"}}});
    EXPECT_EQ(picker->findChild<QLabel *>("pickerCaption")->text(), QStringLiteral("Product *"));
    EXPECT_EQ(picker->lineEdit()->placeholderText(), QStringLiteral("Search by name, SKU, or barcode"));
    type(picker, "bold");
    ASSERT_TRUE(waitUntil([&] { return picker->isListOpen(); }));
    auto *title = picker->optionList()->itemWidget(picker->optionList()->item(0))->findChild<QLabel *>("pickerOptionTitle");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Bold</b>"));
}

} // namespace
} // namespace vando::scm
