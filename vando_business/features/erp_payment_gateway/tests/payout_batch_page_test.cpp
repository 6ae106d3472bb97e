#include "vando_core/tests/core_fixture.h"

#include "test_support/src/hostile_text.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_business/features/erp_payment_gateway/payout_batch_page.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/tabular/import_table.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace vando::gateway::batchtest {
namespace {

using test::FakeGateway;
using test::FakeReply;
using test::pumpEvents;
using test::RecordedRequest;
using test::waitUntil;

const QString kConnections = QStringLiteral("/api/v1/payment-gateway/provider-connections");
const QString kBatches = QStringLiteral("/api/v1/payment-gateway/payout-batches");
const QString kPayouts = QStringLiteral("/api/v1/payment-gateway/payouts");

Json batchConnection(const char *id, const char *code, const char *status = "active")
{
    return {{"id", id}, {"name", std::string("Channel ") + id}, {"provider_code", code}, {"status", status}, {"supports_disbursement", true}};
}

// n rows of valid M-PESA payouts R1..Rn, then the extra lines as written.
QByteArray batchCsv(int n, const QByteArray &extra = {})
{
    QByteArray bytes = "reference,amount,destination_type,destination_reference,notes\n";
    for (int i = 1; i <= n; ++i)
        bytes += "R" + QByteArray::number(i) + "," + QByteArray::number(100 * i) + ",mobile,2547000000" + QByteArray::number(10 + i) + ",\n";
    return bytes + extra;
}

QList<PickedFile> &batchChosen()
{
    static QList<PickedFile> files;
    return files;
}

QCoro::Task<std::optional<QList<PickedFile>>> batchAnswerPick(QWidget *, FilePickRequest)
{
    const std::optional<QList<PickedFile>> files = batchChosen();
    co_return files;
}

class PayoutBatchPageTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(1100, 800);
        snacks = VandoSnackHost::install(&host);
        FilePicker::setPicker(batchAnswerPick);
        gw.on("GET", kConnections, FakeReply::json(200, {{"data", Json::array({batchConnection("c1", "mpesa"), batchConnection("c2", "stripe", "inactive")})}}));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        pumpEvents(20);
        delete page;
        FilePicker::setPicker({});
        AppServices::clear();
        CoreTest::TearDown();
    }

    QWidget *open(const QString &id = {})
    {
        page = createPayoutBatchPage(id, &host);
        page->resize(1000, 800);
        host.show();
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !page->findChild<QWidget *>("payoutBatchChannelLoading")->isVisible(); }));
        return page;
    }
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        T *w = page->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    bool visible(const char *name) const
    {
        QWidget *w = page->findChild<QWidget *>(QLatin1String(name));
        return w && w->isVisible();
    }
    QString text(const char *name) const { return child<QLabel>(name)->text(); }
    void choose(int channel, const QString &currency)
    {
        auto *c = child<QComboBox>("payoutBatchChannel");
        c->setCurrentIndex(channel);
        Q_EMIT c->activated(channel);
        auto *k = child<QComboBox>("payoutBatchCurrency");
        const int index = k->findText(currency);
        k->setCurrentIndex(index);
        Q_EMIT k->activated(index);
    }
    void readFile(const QByteArray &bytes, const QString &name = QStringLiteral("batch.csv"))
    {
        PickedFile file;
        file.name = name;
        file.size = bytes.size();
        file.bytes = bytes;
        batchChosen() = {file};
        child<QPushButton>("payoutBatchChooseFile")->click();
        ASSERT_TRUE(waitUntil([&] { return visible("payoutBatchFile") && child<QLabel>("payoutBatchFile")->text().endsWith(name); }));
    }
    static bool confirm(const char *button = "confirmOk")
    {
        QDialog *dialog = nullptr;
        if (!waitUntil([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("confirmDialog") && d->isVisible())
                        dialog = d;
                return dialog != nullptr;
            }))
            return false;
        dialog->findChild<QAbstractButton *>(QLatin1String(button))->click();
        return true;
    }
    QStringList states() const
    {
        QStringList out;
        for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("payoutBatchRow")))
            if (!row->property("state").toString().isEmpty() && row->parent())
                out << row->property("state").toString();
        return out;
    }
    QStringList rowTexts(const char *name) const
    {
        QStringList out;
        for (QLabel *l : page->findChildren<QLabel *>(QLatin1String(name)))
            out << l->text();
        return out;
    }
    QList<RecordedRequest> posts(const QString &path) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : gw.requests())
            if (r.method == "POST" && r.path == path)
                out << r;
        return out;
    }
    bool idle() const { return child<QPushButton>("payoutBatchSubmit")->text().startsWith(QLatin1String("Submit ")); }

    FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
    QPointer<QWidget> page;
};

