#include "vando_business/features/erp_accounting/tests/etims_test_fixture.h"

#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vando::accounting::etimstest {
namespace {

using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::runTask;
using vando::test::waitUntil;

const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kRed(0xD3, 0x2F, 0x2F);

TEST(EtimsDashboard, TheGridTakesColumnsAndTileHeightsFromItsWidth)
{
    const struct {
        int width;
        int columns;
        int height;
    } cases[] = {
        {599, 1, 136}, {600, 2, 184}, {800, 2, 246}, {801, 3, 162}, {1200, 3, 245}, {1201, 4, 182},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EtimsDashboardPage::columnsFor(c.width), c.columns) << c.width;
        EXPECT_EQ(EtimsDashboardPage::tileHeightFor(c.width), c.height) << c.width;
    }
}

TEST_F(EtimsPageTest, EachDashboardTileGoesToItsAreaInPlaceOfTheDashboard)
{
    auto *page = show(new EtimsDashboardPage(window.get()));
    const QList<QPushButton *> tiles = page->findChildren<QPushButton *>(QStringLiteral("etimsTile"));
    QStringList routes;
    for (QPushButton *tile : tiles)
        routes << tile->property("route").toString();
    EXPECT_EQ(routes, (QStringList{"/accounting/etims/credentials", "/accounting/etims/settings", "/accounting/etims/items",
                                   "/accounting/etims/customers", "/accounting/etims/invoices", "/accounting/etims/transmissions",
                                   "/accounting/etims/purchases"}));
    for (QPushButton *tile : tiles) {
        tile->click();
        EXPECT_EQ(router->location(), tile->property("route").toString());
        EXPECT_EQ(router->stack().size(), 1) << "a tile replaces the location, it does not stack a page";
    }
    // 1100 pixels less the page's margins: three columns of tiles 1.6 times as wide as tall.
    ASSERT_TRUE(waitUntil([&] { return tiles.first()->width() > 0; }));
    EXPECT_NEAR(double(tiles.first()->width()) / tiles.first()->height(), 1.6, 0.02);
    EXPECT_EQ(tiles.at(3)->y(), tiles.at(0)->y() + tiles.at(0)->height() + EtimsDashboardPage::kTileGap);
}

TEST_F(EtimsPageTest, TheDashboardAndItsButtonsFollowAChangeOfLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    auto *page = show(new EtimsDashboardPage(window.get()));
    auto *action = show(new EtimsActionPage(EtimsItemSyncPage::spec(QStringLiteral("i1")), window.get()));
    const struct {
        const char *tag;
        const char *tile;
        const char *subtitle;
        const char *button;
    } cases[] = {
        {"fr", "Identifiants", "Identifiants appareil KRA par agence", "Synchroniser maintenant"},
        {"sw", "Vitambulisho", "Vitambulisho vya kifaa cha KRA kwa tawi", "Sawazisha Sasa"},
        {"en", "Credentials", "Per-branch KRA device credentials", "Sync Now"},
    };
    // The first tile's texts as shown (the tiles of the previous language are hidden as they go).
    const auto shown = [page](const char *name) {
        for (ElidedLabel *label : page->findChildren<ElidedLabel *>(QLatin1String(name)))
            if (label->isVisible())
                return label->text();
        return QString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        runTask(locale.setLocale(QLatin1String(c.tag)));
        ASSERT_TRUE(waitUntil([&] { return shown("etimsTileTitle") == QLatin1String(c.tile); })) << shown("etimsTileTitle").toStdString();
        EXPECT_EQ(shown("etimsTileSubtitle"), c.subtitle);
        EXPECT_EQ(action->button()->text(), c.button);
    }
    AppServices::remove<LocaleController>();
}

// ---- the action button ----

class EtimsActionButtonTest : public EtimsPageTest {
protected:
    EtimsActionButton *button(std::function<void()> onDone = {})
    {
        return show(new EtimsActionButton({.label = {"Sync Now"},
                                           .icon = QStringLiteral("cloud_upload"),
                                           .path = QStringLiteral("/accounting/etims-items/i1/sync"),
                                           .successMessage = {"Item synced with KRA"},
                                           .onDone = std::move(onDone)},
                                          window.get()));
    }
    static constexpr const char *kPath = "/api/v1/accounting/etims-items/i1/sync";
};

