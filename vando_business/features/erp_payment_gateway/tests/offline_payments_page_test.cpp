#include "gateway_money_fixture.h"

#include "vando_business/features/erp_payment_gateway/offline_payments_page.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>

namespace vando::gateway::moneytest {
namespace {

const QString kOfflineList = QStringLiteral("/api/v1/payment-gateway/c2b-transactions");
const QString kOfflineIntents = QStringLiteral("/api/v1/payment-gateway/payment-intents");

Json offlineRows()
{
    return Json::array({
        {{"id", "c/1"}, {"match_status", "unmatched"}, {"amount", 2500}, {"mpesa_receipt_number", "SBK1"}, {"msisdn", "254712000001"},
         {"first_name", "Amina"}, {"middle_name", "  "}, {"last_name", "Otieno"}, {"bill_ref_number", " inv-2026-0001 "},
         {"transacted_at", "2026-03-07T09:05:00"}},
        {{"id", "c2"}, {"amount", 700}, {"currency", "TZS"}, {"created_at", "2026-03-06 18:30:00"}, {"bill_ref_number", ""}},
        {{"id", "c3"}, {"match_status", "auto_matched"}, {"amount", "12000.00"}, {"transacted_at", "yesterday"}},
        {{"id", "c4"}, {"match_status", "disputed"}},
    });
}

class OfflinePaymentsPageTest : public GatewayMoneyTest {
protected:
    OfflinePaymentsPage *open(Json rows = offlineRows())
    {
        gw.on("GET", kOfflineList, FakeReply::json(200, {{"data", rows}}));
        auto *page = show<OfflinePaymentsPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    QDialog *attachDialog(OfflinePaymentsPage *page, int row)
    {
        child<QPushButton>(page, QStringLiteral("offlineAttach%1").arg(row))->click();
        return openDialog("attachIntentDialog");
    }
};

TEST_F(OfflinePaymentsPageTest, RowsShowAsTheServerSentThemAndChipsCountTheLoadedRows)
{
    OfflinePaymentsPage *page = open();
    EXPECT_EQ(labelText(page, "offlineName0"), "Amina Otieno");
    EXPECT_EQ(labelText(page, "offlineDate0"), "2026-03-07 09:05");
    EXPECT_EQ(labelText(page, "offlineAmount0"), "KES 2500");
    EXPECT_EQ(labelText(page, "offlinePhone1"), "—");
    EXPECT_EQ(labelText(page, "offlineAmount1"), "TZS 700");
    EXPECT_EQ(labelText(page, "offlineDate1"), "2026-03-06 18:30");
    EXPECT_EQ(labelText(page, "offlineBill1"), "Bill: —");
    EXPECT_EQ(labelText(page, "offlineDate2"), "yesterday");
    EXPECT_EQ(labelText(page, "offlineAmount2"), "KES 12000.00");
    EXPECT_EQ(labelText(page, "offlineDate3"), "—");
    EXPECT_EQ(labelText(page, "offlineAmount3"), "KES 0");
    // A missing status is unmatched for the pill and Attach, but not counted by the chip; any
    // other status shows the orange pill without Attach.
    const QStringList pills{labelText(page, "offlineStatus0"), labelText(page, "offlineStatus1"), labelText(page, "offlineStatus2"),
                            labelText(page, "offlineStatus3")};
    EXPECT_EQ(pills, (QStringList{"Unmatched", "Unmatched", "Auto", "Unmatched"}));
    EXPECT_TRUE(page->findChild<QPushButton *>("offlineAttach1"));
    EXPECT_FALSE(page->findChild<QPushButton *>("offlineAttach2"));
    EXPECT_FALSE(page->findChild<QPushButton *>("offlineAttach3"));
    EXPECT_EQ(page->chipCount(QString()), 4);
    EXPECT_EQ(page->chipCount("unmatched"), 1);
    EXPECT_EQ(page->chipCount("auto_matched"), 1);
    EXPECT_EQ(page->chipCount("manually_matched"), 0);

    gw.reset();
    gw.on("GET", kOfflineList, FakeReply::json(200, {{"data", Json::array({{{"id", "c/1"}, {"match_status", "unmatched"}}})}}));
    child<QPushButton>(page, "offlineChip_unmatched")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kOfflineList) == 1; }));
    EXPECT_EQ(gw.requests("GET", kOfflineList).first().query.queryItemValue("match_status"), "unmatched");
    EXPECT_EQ(page->chipCount(QString()), 1);
    EXPECT_EQ(page->chipCount("unmatched"), 1);
    EXPECT_EQ(page->chipCount("auto_matched"), 0);
    EXPECT_TRUE(child<QPushButton>(page, "offlineChip_unmatched")->isChecked());
}