TEST_F(PayoutBatchPageTest, ChannelsOfferOnlyActiveOnesAndChooseFileWaitsForChannelAndCurrency)
{
    open();
    auto *channel = child<QComboBox>("payoutBatchChannel");
    ASSERT_EQ(channel->count(), 1);
    EXPECT_EQ(channel->itemText(0), QStringLiteral("Channel c1"));
    EXPECT_EQ(channel->currentIndex(), -1); // nothing chosen for the user
    EXPECT_EQ(child<QComboBox>("payoutBatchCurrency")->currentIndex(), -1);
    EXPECT_EQ(gw.requests().first().query.queryItemValue("supports_disbursement"), QStringLiteral("true"));
    auto *chooseFile = child<QPushButton>("payoutBatchChooseFile");
    EXPECT_FALSE(chooseFile->isEnabled());
    auto *c = child<QComboBox>("payoutBatchChannel");
    Q_EMIT c->activated(0);
    EXPECT_FALSE(chooseFile->isEnabled());
    choose(0, QStringLiteral("KES"));
    EXPECT_TRUE(chooseFile->isEnabled());
    EXPECT_FALSE(visible("payoutBatchConfigure"));
    EXPECT_FALSE(visible("payoutBatchNew"));
    EXPECT_EQ(child<QPushButton>("payoutBatchCsvTemplate")->isEnabled(), true);
}

TEST_F(PayoutBatchPageTest, LoadFailuresSayWhatFailedAndOfferRetry)
{
    struct Case {
        const char *name;
        FakeReply connections;
        FakeReply batch;
        QString batchId;
        QString message;
    };
    const QList<Case> cases{
        {"connections refused", FakeReply::json(500, {{"message", "x"}}), FakeReply::empty(404), {}, "Could not load payout channels (HTTP 500)."},
        {"connections unreachable", FakeReply::dropped(), FakeReply::empty(404), {}, "Could not load payout channels: "},
        {"batch refused", FakeReply::json(200, Json::array()), FakeReply::json(404, {{"message", "gone"}}), "b/1", "Could not load this payout batch."},
        {"batch without data", FakeReply::json(200, Json::array()), FakeReply::json(200, {{"data", Json::object()}}), "b1", "Could not load this payout batch."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kConnections, c.connections);
        gw.on("GET", kBatches + "/*", c.batch);
        open(c.batchId);
        ASSERT_TRUE(waitUntil([&] { return visible("payoutBatchMessage"); }));
        EXPECT_TRUE(text("payoutBatchMessage").startsWith(c.message)) << text("payoutBatchMessage").toStdString();
        EXPECT_FALSE(text("payoutBatchMessage").contains(QLatin1String("Exception")));
        EXPECT_TRUE(visible("payoutBatchReload"));
        EXPECT_FALSE(child<QComboBox>("payoutBatchChannel")->isEnabled());
        EXPECT_FALSE(child<QPushButton>("payoutBatchChooseFile")->isEnabled());
        if (!c.batchId.isEmpty()) {
            // The id goes into the path as one segment.
            EXPECT_EQ(gw.requests().last().path, kBatches + "/" + QString(c.batchId).replace("/", "%2F"));
            EXPECT_TRUE(visible("payoutBatchNew"));
        }
        // Retry loads again and a success clears the failure.
        gw.reset();
        gw.on("GET", kConnections, FakeReply::json(200, Json::array({batchConnection("c1", "mpesa")})));
        gw.on("GET", kBatches + "/*", FakeReply::json(200, {{"data", {{"id", "b1"}, {"payouts", Json::array()}, {"provider_connection_id", "c1"}, {"currency", "KES"}}}}));
        child<QPushButton>("payoutBatchReload")->click();
        EXPECT_TRUE(waitUntil([&] { return !visible("payoutBatchMessage"); }));
        delete page;
    }
}