TEST_F(EtimsActionButtonTest, EachOutcomeIsReportedAndOnlySuccessRunsTheFollowUp)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *shown;
        QColor colour;
        bool done;
    } cases[] = {
        {"success", FakeReply::json(200, {{"data", {{"id", "i1"}}}}), "Item synced with KRA", kGreen, true},
        {"refused", FakeReply::json(422, {{"message", "KRA refused the item class"}}), "KRA refused the item class", kRed, false},
        {"refused without a message", FakeReply::json(500, Json::object()), "Unknown error", kRed, false},
        {"no answer", FakeReply::dropped(), kUncertain, kRed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int done = 0;
        EtimsActionButton *b = button([&done] { ++done; });
        gw.on("POST", kPath, c.reply);
        const int sent = gw.count("POST", kPath);
        b->click();
        ASSERT_TRUE(waitUntil([&] { return !b->isBusy() && snackText() == c.shown; })) << snackText().toStdString();
        EXPECT_EQ(snackColour(), c.colour);
        EXPECT_EQ(done, c.done ? 1 : 0);
        // A dropped connection may be resent once by the network layer itself; an answered call
        // is sent once per press.
        if (!c.reply.drop) {
            EXPECT_EQ(gw.count("POST", kPath), sent + 1) << "one call per press, never retried by itself";
        }
        EXPECT_EQ(gw.requests("POST", kPath).last().json(), Json::object());
        EXPECT_TRUE(b->isEnabled());
        delete b;
    }
}

TEST_F(EtimsActionButtonTest, WhileBusyTheRingTakesTheIconsPlaceAndASecondPressSendsNothing)
{
    EtimsActionButton *b = button();
    gw.on("POST", kPath, FakeReply::json(200, Json::object()).after(400));
    auto *ring = b->findChild<VandoSpinner *>(QStringLiteral("etimsActionSpinner"));
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    b->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kPath) == 1; }));
    EXPECT_TRUE(b->isBusy());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(ring->isVisible());
    runTask(b->_run());
    ASSERT_TRUE(waitUntil([&] { return !b->isBusy(); }));
    EXPECT_EQ(gw.count("POST", kPath), 1);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(EtimsActionButtonTest, AnAnswerForAPageThatIsGoneShowsNothing)
{
    auto *page = show(new EtimsActionPage(EtimsTransmissionRetryPage::spec(QStringLiteral("t1")), window.get()));
    gw.on("POST", "/api/v1/accounting/etims-transmissions/t1/retry", FakeReply::json(200, Json::object()).after(300));
    page->button()->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/accounting/etims-transmissions/t1/retry") == 1; }));
    delete page;
    pumpEvents(500);
    EXPECT_EQ(snackText(), QString());
    EXPECT_EQ(router->location(), "/accounting/etims") << "the follow-up of a page that is gone does not run";
}

TEST(EtimsActionButtonLook, EveryAccentKeepsItsWhiteLabelReadable)
{
    for (QRgb accent : {0xFF5F63F2u, 0xFF3F51B5u, 0xFFFFC107u, 0xFF4CAF50u, 0xFF673AB7u, 0xFF009688u})
        EXPECT_GE(VandoTheme::contrast(QColor(Qt::white), EtimsActionButton::fillFor(QColor(accent))), 4.5) << QColor(accent).name().toStdString();
}

// ---- credentials ----

TEST_F(EtimsPageTest, EditOnTheCredentialListOpensTheCredentialPageWithItsEncodedId)
{
    gw.on("GET", "/api/v1/accounting/etims-credentials",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "c/1"}, {"name", "HQ"}, {"has_cmc_key", true}, {"is_default", false}}})}}));
    ErpListPage *page = list(EtimsCredentialsListPage::config());
    ASSERT_EQ(page->allRowCount(), 1);
    EXPECT_EQ(page->rowActions(0), (QStringList{"custom", "view", "delete"}));
    EXPECT_EQ(page->config().rowActionLabel.value_or(Tr3{}).en, "Edit");
    page->runRowAction(0, QStringLiteral("custom"));
    EXPECT_EQ(router->location(), "/accounting/etims/credentials/c%2F1");
    // The route table has no edit route for credentials: the page reached is the one with the form.
    const auto match = appRouteTable().match(QStringLiteral("/accounting/etims/credentials/c%2F1"));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(appRouteTable().at(match->index).page, "accounting/EtimsCredentialDetailPage");
}