TEST_F(OfflinePaymentsPageTest, AFailedLoadShowsWhyAndAnEmptyAnswerTheHelp)
{
    gw.on("GET", kOfflineList, FakeReply::json(500, {{"message", "db down"}}))
        .on("GET", kOfflineList, FakeReply::json(200, {{"data", nullptr}}));
    auto *page = show<OfflinePaymentsPage>();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(labelText(page, "offlineError"), "Request failed 500");
    EXPECT_TRUE(child<QWidget>(page, "offlineChips")->isVisible());
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kOfflineList) == 2; }));
    EXPECT_TRUE(child<QWidget>(page, "offlineEmpty")->isVisible());
    EXPECT_EQ(labelText(page, "offlineEmptyLine0"), "No offline payments yet");
}

TEST_F(OfflinePaymentsPageTest, AttachFindsTheIntentByReferenceOverEveryPageBeforeSending)
{
    const QString attachPath = kOfflineList + QStringLiteral("/c%2F1/attach-to-intent");
    const QString uuid = QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
    // The server's list of intents, a hundred to a page; the one wanted is on the second page.
    Json everyIntent = Json::array();
    for (int i = 0; i < 130; ++i)
        everyIntent.push_back({{"id", QStringLiteral("pi-%1").arg(i)}, {"reference", QStringLiteral("REF-%1").arg(i)}});
    everyIntent[117]["reference"] = "INV-2026-0001";
    everyIntent.push_back(nullptr);
    bool lookupFails = false;
    FakeReply attachReply = FakeReply::json(200, Json::object());
    gw.setHandler([&](const RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method == "POST" && request.path == attachPath)
            return attachReply;
        if (request.method != "GET" || request.path != kOfflineIntents)
            return std::nullopt;
        if (lookupFails)
            return FakeReply::json(503, Json::object());
        const int page = request.query.queryItemValue("page").toInt();
        const int limit = request.query.queryItemValue("limit").toInt();
        Json rows = Json::array();
        for (int i = (page - 1) * limit; i < std::min<int>(int(everyIntent.size()), page * limit); ++i)
            rows.push_back(everyIntent[size_t(i)]);
        return FakeReply::json(200, {{"data", rows}});
    });

    const struct {
        const char *name;
        QString typed;
        bool failLookup;
        FakeReply attachReply;
        QString error;    // empty: attached
        QString intentId; // what was sent
        int lookups;      // pages of intents asked for
    } cases[] = {
        {"identifier as typed", uuid, false, FakeReply::json(200, Json::object()), {}, uuid, 0},
        {"reference in other letter case", QStringLiteral("inv-2026-0001"), false, FakeReply::json(200, Json::object()), {}, "pi-117", 2},
        {"unknown reference", QStringLiteral("INV-404"), false, FakeReply::json(200, Json::object()),
         QStringLiteral("No payment intent found with reference \"INV-404\""), {}, 2},
        {"lookup refused", QStringLiteral("INV-2026-0001"), true, FakeReply::json(200, Json::object()), QStringLiteral("Request failed 503"), {},
         1},
        {"attach refused", uuid, false, FakeReply::json(409, {{"message", "This payment is already matched"}}),
         QStringLiteral("This payment is already matched"), uuid, 0},
    };
    OfflinePaymentsPage *page = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        lookupFails = c.failLookup;
        attachReply = c.attachReply;
        QPointer<QDialog> dialog = attachDialog(page, 0);
        ASSERT_TRUE(dialog);
        auto *intent = child<QLineEdit>(dialog, "attachIntentRef");
        EXPECT_EQ(intent->text(), "inv-2026-0001"); // the bill reference, trimmed
        intent->setText(c.typed);
        child<QPlainTextEdit>(dialog, "attachIntentNotes")->setPlainText(QStringLiteral("  wrong invoice number "));
        child<QPushButton>(dialog, "attachIntentSubmit")->click();
        if (c.error.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !dialogOpen("attachIntentDialog") && gw.count("GET", kOfflineList) == 1; }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return !dialog || labelText(dialog, "attachIntentErrorText") == c.error; }));
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(intent->text(), c.typed);
            EXPECT_TRUE(child<QPushButton>(dialog, "attachIntentSubmit")->isEnabled());
        }
        const QList<RecordedRequest> lookups = gw.requests("GET", kOfflineIntents);
        EXPECT_EQ(lookups.size(), c.lookups);
        for (int i = 0; i < lookups.size(); ++i) {
            EXPECT_EQ(lookups[i].query.queryItemValue("reference"), c.typed);
            EXPECT_EQ(lookups[i].query.queryItemValue("page"), QString::number(i + 1));
        }
        const QList<Json> sent = sentBodies("POST", attachPath);
        if (c.intentId.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty());
        } else {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent.first(), Json({{"intent_id", c.intentId.toStdString()}, {"notes", "wrong invoice number"}}));
        }
        if (dialog && dialogOpen("attachIntentDialog"))
            dialog->reject();
        EXPECT_TRUE(waitUntil([&] { return !dialogOpen("attachIntentDialog"); }));
    }
}