TEST_F(PayoutBatchPageTest, ReviewCountsRowsAndTheManifestHoldsOnlyTheValidOnes)
{
    open();
    choose(0, QStringLiteral("KES"));
    // Rows 2, 4 and 6 valid; 3 and 5 not (a bad amount, a bank destination).
    readFile("reference,amount,destination_type,destination_reference,notes\n"
             "A,100,mobile,254700000001,first\nB,abc,mobile,254700000002,\nC,200,mobile,254700000003,\n"
             "D,300,bank,254700000004,\nE,400,mobile,254700000005,\n");
    EXPECT_EQ(text("payoutBatchSummary"), QStringLiteral("5 rows · Total: KES 700.00 · Ready: 3 · Invalid: 2 · Succeeded: 0 · Failed: 0 · Pending: 0"));
    EXPECT_EQ(child<QPushButton>("payoutBatchSubmit")->text(), QStringLiteral("Submit 3 payouts"));
    EXPECT_EQ(rowTexts("payoutBatchRowTitle").first(), QStringLiteral("Row 2 · A"));
    EXPECT_TRUE(rowTexts("payoutBatchRowError").contains(QStringLiteral("M-PESA payouts require a mobile destination.")));

    // Another currency makes every M-PESA row invalid.
    choose(0, QStringLiteral("USD"));
    EXPECT_EQ(child<QPushButton>("payoutBatchSubmit")->text(), QStringLiteral("Submit 0 payouts"));
    EXPECT_FALSE(child<QPushButton>("payoutBatchSubmit")->isEnabled());
    choose(0, QStringLiteral("KES"));

    gw.on("POST", kBatches, FakeReply::json(201, {{"data", {{"id", "batch-9"}}}}));
    gw.on("POST", kPayouts, FakeReply::json(201, {{"data", {{"id", "p"}, {"status", "processed"}}}}));
    child<QPushButton>("payoutBatchSubmit")->click();
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("confirmDialog") && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->findChild<QLabel *>("confirmText")->text(),
              QStringLiteral("This will send 3 valid payouts through Channel c1. 2 invalid rows will be skipped."));
    dialog->findChild<QAbstractButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return posts(kPayouts).size() == 3 && idle(); }));
    const QList<RecordedRequest> manifests = posts(kBatches);
    ASSERT_EQ(manifests.size(), 1);
    const Json manifest = manifests.first().json();
    EXPECT_EQ(manifest["expected_rows"], 3);
    EXPECT_EQ(manifest["row_references"], Json::array({"A", "C", "E"}));
    EXPECT_EQ(manifest["provider_connection_id"], "c1");
    EXPECT_EQ(manifest["currency"], "KES");
    EXPECT_TRUE(QString::fromStdString(manifest["batch_reference"].get<std::string>()).startsWith(QLatin1String("PB-")));
    QList<int> numbers;
    for (const RecordedRequest &r : posts(kPayouts)) {
        EXPECT_EQ(r.json()["batch_id"], "batch-9");
        numbers << r.json()["batch_row_number"].get<int>();
    }
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(visible("payoutBatchNew"));
    EXPECT_TRUE(child<QWidget>("payoutBatchChannel")->isEnabled() == false);
}

TEST_F(PayoutBatchPageTest, PayoutsGoFiveAtATimeAndTheNextGroupWaitsForAllFive)
{
    open();
    choose(0, QStringLiteral("KES"));
    readFile(batchCsv(7));
    gw.on("POST", kBatches, FakeReply::json(201, {{"data", {{"id", "b1"}}}}));
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    gw.setHandler([&](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "POST" && r.path == kPayouts) {
            arrivals << clock.elapsed();
            // The first group answers late: the second must not start before.
            return FakeReply::json(202, {{"data", {{"id", "p"}, {"status", "queued"}}}}).after(arrivals.size() <= 5 ? 300 : 0);
        }
        return std::nullopt;
    });
    child<QPushButton>("payoutBatchSubmit")->click();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitUntil([&] { return arrivals.size() == 7 && idle(); }, 5000));
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(arrivals[i] - arrivals[0], 250) << i;
    EXPECT_GE(arrivals[5] - arrivals[4], 250);
    EXPECT_EQ(states(), QStringList(7, QStringLiteral("Pending confirmation")));
}