TEST_F(EtimsPageTest, TheAddFormSendsTrimmedTextsNullChoicesAndBooleanToggles)
{
    gw.on("POST", "/api/v1/accounting/etims-credentials", FakeReply::json(201, {{"data", {{"id", "c9"}}}}));
    auto *form = show(new ErpFormPage(EtimsCredentialAddPage::config(), window.get()));
    runTask(form->submitAndWait());
    EXPECT_EQ(gw.count("POST", "/api/v1/accounting/etims-credentials"), 0);
    EXPECT_EQ(form->validationError("name").value_or(QString()), "Display Name is required");
    EXPECT_TRUE(form->validationError("bhf_id").has_value());

    form->editText("name", " HQ device ");
    form->editText("tin", "P051234567X");
    form->editText("bhf_id", "00");
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("POST", "/api/v1/accounting/etims-credentials"), 1);
    const Json sent = gw.requests("POST", "/api/v1/accounting/etims-credentials").first().json();
    const Json expected{{"name", "HQ device"}, {"tin", "P051234567X"}, {"bhf_id", "00"}, {"device_serial", ""}, {"cmc_key", ""},
                        {"mode", nullptr}, {"environment", nullptr}, {"base_url", ""}, {"is_active", false}, {"is_default", false}};
    EXPECT_EQ(sent, expected) << sent.dump();
}

class EtimsCredentialPageTest : public EtimsPageTest {
protected:
    static constexpr const char *kRecord = "/api/v1/accounting/etims-credentials/c%2F1";

    EtimsCredentialDetailPage *open()
    {
        gw.on("GET", kRecord,
              FakeReply::json(200, {{"data",
                                     {{"id", "c/1"}, {"name", "HQ"}, {"tin", "P051234567X"}, {"bhf_id", "00"}, {"device_serial", "KRACU01"},
                                      {"mode", "oscu"}, {"environment", "sandbox"}, {"base_url", nullptr}, {"last_init_at", "2026-12-01T09:30:00Z"},
                                      {"last_sync_at", nullptr}, {"last_error", "timeout"}, {"is_active", true}, {"is_default", false},
                                      {"has_cmc_key", true}}}}));
        auto *page = show(new EtimsCredentialDetailPage(QStringLiteral("c/1"), window.get()));
        EXPECT_TRUE(waitUntil([page] { return page->form() && !page->form()->isLoadingRecord(); }));
        return page;
    }
};

TEST_F(EtimsCredentialPageTest, UpdateSendsTheTwelveKeysAndInitialisingLeavesTheFormAlone)
{
    EtimsCredentialDetailPage *page = open();
    EXPECT_EQ(page->initButton()->config().path, "/accounting/etims-credentials/c%2F1/init");
    ErpFormPage *form = page->form();
    EXPECT_EQ(form->text("last_init_at"), "2026-12-01T09:30:00Z");
    form->editText("last_error", "");
    gw.on("PUT", kRecord, FakeReply::json(200, {{"data", {{"id", "c/1"}}}}));
    runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("PUT", kRecord), 1);
    const Json sent = gw.requests("PUT", kRecord).first().json();
    const Json expected{{"name", "HQ"}, {"tin", "P051234567X"}, {"bhf_id", "00"}, {"device_serial", "KRACU01"}, {"mode", "oscu"},
                        {"environment", "sandbox"}, {"base_url", ""}, {"last_init_at", "2026-12-01T09:30:00Z"}, {"last_sync_at", ""},
                        {"last_error", ""}, {"is_active", true}, {"is_default", false}};
    EXPECT_EQ(sent, expected) << sent.dump();

    gw.on("POST", QString(kRecord) + "/init", FakeReply::json(200, {{"message", "ok"}}));
    const int reads = gw.count("GET", kRecord);
    page->initButton()->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Device initialised; cmcKey stored"; })) << snackText().toStdString();
    EXPECT_EQ(gw.requests("POST", QString(kRecord) + "/init").first().json(), Json::object());
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", kRecord), reads) << "the form is not reloaded after initialising";
}

