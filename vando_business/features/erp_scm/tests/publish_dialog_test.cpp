#include "vando_business/features/erp_scm/tests/scm_var_fixture.h"

#include "vando_business/features/erp_scm/publish_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace vando::scm::vartest {
namespace {

const QString kStorefronts = QStringLiteral("/api/v1/ecommerce/merchant/storefronts");
const QString kWarehouses = QStringLiteral("/api/v1/scm/warehouses");
const QString kCategories = QStringLiteral("/api/v1/ecommerce/categories");
const QString kPublications = QStringLiteral("/api/v1/ecommerce/product-publications");

class PublishDialogTest : public ScmVarTest {
protected:
    void SetUp() override
    {
        ScmVarTest::SetUp();
        gw.on("GET", kStorefronts,
              FakeReply::json(200, {{"data", Json::array({{{"id", 1}, {"name", "Shop One"}}, {{"id", "s2"}}, "junk"})}}));
        gw.on("GET", kWarehouses, FakeReply::json(200, {{"data", Json::array({{{"id", "scm-wh-1"}, {"name", "Main Warehouse"}}})}}));
        // Each storefront's own categories.
        gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.path != QStringLiteral("/api/v1/ecommerce/categories"))
                return std::nullopt;
            const QString storefront = r.query.queryItemValue(QStringLiteral("storefront_id"));
            if (storefront == QStringLiteral("1"))
                return FakeReply::json(200, {{"data", Json::array({{{"id", "c1"}, {"name", "Food"}}, {{"id", "c2"}, {"name", "Drinks"}}})}});
            return FakeReply::json(200, {{"data", Json::array({{{"id", "c2"}, {"name", "Drinks"}}})}});
        });
    }
    PublishToStorefrontDialog *open(QList<Json> publications = {}, QString price = QStringLiteral("1500"))
    {
        host.show();
        auto *dialog = new PublishToStorefrontDialog(
            {.productId = "p-1", .title = "Tea", .shortDescription = "Black tea", .initialPrice = price, .publications = publications}, &host);
        dialog->open();
        EXPECT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
        return dialog;
    }
    static QPushButton *submitButton(QDialog *d) { return d->findChild<QPushButton *>(QStringLiteral("publishSubmit")); }
    static void setText(QDialog *d, const char *name, const QString &text) { d->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text); }
    Json submitAndRead(PublishToStorefrontDialog *dialog)
    {
        const int before = gw.count("POST", kPublications);
        submitButton(dialog)->click();
        EXPECT_TRUE(waitUntil([&] { return gw.count("POST", kPublications) == before + 1; }));
        return gw.requests("POST", kPublications).last().json();
    }
};