TEST_F(PayoutBatchPageTest, OutcomesFollowTheAnswerStatus)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QString state;
        QString message;
        bool retryShown;
    };
    const QList<Case> cases{
        {"201 processed", FakeReply::json(201, {{"data", {{"id", "p1"}, {"status", "processed"}}}}), "Processed", "Provider confirmed payment.", false},
        {"200 processed with a message", FakeReply::json(200, {{"data", {{"status", "processed"}}}, {"message", "Sent"}}), "Processed", "Sent", false},
        {"202 processed still pending", FakeReply::json(202, {{"data", {{"id", "p1"}, {"status", "processed"}}}}), "Pending confirmation",
         "Payout submitted; provider confirmation is pending.", false},
        {"201 queued", FakeReply::json(201, {{"data", {{"id", "p1"}, {"status", "queued"}}}}), "Pending confirmation",
         "Payout submitted; provider confirmation is pending.", false},
        {"422", FakeReply::json(422, {{"message", "Invalid phone"}}), "Failed", "Invalid phone", false},
        {"409 without message", FakeReply::json(409, Json::object()), "Failed", "Payout was rejected.", false},
        {"503", FakeReply::json(503, Json::object()), "Outcome unknown", "Payout status could not be confirmed.", true},
        {"lost connection", FakeReply::dropped(), "Outcome unknown", "Outcome unknown. Retry only with this same reference. ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kConnections, FakeReply::json(200, Json::array({batchConnection("c1", "mpesa")})));
        gw.on("POST", kBatches, FakeReply::json(201, {{"data", {{"id", "b1"}}}}));
        gw.on("POST", kPayouts, c.reply);
        open();
        choose(0, QStringLiteral("KES"));
        readFile(batchCsv(1));
        child<QPushButton>("payoutBatchSubmit")->click();
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(waitUntil([&] { return states() != QStringList{"Ready"} && states() != QStringList{"Sending"} && idle(); }));
        EXPECT_EQ(states(), QStringList{c.state});
        ASSERT_EQ(rowTexts("payoutBatchRowMessage").size(), 1);
        EXPECT_TRUE(rowTexts("payoutBatchRowMessage").first().startsWith(c.message)) << rowTexts("payoutBatchRowMessage").first().toStdString();
        EXPECT_FALSE(rowTexts("payoutBatchRowMessage").first().contains(QLatin1String("Exception")));
        EXPECT_EQ(visible("payoutBatchRetry"), c.retryShown);
        delete page;
    }
}

TEST_F(PayoutBatchPageTest, RetryResendsOnlyUnknownOutcomesWithTheirReferencesAndNoNewManifest)
{
    open();
    choose(0, QStringLiteral("KES"));
    readFile(batchCsv(3));
    gw.on("POST", kBatches, FakeReply::json(201, {{"data", {{"id", "b1"}}}}));
    gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "POST" && r.path == kPayouts && r.json()["reference"] != "R2")
            return FakeReply::json(503, Json::object());
        return std::nullopt;
    });
    gw.on("POST", kPayouts, FakeReply::json(201, {{"data", {{"status", "processed"}}}}));
    child<QPushButton>("payoutBatchSubmit")->click();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitUntil([&] { return posts(kPayouts).size() == 3 && idle(); }));
    auto *retry = child<QPushButton>("payoutBatchRetry");
    EXPECT_EQ(retry->text(), QStringLiteral("Retry unresolved (2)"));
    EXPECT_EQ(child<QPushButton>("payoutBatchSubmit")->text(), QStringLiteral("Submit 0 payouts"));

    gw.setHandler({});
    retry->click();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitUntil([&] { return posts(kPayouts).size() == 5 && idle(); }));
    const QList<RecordedRequest> sent = posts(kPayouts);
    EXPECT_EQ(sent[3].json()["reference"], "R1");
    EXPECT_EQ(sent[3].json()["batch_row_number"], 1);
    EXPECT_EQ(sent[4].json()["reference"], "R3");
    EXPECT_EQ(sent[4].json()["batch_row_number"], 3);
    EXPECT_EQ(sent[4].json()["batch_id"], "b1");
    EXPECT_EQ(posts(kBatches).size(), 1);
    EXPECT_EQ(states(), QStringList(3, QStringLiteral("Processed")));
    EXPECT_FALSE(visible("payoutBatchRetry"));
}