TEST_F(EtimsCredentialPageTest, TheNumberingDialogSendsAWholeNumberAndRefusesAnythingElse)
{
    const struct {
        const char *number;
        const char *evidence;
        std::optional<long long> sent; // none: refused in the dialog
    } cases[] = {
        {"0", "New branch confirmed by KRA", 0},
        {"  42  ", " KRA letter 17/2026 ", 42},
        {"-1", "proof", std::nullopt},
        {"12.5", "proof", std::nullopt},
        {"abc", "proof", std::nullopt},
        {"", "proof", std::nullopt},
        {"42", "   ", std::nullopt},
    };
    const QString path = QString(kRecord) + "/sequence";
    gw.on("POST", path, FakeReply::json(200, {{"message", "ok"}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        gw.clearRequests();
        auto *dialog = new _EtimsSequenceDialog(QStringLiteral("c/1"), window.get());
        dialog->open();
        dialog->lastInvoiceNoInput()->setText(QString::fromUtf8(c.number));
        dialog->evidenceInput()->setPlainText(QString::fromUtf8(c.evidence));
        runTask(dialog->_submit());
        if (c.sent) {
            ASSERT_EQ(gw.count("POST", path), 1);
            const Json body = gw.requests("POST", path).first().json();
            EXPECT_EQ(body, (Json{{"last_invoice_no", *c.sent}, {"evidence", QString::fromUtf8(c.evidence).trimmed().toStdString()}}));
            EXPECT_TRUE(body["last_invoice_no"].is_number_integer());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        } else {
            pumpEvents(20);
            EXPECT_EQ(gw.count("POST", path), 0);
            EXPECT_EQ(dialog->error().value_or(QString()), "Enter a nonnegative KRA invoice number and confirmation evidence.");
            EXPECT_TRUE(dialog->isVisible());
        }
        delete dialog;
    }
}

TEST_F(EtimsCredentialPageTest, ARefusedOrUnansweredConfirmationStaysOpenWithItsText)
{
    const struct {
        FakeReply reply;
        const char *error;
    } cases[] = {
        {FakeReply::json(409, {{"message", "Numbering cannot move backwards: KRA already holds invoice 41"}}),
         "Numbering cannot move backwards: KRA already holds invoice 41"},
        {FakeReply::dropped(),
         "Numbering confirmation could not be verified. We couldn't connect to the server. Check your connection and try again."},
    };
    const QString path = QString(kRecord) + "/sequence";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        gw.on("POST", path, c.reply);
        auto *dialog = new _EtimsSequenceDialog(QStringLiteral("c/1"), window.get());
        dialog->open();
        dialog->lastInvoiceNoInput()->setText(QStringLiteral("40"));
        dialog->evidenceInput()->setPlainText(QStringLiteral("KRA portal"));
        runTask(dialog->_submit());
        EXPECT_EQ(dialog->error().value_or(QString()), c.error);
        EXPECT_FALSE(dialog->isSaving());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->lastInvoiceNoInput()->text(), "40");
        EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("etimsSequenceConfirm"))->isEnabled());
        delete dialog;
    }
}

TEST_F(EtimsCredentialPageTest, CancellingTheNumberingDialogSendsNothing)
{
    EtimsCredentialDetailPage *page = open();
    std::optional<bool> confirmed;
    auto waiting = [&]() -> QCoro::Task<> { confirmed = co_await page->confirmNumbering(); };
    QCoro::Task<> task = waiting();
    QDialog *dialog = dialogNamed(EtimsCredentialDetailPage::kSequenceDialogName);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit *>(QStringLiteral("etimsSequenceLastInvoiceNo"))->setText(QStringLiteral("42"));
    dialog->findChild<QPushButton *>(QStringLiteral("etimsSequenceCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return confirmed.has_value(); }));
    EXPECT_FALSE(*confirmed);
    EXPECT_EQ(gw.count("POST", QString(kRecord) + "/sequence"), 0);
}

} // namespace
} // namespace vando::accounting::etimstest