TEST_F(PublishDialogTest, OpeningChoosesTheFirstStorefrontWithoutThisProduct)
{
    const struct {
        const char *name;
        QList<Json> publications;
        const char *chosen;
        bool notice;
        const char *button;
        const char *done;
    } cases[] = {
        {"unpublished", {}, "1", false, "Publish", "Product published to storefront"},
        {"on the first", {Json{{"storefront_id", 1}}}, "s2", false, "Publish", "Product published to storefront"},
        {"on both", {Json{{"storefront_id", "1"}}, Json{{"storefront_id", "s2"}}}, "1", true, "Update", "Publication updated"},
    };
    gw.on("POST", kPublications, FakeReply::json(202, {{"data", {{"id", "pub"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PublishToStorefrontDialog *dialog = open(c.publications);
        EXPECT_EQ(dialog->chosenStorefrontId(), c.chosen);
        EXPECT_EQ(dialog->findChild<QComboBox *>("publishStorefront")->currentText(), QString(c.chosen) == "1" ? "Shop One" : "(unnamed)");
        EXPECT_EQ(dialog->findChild<QLabel *>("publishAlreadyNotice")->isVisibleTo(dialog), c.notice);
        EXPECT_EQ(submitButton(dialog)->text(), c.button);
        EXPECT_EQ(dialog->findChild<QLineEdit *>("publishPrice")->text(), "1500");
        submitAndRead(dialog);
        EXPECT_TRUE(waitUntil([&] { return dialog->result() == QDialog::Accepted; }));
        EXPECT_EQ(snackText(), c.done);
        delete dialog;
    }
    EXPECT_EQ(gw.requests("GET", kCategories).first().query.queryItemValue("storefront_id"), "1");
}

TEST_F(PublishDialogTest, ThePayloadCarriesWhatWasChosenInOrder)
{
    PublishToStorefrontDialog *dialog = open();
    dialog->findChild<QCheckBox *>("publishCategory_c2")->setChecked(true);
    dialog->findChild<QCheckBox *>("publishCategory_c1")->setChecked(true);
    setText(dialog, "publishCurrency", QStringLiteral(" kes "));
    setText(dialog, "publishPrice", QStringLiteral(" 1500.5 "));
    dialog->findChild<QPushButton *>("publishVisibilityHidden")->click();
    auto *warehouse = dialog->findChild<QComboBox *>("publishWarehouse");
    EXPECT_EQ(warehouse->itemText(0), "— any —");
    gw.on("POST", kPublications, FakeReply::json(201, {{"data", {{"id", "pub"}}}}));
    Json body = submitAndRead(dialog);
    const QString publishedAt = QString::fromStdString(body["published_at"].get<std::string>());
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)").match(publishedAt).hasMatch()) << publishedAt.toStdString();
    body.erase("published_at");
    EXPECT_EQ(body.dump(), R"({"storefront_id":"1","product_id":"p-1","title":"Tea","short_description":"Black tea","price":1500.5,)"
                           R"("currency":"KES","visibility":"hidden","category_ids":["c2","c1"]})");
    delete dialog;

    dialog = open();
    warehouse = dialog->findChild<QComboBox *>("publishWarehouse");
    warehouse->setCurrentIndex(1);
    Q_EMIT warehouse->activated(1);
    body = submitAndRead(dialog);
    EXPECT_EQ(body["warehouse_id"], "scm-wh-1");
    EXPECT_EQ(body["visibility"], "published");
    EXPECT_FALSE(body.contains("category_ids"));
    delete dialog;
}

TEST_F(PublishDialogTest, BadPriceOrCurrencyIsRefusedBeforeSending)
{
    const struct {
        const char *price;
        const char *currency;
        bool priceError;
        bool currencyError;
    } cases[] = {
        {"", "KES", true, false},    {"-1", "KES", true, false},  {"1,500", "KES", true, false}, {"abc", "KES", true, false},
        {"10.123", "KES", true, false}, {"0", "KE", false, true},  {"0", "KESS", false, true},  {"0", "KES", false, false},
    };
    gw.on("POST", kPublications, FakeReply::json(201, {{"data", {{"id", "pub"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.price) + "/" + c.currency);
        PublishToStorefrontDialog *dialog = open({}, QString::fromLatin1(c.price));
        setText(dialog, "publishCurrency", QString::fromLatin1(c.currency));
        const int before = gw.count("POST", kPublications);
        submitButton(dialog)->click();
        const bool refused = c.priceError || c.currencyError;
        if (refused)
            pumpEvents(50);
        else
            ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kPublications) == before + 1; }));
        EXPECT_EQ(gw.count("POST", kPublications), before + (refused ? 0 : 1));
        auto *priceError = dialog->findChild<QLabel *>("publishPriceError");
        EXPECT_EQ(priceError->isVisibleTo(dialog), c.priceError);
        if (c.priceError)
            EXPECT_EQ(priceError->text(), "Enter a valid price");
        auto *currencyError = dialog->findChild<QLabel *>("publishCurrencyError");
        EXPECT_EQ(currencyError->isVisibleTo(dialog), c.currencyError);
        if (c.currencyError)
            EXPECT_EQ(currencyError->text(), "3-letter code");
        delete dialog;
    }
}

TEST_F(PublishDialogTest, SwitchingStorefrontUnticksCategoriesItDoesNotHave)
{
    PublishToStorefrontDialog *dialog = open();
    dialog->findChild<QCheckBox *>("publishCategory_c1")->setChecked(true);
    dialog->findChild<QCheckBox *>("publishCategory_c2")->setChecked(true);
    dialog->chooseStorefront(QStringLiteral("s2"));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kCategories) == 2 && !dialog->findChild<QCheckBox *>("publishCategory_c1"); }));
    gw.on("POST", kPublications, FakeReply::json(201, {{"data", {{"id", "pub"}}}}));
    const Json body = submitAndRead(dialog);
    EXPECT_EQ(body["storefront_id"], "s2");
    EXPECT_EQ(body["category_ids"].dump(), R"(["c2"])");
    delete dialog;
}

TEST_F(PublishDialogTest, RefusedOrFailedPublicationKeepsTheDialogOpen)
{
    PublishToStorefrontDialog *dialog = open();
    setText(dialog, "publishPrice", QStringLiteral("99"));
    gw.on("POST", kPublications, FakeReply::json(422, {{"message", "Price <i>too</i> low"}}));
    submitAndRead(dialog);
    auto *error = dialog->findChild<QLabel *>("publishError");
    ASSERT_TRUE(waitUntil([&] { return error->isVisibleTo(dialog) && !dialog->isSubmitting(); }));
    EXPECT_EQ(error->text(), "Price <i>too</i> low");
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("publishPrice")->text(), "99");
    EXPECT_TRUE(submitButton(dialog)->isEnabled());
    delete dialog;
}

TEST_F(PublishDialogTest, WithoutStorefrontsNothingCanBePublished)
{
    gw.reset();
    gw.on("GET", kStorefronts, FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", kWarehouses, FakeReply::json(200, {{"data", Json::array()}}));
    PublishToStorefrontDialog *dialog = open();
    EXPECT_TRUE(dialog->findChild<QLabel *>("publishNoStorefronts")->isVisibleTo(dialog));
    EXPECT_FALSE(submitButton(dialog)->isEnabled());
    EXPECT_EQ(gw.count("GET", kCategories), 0);
    delete dialog;
}

TEST_F(PublishDialogTest, TheCallerLearnsHowTheDialogClosed)
{
    host.show();
    const struct {
        const char *how;
        std::optional<bool> answer;
    } cases[] = {{"cancel", false}, {"escape", std::nullopt}, {"publish", true}};
    gw.on("POST", kPublications, FakeReply::json(201, {{"data", {{"id", "pub"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        std::optional<std::optional<bool>> result;
        auto run = [&]() -> QCoro::Task<> {
            PublishDialogInput input{.productId = "p-1", .initialPrice = "10"};
            result = co_await _openPublishDialog(&host, std::move(input));
        };
        auto task = run();
        auto *dialog = openDialog<PublishToStorefrontDialog>(QStringLiteral("publishDialog"));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
        if (QString(c.how) == "cancel")
            dialog->findChild<QPushButton *>("publishCancel")->click();
        else if (QString(c.how) == "escape")
            dialog->reject();
        else
            submitButton(dialog)->click();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.answer);
    }
}

} // namespace
} // namespace vando::scm::vartest