TEST_F(PayoutBatchPageTest, AManifestThatIsNotStoredSendsNothingAndTheNextAttemptKeepsItsReference)
{
    open();
    choose(0, QStringLiteral("KES"));
    readFile(batchCsv(2));
    gw.on("POST", kBatches, FakeReply::json(422, {{"message", "Batch reference already used"}}));
    gw.on("POST", kBatches, FakeReply::dropped());
    for (const char *expected : {"Batch reference already used", "Could not create payout batch: "}) {
        child<QPushButton>("payoutBatchSubmit")->click();
        ASSERT_TRUE(confirm());
        ASSERT_TRUE(waitUntil([&] { return visible("payoutBatchMessage") && text("payoutBatchMessage").startsWith(QLatin1String(expected)) && idle(); }));
        EXPECT_EQ(states(), QStringList(2, QStringLiteral("Ready")));
    }
    EXPECT_TRUE(posts(kPayouts).isEmpty());
    // Every attempt (the network layer may repeat one whose connection dropped) names one batch.
    const QList<RecordedRequest> manifests = posts(kBatches);
    ASSERT_GE(manifests.size(), 2);
    for (const RecordedRequest &m : manifests)
        EXPECT_EQ(m.json()["batch_reference"], manifests[0].json()["batch_reference"]);
    EXPECT_FALSE(visible("payoutBatchNew"));
}

TEST_F(PayoutBatchPageTest, ClosingThePageSendsNoFurtherGroup)
{
    open();
    choose(0, QStringLiteral("KES"));
    readFile(batchCsv(12));
    gw.on("POST", kBatches, FakeReply::json(201, {{"data", {{"id", "b1"}}}}));
    gw.on("POST", kPayouts, FakeReply::json(202, {{"data", {{"status", "queued"}}}}).after(200));
    child<QPushButton>("payoutBatchSubmit")->click();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitUntil([&] { return posts(kPayouts).size() == 5; }));
    delete page;
    pumpEvents(600);
    EXPECT_EQ(posts(kPayouts).size(), 5);
}