TEST_F(OfflinePaymentsPageTest, AttachWaitsForAnIntentAndCancelChangesNothing)
{
    OfflinePaymentsPage *page = open();
    QDialog *dialog = attachDialog(page, 1);
    ASSERT_TRUE(dialog);
    auto *intent = child<QLineEdit>(dialog, "attachIntentRef");
    auto *attach = child<QPushButton>(dialog, "attachIntentSubmit");
    EXPECT_TRUE(intent->text().isEmpty());
    EXPECT_FALSE(attach->isEnabled());
    intent->setText(QStringLiteral("   "));
    EXPECT_FALSE(attach->isEnabled());
    intent->setText(QStringLiteral("INV-1"));
    EXPECT_TRUE(attach->isEnabled());
    EXPECT_FALSE(child<QLabel>(dialog, "attachIntentBillRef")->isVisible());
    child<QPushButton>(dialog, "attachIntentCancel")->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogOpen("attachIntentDialog"); }));
    pumpEvents(30);
    EXPECT_EQ(gw.count("GET", kOfflineList), 1);
}

TEST(OfflinePaymentsFormat, DatesNamesAndIdentifiers)
{
    const QDateTime utc(QDate(2026, 3, 7), QTime(9, 5), Qt::UTC);
    const QDateTime local = utc.toLocalTime();
    const QString localText = local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const struct {
        const char *in;
        QString out;
    } dates[] = {
        {"", "—"},
        {"2026-03-07T09:05:00", "2026-03-07 09:05"},
        {"2026-03-07 09:05:59", "2026-03-07 09:05"},
        {"2026-03-07", "2026-03-07 00:00"},
        {"2026-03-07T09:05:00Z", localText},
        {"2026-03-07T12:05:00+03:00", localText},
        {"07/03/2026", "07/03/2026"},
    };
    for (const auto &d : dates)
        EXPECT_EQ(OfflinePaymentsPage::_fmtDate(QString::fromLatin1(d.in)), d.out) << d.in;

    const struct {
        Json row;
        const char *name;
    } names[] = {
        {{{"first_name", "Amina"}, {"middle_name", " "}, {"last_name", "Otieno"}}, "Amina Otieno"},
        {{{"first_name", " Amina"}, {"last_name", "Otieno "}}, " Amina Otieno "},
        {{{"middle_name", ""}}, "—"},
        {Json::object(), "—"},
    };
    for (const auto &n : names)
        EXPECT_EQ(OfflinePaymentsPage::_fmtName(n.row), QString::fromUtf8(n.name)) << n.row.dump();

    const struct {
        const char *text;
        bool uuid;
    } ids[] = {
        {"0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d", true},
        {"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", true},
        {"0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d", false},
        {"0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5", false},
        {" 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d", false},
        {"INV-2026-0001", false},
    };
    for (const auto &i : ids)
        EXPECT_EQ(OfflinePaymentsPage::_looksLikeUuid(QString::fromLatin1(i.text)), i.uuid) << i.text;
}

} // namespace
} // namespace vando::gateway::moneytest