TEST_F(PayoutBatchPageTest, AStoredBatchResumesWithTheRowsNeverSentUnderTheManifestNumbers)
{
    Json payouts = Json::array();
    const char *statuses[] = {"processed", "failed", "processed", "processed", "failed", "processed"};
    for (int i = 1; i <= 6; ++i)
        payouts.push_back({{"id", "p" + std::to_string(i)}, {"status", statuses[i - 1]}, {"reference", "R" + std::to_string(i)}, {"amount", 100 * i},
                           {"destination_type", "mobile"}, {"destination_reference", "2547000000" + std::to_string(10 + i)}, {"batch_row_number", i},
                           {"notes", test::kHostileText.toStdString()}});
    Json refs = Json::array();
    for (int i = 1; i <= 10; ++i)
        refs.push_back("R" + std::to_string(i));
    gw.on("GET", kBatches + "/b7", FakeReply::json(200, {{"data", {{"id", "b7"}, {"batch_reference", "PB-1-a"}, {"expected_rows", 10}, {"row_references", refs},
                                                                  {"provider_connection_id", "c1"}, {"currency", "KES"}, {"payouts", payouts}}}}));
    open(QStringLiteral("b7"));
    ASSERT_TRUE(waitUntil([&] { return states().size() == 6; }));
    auto *header = page->findChild<QLabel *>();
    Q_UNUSED(header);
    const QStringList labels = [&] {
        QStringList all;
        for (QLabel *l : page->findChildren<QLabel *>())
            all << l->text();
        return all;
    }();
    EXPECT_TRUE(labels.contains(QStringLiteral("Batch PB-1-a")));
    EXPECT_TRUE(labels.contains(test::kHostileText));
    EXPECT_EQ(test::labelsRenderingMarkup(page), QStringList());
    EXPECT_TRUE(labels.contains(QStringLiteral("Partially submitted · 6 of 10 payout rows loaded")));
    EXPECT_FALSE(child<QComboBox>("payoutBatchChannel")->isEnabled());
    EXPECT_EQ(child<QComboBox>("payoutBatchChannel")->currentText(), QStringLiteral("Channel c1"));

    // Another order of the same references does not match the manifest.
    QByteArray reordered = "reference,amount,destination_type,destination_reference,notes\n";
    for (int i : {2, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        reordered += "R" + QByteArray::number(i) + "," + QByteArray::number(100 * i) + ",mobile,2547000000" + QByteArray::number(10 + i) + ",\n";
    readFile(reordered, QStringLiteral("other.csv"));
    EXPECT_EQ(text("payoutBatchMessage"),
              QStringLiteral("This file does not match the saved batch manifest. Start a new batch for a different file."));
    EXPECT_FALSE(child<QPushButton>("payoutBatchSubmit")->isEnabled());

    readFile(batchCsv(10), QStringLiteral("same.csv"));
    EXPECT_FALSE(visible("payoutBatchMessage"));
    auto *submit = child<QPushButton>("payoutBatchSubmit");
    EXPECT_EQ(submit->text(), QStringLiteral("Submit 4 payouts"));
    gw.on("POST", kPayouts, FakeReply::json(201, {{"data", {{"status", "processed"}}}}));
    submit->click();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitUntil([&] { return posts(kPayouts).size() == 4 && idle(); }));
    QList<int> numbers;
    for (const RecordedRequest &r : posts(kPayouts)) {
        numbers << r.json()["batch_row_number"].get<int>();
        EXPECT_EQ(r.json()["batch_id"], "b7");
    }
    EXPECT_EQ(numbers, (QList<int>{7, 8, 9, 10}));
    EXPECT_TRUE(posts(kBatches).isEmpty());

    // A change of theme reaches every widget in one pass: the rows are drawn again after it, in
    // the new colours, and nothing is made or dropped while it runs.
    VandoTheme::apply(VandoTheme::dark());
    ASSERT_TRUE(waitUntil([&] { return states().size() == 10; }));
    VandoTheme::apply(VandoTheme::light());
    ASSERT_TRUE(waitUntil([&] { return states().size() == 10; }));

    // "New batch" forgets the stored one and keeps the channel and currency.
    child<QPushButton>("payoutBatchNew")->click();
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(waitUntil([&] { return !visible("payoutBatchNew"); }));
    EXPECT_TRUE(states().isEmpty());
    EXPECT_EQ(child<QComboBox>("payoutBatchCurrency")->currentText(), QStringLiteral("KES"));
    EXPECT_TRUE(child<QComboBox>("payoutBatchChannel")->isEnabled());
}

TEST_F(PayoutBatchPageTest, CheckStatusAsksByTheEncodedIdAndHoldsTheOtherControls)
{
    Json payouts = Json::array({{{"id", "p/1"}, {"status", "queued"}, {"reference", "R1"}, {"amount", 100}, {"destination_type", "mobile"},
                                 {"destination_reference", "254700000011"}, {"batch_row_number", 1}},
                                {{"id", "p2"}, {"status", "processing"}, {"reference", "R2"}, {"amount", 200}, {"destination_type", "mobile"},
                                 {"destination_reference", "254700000012"}, {"batch_row_number", 2}}});
    gw.on("GET", kBatches + "/b1", FakeReply::json(200, {{"data", {{"id", "b1"}, {"expected_rows", 2}, {"provider_connection_id", "c1"}, {"currency", "KES"}, {"payouts", payouts}}}}));
    gw.on("POST", kPayouts + "/p%2F1/process", FakeReply::json(200, {{"payout", {{"status", "processed"}}}}).after(200));
    open(QStringLiteral("b1"));
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QPushButton *>("payoutBatchCheck").size() == 2; }));
    page->findChildren<QPushButton *>("payoutBatchCheck").first()->click();
    ASSERT_TRUE(waitUntil([&] { return states().contains(QStringLiteral("Checking")); }));
    for (QPushButton *b : page->findChildren<QPushButton *>("payoutBatchCheck"))
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(child<QPushButton>("payoutBatchNew")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("payoutBatchChooseFile")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("payoutBatchCsvTemplate")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("payoutBatchBack")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return states() == QStringList({"Processed", "Pending confirmation"}); }));
    EXPECT_EQ(rowTexts("payoutBatchRowMessage").first(), QStringLiteral("Payout status: processed"));
    EXPECT_TRUE(child<QPushButton>("payoutBatchNew")->isEnabled());
}

TEST_F(PayoutBatchPageTest, AFileThatCannotBeUsedSaysWhyAndClearsTheRows)
{
    open();
    choose(0, QStringLiteral("KES"));
    struct Case {
        const char *name;
        QString fileName;
        QByteArray bytes;
        qint64 size;
        QString message;
    };
    const QList<Case> cases{
        {"over 5 MB", "big.csv", batchCsv(1), 5 * 1024 * 1024 + 1, "Files must be 5 MB or smaller."},
        {"another format", "batch.xls", batchCsv(1), -1, "Choose a .csv or .xlsx file."},
        {"a column missing", "batch.csv", "reference,amount\nA,1", -1, "Missing columns: destination_type, destination_reference, notes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        readFile(batchCsv(2), QStringLiteral("good.csv"));
        ASSERT_EQ(states().size(), 2);
        PickedFile file;
        file.name = c.fileName;
        file.bytes = c.bytes;
        file.size = c.size < 0 ? c.bytes.size() : c.size;
        batchChosen() = {file};
        child<QPushButton>("payoutBatchChooseFile")->click();
        ASSERT_TRUE(waitUntil([&] { return visible("payoutBatchMessage"); }));
        EXPECT_EQ(text("payoutBatchMessage"), c.message);
        EXPECT_EQ(text("payoutBatchFile"), QStringLiteral("File: ") + c.fileName);
        EXPECT_TRUE(states().isEmpty());
        EXPECT_FALSE(visible("payoutBatchSubmit"));
    }
    // A good file again clears the message.
    readFile(batchCsv(2), QStringLiteral("again.csv"));
    EXPECT_EQ(states().size(), 2);
    EXPECT_FALSE(visible("payoutBatchMessage"));
}

TEST_F(PayoutBatchPageTest, TemplatesAreSavedUnderTheirNamesWithTheHeaderRow)
{
    open();
    for (const char *button : {"payoutBatchCsvTemplate", "payoutBatchXlsxTemplate"}) {
        SCOPED_TRACE(button);
        snacks->dismiss();
        child<QPushButton>(button)->click();
        ASSERT_TRUE(waitUntil([&] { return snacks->current() && snacks->current()->message().startsWith(QLatin1String("Template saved: ")); }));
        const QString path = snacks->current()->message().mid(QStringLiteral("Template saved: ").size());
        EXPECT_TRUE(path.endsWith(QLatin1String(button) == QLatin1String("payoutBatchCsvTemplate") ? "payout_batch_template.csv"
                                                                                                   : "payout_batch_template.xlsx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<QList<QStringList>> rows = readImportTable(file.readAll(), path);
        ASSERT_TRUE(rows);
        EXPECT_EQ(*rows, (QList<QStringList>{{"reference", "amount", "destination_type", "destination_reference", "notes"}}));
    }
}

TEST_F(PayoutBatchPageTest, TheRoutesReachTheBatchPagesBeforeThePayoutDetail)
{
    SignInSnapshot admin;
    admin.isServerConfigured = true;
    admin.isLoggedIn = true;
    admin.activeRole = QStringLiteral("admin");
    const RouteResolver resolver(appRouteTable());
    PageRegistry registry;
    registerPayoutBatchPages(registry);
    struct Case {
        const char *location;
        const char *key;
        const char *id;
    };
    for (const Case &c : {Case{"/payment-gateway/payouts/batch", "payment-gateway/PayoutBatchPage", ""},
                          Case{"/payment-gateway/payouts/batch/b%2F7", "payment-gateway/PayoutBatchPage", "b/7"},
                          Case{"/payment-gateway/payouts/batches", "payment-gateway/PayoutBatchHistoryPage", ""}}) {
        const Resolution r = resolver.resolve(QLatin1String(c.location), admin);
        ASSERT_TRUE(r.isPage()) << c.location;
        EXPECT_EQ(r.pageKey, QLatin1String(c.key));
        EXPECT_TRUE(registry.contains(r.pageKey));
        EXPECT_EQ(r.args.textOr(QStringLiteral("id")), QLatin1String(c.id));
    }
}

class PayoutBatchHistoryTest : public PayoutBatchPageTest {
protected:
    QWidget *openHistory()
    {
        page = createPayoutBatchHistoryPage(&host);
        page->resize(1000, 800);
        host.show();
        page->show();
        EXPECT_TRUE(waitUntil([&] { return !child<QWidget>("payoutBatchHistoryLoading")->isVisible(); }));
        return page;
    }
};

TEST_F(PayoutBatchHistoryTest, RowsEmptyAndErrorStates)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QStringList titles;
        QString error;
        bool empty;
    };
    const Json full = {{"id", "b1"}, {"batch_reference", "PB-1"}, {"currency", "KES"}, {"submitted_rows", 3}, {"expected_rows", 4},
                       {"processed_rows", 2}, {"failed_rows", 1}, {"pending_rows", 0}, {"created_at", "2026-12-01T10:00:00Z"}, {"status", "partially_failed"}};
    const QList<Case> cases{
        {"bare list", FakeReply::json(200, Json::array({full, 7, {{"id", "b2"}}})), {"PB-1", "Payout batch"}, {}, false},
        {"server text stays text", FakeReply::json(200, Json::array({{{"batch_reference", test::kHostileText.toStdString()}}})),
         {test::kHostileText}, {}, false},
        {"under data", FakeReply::json(200, {{"data", Json::array({full})}}), {"PB-1"}, {}, false},
        {"empty", FakeReply::json(200, Json::array()), {}, {}, true},
        {"refused", FakeReply::json(500, {{"message", "boom"}}), {}, "Could not load payout batch history (HTTP 500).", false},
        {"unreachable", FakeReply::dropped(), {}, "Could not load payout batch history: ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kBatches, c.reply);
        openHistory();
        ASSERT_TRUE(waitUntil([&] { return rowTexts("payoutBatchHistoryTitle").size() == c.titles.size() && visible("payoutBatchHistoryError") == !c.error.isEmpty(); }));
        EXPECT_EQ(rowTexts("payoutBatchHistoryTitle"), c.titles);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(text("payoutBatchHistoryError").startsWith(c.error));
        }
        EXPECT_EQ(visible("payoutBatchHistoryEmpty"), c.empty);
        EXPECT_EQ(test::labelsRenderingMarkup(page), QStringList());
        if (c.titles.size() == 2) {
            EXPECT_EQ(rowTexts("payoutBatchHistoryCounts"), QStringList({"KES · 3/4 rows", " · 0/0 rows"}));
            EXPECT_EQ(rowTexts("payoutBatchHistoryProgress"),
                      QStringList({"Succeeded: 2 · Failed: 1 · Pending: 0 · 2026-12-01T10:00:00Z", "Succeeded: 0 · Failed: 0 · Pending: 0 · "}));
            EXPECT_EQ(rowTexts("payoutBatchHistoryStatus"), QStringList({"partially_failed", "Unknown"}));
        }
        delete page;
    }
}

TEST_F(PayoutBatchHistoryTest, RefreshKeepsTheRowsOnAFailureAndARowOpensItsBatch)
{
    gw.on("GET", kBatches, FakeReply::json(200, Json::array({{{"id", "b/1"}, {"batch_reference", "PB-1"}}})));
    gw.on("GET", kBatches, FakeReply::dropped().after(200));
    openHistory();
    ASSERT_TRUE(waitUntil([&] { return rowTexts("payoutBatchHistoryTitle") == QStringList{"PB-1"}; }));
    auto *refresh = child<QToolButton>("payoutBatchHistoryRefresh");
    refresh->click();
    ASSERT_TRUE(waitUntil([&] { return !refresh->isEnabled(); }));
    EXPECT_EQ(rowTexts("payoutBatchHistoryTitle"), QStringList{"PB-1"});
    ASSERT_TRUE(waitUntil([&] { return visible("payoutBatchHistoryError"); }));
    EXPECT_EQ(rowTexts("payoutBatchHistoryTitle"), QStringList{"PB-1"});
    EXPECT_TRUE(refresh->isEnabled());

    page->findChild<QPushButton *>("payoutBatchHistoryRow")->click();
    EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/payment-gateway/payouts/batch/b%2F1"); }));
}

} // namespace
} // namespace vando::gateway::batchtest
