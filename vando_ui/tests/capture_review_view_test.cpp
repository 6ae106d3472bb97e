#include "capture_fixture.h"

#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/capture/capture_form_parts.h"
#include "vando_ui/src/capture/capture_review_view.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace vando::capturetest {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

class CaptureViewTest : public CaptureTest {
protected:
    std::unique_ptr<DocumentCaptureReviewView> open(const QString &id = QStringLiteral("c1"), int width = 1000)
    {
        DocumentCaptureReviewConfig config{
            .api = api,
            .captureId = id,
            .onConfirmed = [this](const DocumentCapture &c) { confirmed.append(c); },
            .onDiscarded = [this] { ++discarded; },
            .onNewVendor = [this]() -> QCoro::Task<> { ++newVendorCalls; co_return; },
            .pollInterval = 30ms,
        };
        auto view = std::make_unique<DocumentCaptureReviewView>(std::move(config));
        view->resize(width, 1200);
        view->show();
        return view;
    }

    std::unique_ptr<DocumentCaptureReviewView> openLoaded(const Json &capture, int width = 1000)
    {
        gw.on("GET", capturePath("/c1"), FakeReply::json(200, capture));
        auto view = open(QStringLiteral("c1"), width);
        EXPECT_TRUE(waitUntil([&] { return view->capture().has_value(); }));
        return view;
    }

    template <typename T = QWidget>
    static T *child(QWidget *view, const QString &name)
    {
        T *found = view->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static QLineEdit *edit(DocumentCaptureReviewView *view, const QString &key)
    {
        return view->field(key)->lineEdit();
    }

    static bool shown(DocumentCaptureReviewView *view, QWidget *w) { return w && w->isVisibleTo(view); }

    static Json reviewBill()
    {
        Json c = captureJson("c1", "review");
        c["vendor_id"] = "v1";
        c["vendor_match"] = "kra_pin";
        c["fields"] = {{"supplier_name", "Acme Supplies"}, {"supplier_kra_pin", "P051234567X"},
                       {"invoice_number", "INV-9"}, {"date", "2024-03-05"}, {"currency", "KES"},
                       {"subtotal", 1500}, {"vat_amount", 240}, {"total", 1740.25},
                       {"lines", {{{"description", "Paper"}, {"quantity", 2}, {"unit_price", 750},
                                   {"amount", 1500}, {"vat_rate", 16}}}}};
        return c;
    }

    QList<DocumentCapture> confirmed;
    int discarded = 0;
    int newVendorCalls = 0;
};

TEST_F(CaptureViewTest, PollsWhileReadingThenStopsAndFetchesTheChoices)
{
    gw.on("GET", capturePath("/c1"), FakeReply::json(200, captureJson("c1", "processing")));
    gw.on("GET", capturePath("/c1"), FakeReply::json(500, {{"message", "busy"}}));
    gw.on("GET", capturePath("/c1"), FakeReply::json(200, captureJson("c1", "processing")));
    gw.on("GET", capturePath("/c1"), FakeReply::json(200, reviewBill()));
    gw.on("GET", "/api/v1/accounting/vendors/", FakeReply::json(200, {{{"id", "v1"}, {"name", "Acme"}}}));
    auto view = open();

    ASSERT_TRUE(waitUntil([&] { return view->capture() && view->capture()->isProcessing(); }));
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureReviewForm")));
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureTryAgain")));
    EXPECT_TRUE(view->isPolling());
    // A failed poll is silent and the next one follows.
    ASSERT_TRUE(waitUntil([&] { return view->capture()->inReview(); }));
    EXPECT_EQ(gw.count("GET", capturePath("/c1")), 4);
    EXPECT_FALSE(view->isPolling());
    EXPECT_FALSE(view->actionError());
    ASSERT_TRUE(waitUntil([&] { return view->vendors().size() == 1; }));
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureReviewForm")));
    EXPECT_FALSE(edit(view.get(), "supplier_name")->isReadOnly());
    EXPECT_EQ(child<QComboBox>(view.get(), "captureVendorPicker")->currentText(), u"Acme");

    test::pumpEvents(150);
    EXPECT_EQ(gw.count("GET", capturePath("/c1")), 4);
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/vendors/"), 1);
}

TEST_F(CaptureViewTest, PollingEndsWithTheView)
{
    // Closed between two polls, and closed with a poll out whose answer then finds the view gone.
    // Either way the view is closed only once no request of its own can still be on its way to
    // the gateway, so that every request counted later would be a poll after the close.
    for (const bool pollOut : {false, true}) {
        SCOPED_TRACE(pollOut ? "a poll out" : "between polls");
        gw.reset();
        gw.on("GET", capturePath("/c1"), FakeReply::json(200, captureJson("c1", "processing")));
        if (pollOut)
            gw.on("GET", capturePath("/c1"), FakeReply::json(200, captureJson("c1", "processing")).after(300));
        auto view = open();
        auto *timer = view->findChild<QTimer *>("capturePollTimer");
        ASSERT_NE(timer, nullptr);
        if (pollOut) {
            // The first poll has reached the gateway, which holds its answer back.
            ASSERT_TRUE(waitUntil([&] { return gw.count("GET", capturePath("/c1")) == 2; }));
        } else {
            // A running timer means the last answer was handled and the next poll is not sent.
            ASSERT_TRUE(waitUntil([&] { return gw.count("GET", capturePath("/c1")) >= 3 && timer->isActive(); }));
        }
        EXPECT_EQ(timer->interval(), 30);
        view.reset();
        const int atClose = gw.count("GET", capturePath("/c1"));
        test::pumpEvents(200);
        EXPECT_LE(gw.count("GET", capturePath("/c1")), atClose + 1); // at most the one under way
        const int settled = gw.count("GET", capturePath("/c1"));
        test::pumpEvents(pollOut ? 350 : 150);
        EXPECT_EQ(gw.count("GET", capturePath("/c1")), settled);
        EXPECT_EQ(settled, atClose) << "no poll follows the close";
    }
}

TEST_F(CaptureViewTest, LoadFailureShowsTheMessageAndRetries)
{
    gw.on("GET", capturePath("/c1"), FakeReply::json(404, {{"message", "No such capture"}}));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->loadError().has_value(); }));
    EXPECT_EQ(child<QLabel>(view.get(), "captureLoadError")->text(), u"No such capture");

    gw.reset();
    gw.on("GET", capturePath("/c1"), FakeReply::dropped());
    QTest::mouseClick(child<QPushButton>(view.get(), "captureRetryLoad"), Qt::LeftButton);
    EXPECT_FALSE(view->loadError()); // the progress indicator shows again
    ASSERT_TRUE(waitUntil([&] { return view->loadError().has_value(); }));
    EXPECT_EQ(*view->loadError(), u"Could not load the capture.");

    gw.reset();
    gw.on("GET", capturePath("/c1"), FakeReply::json(200, reviewBill()));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureRetryLoad"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->capture().has_value(); }));
    EXPECT_EQ(edit(view.get(), "supplier_name")->text(), u"Acme Supplies");
    EXPECT_EQ(edit(view.get(), "total")->text(), u"1740.25");
    EXPECT_EQ(edit(view.get(), "subtotal")->text(), u"1500");
    EXPECT_EQ(edit(view.get(), "vat_amount")->text(), u"240");
}

TEST_F(CaptureViewTest, BillAndExpenseShowTheirOwnFields)
{
    auto bill = openLoaded(reviewBill());
    const auto visible = [](DocumentCaptureReviewView *v, const QString &key) {
        return v->field(key)->isVisibleTo(v);
    };
    EXPECT_TRUE(shown(bill.get(), child(bill.get(), "captureVendorPicker")));
    EXPECT_TRUE(visible(bill.get(), "purchase_order_number"));
    EXPECT_TRUE(visible(bill.get(), "due_date"));
    EXPECT_FALSE(visible(bill.get(), "payment_reference"));
    EXPECT_FALSE(shown(bill.get(), child(bill.get(), "captureCategory")));
    EXPECT_FALSE(shown(bill.get(), child(bill.get(), "captureEmployeePicker")));
    EXPECT_EQ(bill->field("supplier_name")->labelText(), u"Supplier name");
    EXPECT_EQ(bill->field("invoice_number")->labelText(), u"Invoice number");
    EXPECT_EQ(child<QPushButton>(bill.get(), "captureConfirm")->text(), u"Create draft bill");
    bill.reset();

    Json expense = captureJson("c1", "review", "expense");
    expense["fields"] = {{"category", "gifts"}, {"payment_method", "mpesa"}};
    gw.on("GET", "/api/v1/hrm/employees", FakeReply::json(200, {{{"id", "e1"}, {"full_name", "Amina Njeri"}}}));
    auto view = openLoaded(expense);
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureVendorPicker")));
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureEmployeePicker")));
    EXPECT_FALSE(visible(view.get(), "purchase_order_number"));
    EXPECT_FALSE(visible(view.get(), "due_date"));
    EXPECT_TRUE(visible(view.get(), "payment_reference"));
    EXPECT_EQ(view->field("supplier_name")->labelText(), u"Paid to");
    EXPECT_EQ(view->field("invoice_number")->labelText(), u"Receipt number");
    EXPECT_EQ(child<QPushButton>(view.get(), "captureConfirm")->text(), u"Create expense claim");
    // An unknown category shows nothing and is collected empty.
    EXPECT_EQ(child<QComboBox>(view.get(), "captureCategory")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(view.get(), "capturePaymentMethod")->currentText(), u"M-Pesa");
    EXPECT_TRUE(view->_collect().category.isEmpty());
    EXPECT_EQ(view->_collect().payment_method, u"mpesa");
    ASSERT_TRUE(waitUntil([&] { return view->employees().size() == 1; }));
    EXPECT_EQ(child<QLabel>(view.get(), "captureNoLines")->text(), u"No line items read.");
}

TEST_F(CaptureViewTest, CollectTrimsCapitalisesAndReadsNumbers)
{
    auto view = openLoaded(reviewBill());
    edit(view.get(), "supplier_name")->setText("  Acme Ltd ");
    edit(view.get(), "supplier_kra_pin")->setText(" p051234567x ");
    edit(view.get(), "currency")->setText(" usd");
    edit(view.get(), "subtotal")->setText("1,500.00 ");
    edit(view.get(), "vat_amount")->setText("");
    edit(view.get(), "total")->setText("abc");
    view->field("notes")->plainTextEdit()->setPlainText(" paid \n");

    const CaptureFields f = view->_collect();
    EXPECT_EQ(f.supplier_name, u"Acme Ltd");
    EXPECT_EQ(f.supplier_kra_pin, u"P051234567X");
    EXPECT_EQ(f.currency, u"USD");
    EXPECT_EQ(f.subtotal, 1500.0);
    EXPECT_EQ(f.vat_amount, std::nullopt);
    EXPECT_EQ(f.total, std::nullopt);
    EXPECT_EQ(f.notes, u"paid");
    EXPECT_EQ(f.date, u"2024-03-05");
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_EQ(f.lines[0], (CaptureLine{"Paper", 2.0, 750.0, 1500.0, 16.0}));
}

TEST_F(CaptureViewTest, ChecksShowAtTheirFieldsAndInThePanel)
{
    Json c = reviewBill();
    c["checks"] = {
        {{"level", "warning"}, {"field", "supplier_name"}, {"message", "Name differs"}},
        {{"level", "error"}, {"field", "supplier_name"}, {"message", "Supplier missing"}},
        {{"level", "warning"}, {"field", "invoice_number"}, {"message", "Number looks odd"}},
        {{"level", "info"}, {"field", "date"}, {"message", "Date read from the stamp"}},
        {{"level", "warning"}, {"field", ""}, {"message", "Blurry photo"}},
        {{"level", "warning"}, {"field", "lines"}, {"message", "Lines do not add up"}},
        {{"level", "error"}, {"message", "Duplicate of INV-9"}},
    };
    auto view = openLoaded(c);
    EXPECT_EQ(view->field("supplier_name")->message(), u"Supplier missing");
    EXPECT_TRUE(view->field("supplier_name")->messageIsError());
    EXPECT_EQ(view->field("invoice_number")->message(), u"Number looks odd");
    EXPECT_FALSE(view->field("invoice_number")->messageIsError());
    EXPECT_FALSE(view->field("date")->message()); // info shows only in the panel

    auto *summary = child<QLabel>(view.get(), "captureChecksSummary");
    EXPECT_EQ(summary->text(), u"2 problems to fix · 4 things to double-check");
    EXPECT_TRUE(summary->styleSheet().contains(captureColors::red.name()));
    QStringList rows;
    for (QLabel *row : child(view.get(), "captureChecksPanel")->findChildren<QLabel *>("captureCheckRow"))
        rows << row->text();
    EXPECT_EQ(rows, (QStringList{"Blurry photo", "Lines do not add up", "Duplicate of INV-9",
                                 "Date read from the stamp"}));
    EXPECT_EQ(child<QLabel>(view.get(), "captureLinesMessage")->text(), u"Lines do not add up");
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureLinesMessage")));
}

TEST_F(CaptureViewTest, ChecksSummaryCountsInEveryLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    Json c = reviewBill();
    c["checks"] = {{{"level", "error"}, {"message", "a"}}, {{"level", "warning"}, {"message", "b"}},
                   {{"level", "warning"}, {"message", "c"}}};
    auto view = openLoaded(c);
    edit(view.get(), "supplier_name")->setText("typed by the user");
    struct Case {
        const char *tag;
        const char *summary;
        const char *confirm;
        const char *label;
    } cases[] = {
        {"fr", "1 problème à corriger · 2 points à revérifier", "Créer un brouillon de facture", "Nom du fournisseur"},
        {"sw", "Tatizo 1 la kurekebisha · Mambo 2 ya kuhakiki", "Unda rasimu ya ankara", "Jina la msambazaji"},
        {"en", "1 problem to fix · 2 things to double-check", "Create draft bill", "Supplier name"},
    };
    for (const Case &k : cases) {
        runTask(locale.setLocale(k.tag));
        EXPECT_TRUE(waitUntil([&] {
            return child<QLabel>(view.get(), "captureChecksSummary")->text() == QString::fromUtf8(k.summary);
        })) << k.tag;
        EXPECT_EQ(child<QLabel>(view.get(), "captureChecksSummary")->text(), QString::fromUtf8(k.summary)) << k.tag;
        EXPECT_EQ(child<QPushButton>(view.get(), "captureConfirm")->text(), QString::fromUtf8(k.confirm));
        EXPECT_EQ(view->field("supplier_name")->labelText(), QString::fromUtf8(k.label));
        EXPECT_EQ(edit(view.get(), "supplier_name")->text(), u"typed by the user");
    }

    gw.on("GET", capturePath("/c2"), FakeReply::json(200, captureJson("c2", "review")));
    runTask(locale.setLocale("sw"));
    auto clean = open(QStringLiteral("c2"));
    ASSERT_TRUE(waitUntil([&] { return clean->capture().has_value(); }));
    EXPECT_EQ(child<QLabel>(clean.get(), "captureChecksSummary")->text(), u"Ukaguzi wote umepita.");
    EXPECT_EQ(child<QLabel>(clean.get(), "captureNoLines")->text(),
              u"Hakuna bidhaa — ankara itakuwa na mstari mmoja wa jumla ndogo.");
}

TEST_F(CaptureViewTest, ConfirmCallsTheHostOnlyOnceConfirmed)
{
    auto view = openLoaded(reviewBill());
    Json stillReview = reviewBill();
    stillReview["checks"] = {{{"level", "error"}, {"field", "total"}, {"message", "Total is off"}}};
    Json done = reviewBill();
    done["status"] = "confirmed";
    done["result_type"] = "vendor_bill";
    done["result_id"] = 77;
    gw.on("POST", capturePath("/c1/confirm"), FakeReply::json(200, stillReview));
    gw.on("POST", capturePath("/c1/confirm"), FakeReply::json(200, done));

    auto *button = child<QPushButton>(view.get(), "captureConfirm");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(view->isBusy());
    QTest::mouseClick(button, Qt::LeftButton); // a second press while it runs does nothing
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_TRUE(confirmed.isEmpty());
    EXPECT_EQ(view->field("total")->message(), u"Total is off");
    EXPECT_EQ(gw.count("POST", capturePath("/c1/confirm")), 1);
    // The vendor list asked for at the load may reach the gateway after the confirmation.
    const Json body = gw.requests("POST", capturePath("/c1/confirm")).value(0).json();
    EXPECT_EQ(body["vendor_id"], "v1");
    EXPECT_FALSE(body.contains("employee_id"));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return confirmed.size() == 1; }));
    EXPECT_EQ(confirmed[0].result_id, u"77");
    EXPECT_EQ(child<QLabel>(view.get(), "captureStatusBannerText")->text(), u"A draft vendor bill was created.");
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureDiscard")));
    EXPECT_FALSE(shown(view.get(), button));
    EXPECT_TRUE(edit(view.get(), "supplier_name")->isReadOnly());
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(child(view.get(), "captureReviewForm")->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.7);
}

TEST_F(CaptureViewTest, ExpenseConfirmSendsTheChosenEmployeeOnly)
{
    gw.on("GET", "/api/v1/hrm/employees", FakeReply::json(200, {{{"id", "e1"}, {"full_name", "Amina"}},
                                                                 {{"id", "e2"}, {"full_name", "Baraka"}}}));
    auto view = openLoaded(captureJson("c1", "review", "expense"));
    ASSERT_TRUE(waitUntil([&] { return view->employees().size() == 2; }));
    auto *picker = child<QComboBox>(view.get(), "captureEmployeePicker");
    picker->setCurrentIndex(1);
    Q_EMIT picker->activated(1);
    EXPECT_EQ(view->employeeId(), u"e2");
    gw.on("POST", capturePath("/c1/confirm"), FakeReply::json(200, captureJson("c1", "review", "expense")));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureConfirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    const Json body = gw.requests("POST", capturePath("/c1/confirm")).value(0).json();
    EXPECT_EQ(body["employee_id"], "e2");
    EXPECT_FALSE(body.contains("vendor_id"));
}

TEST_F(CaptureViewTest, RefusedActionsKeepWhatWasTyped)
{
    Json bill = reviewBill();
    bill.erase("vendor_id");
    auto view = openLoaded(bill);
    EXPECT_EQ(child<CaptureFieldBox>(view.get(), "captureFieldBox_vendor")->message(), u"Choose the supplier this bill is from.");
    edit(view.get(), "supplier_name")->setText("Typed name");

    gw.on("PUT", capturePath("/c1"), FakeReply::dropped());
    QTest::mouseClick(child<QPushButton>(view.get(), "captureSave"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_EQ(view->actionError(), u"Request failed. Check your connection.");
    EXPECT_EQ(edit(view.get(), "supplier_name")->text(), u"Typed name");
    // The vendor list asked for at the load may reach the gateway after the save.
    ASSERT_FALSE(gw.requests("PUT", capturePath("/c1")).isEmpty());
    EXPECT_EQ(gw.requests("PUT", capturePath("/c1")).last().json()["vendor_id"], "");
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureActionError")));

    gw.on("PUT", capturePath("/c1"), FakeReply::json(422, {{"message", "Date is required"}}));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureSave"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_EQ(view->actionError(), u"Date is required");
    EXPECT_EQ(edit(view.get(), "supplier_name")->text(), u"Typed name");
    EXPECT_FALSE(edit(view.get(), "supplier_name")->isReadOnly());

    // A refusal that carries the capture shows the server's state.
    Json withCapture = {{"message", "Checks failed"}, {"data", reviewBill()}};
    withCapture["data"]["checks"] = {{{"level", "error"}, {"field", "date"}, {"message", "Date is in the future"}}};
    gw.on("POST", capturePath("/c1/confirm"), FakeReply::json(422, withCapture));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureConfirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_EQ(view->actionError(), u"Checks failed");
    EXPECT_EQ(view->field("date")->message(), u"Date is in the future");
    EXPECT_EQ(edit(view.get(), "supplier_name")->text(), u"Acme Supplies");
    EXPECT_TRUE(confirmed.isEmpty());
}

TEST_F(CaptureViewTest, BusyFormIgnoresInputAtFullOpacity)
{
    auto view = openLoaded(reviewBill());
    gw.on("PUT", capturePath("/c1"), FakeReply::json(200, reviewBill()).after(300));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureSave"), Qt::LeftButton);
    ASSERT_TRUE(view->isBusy());
    EXPECT_TRUE(edit(view.get(), "supplier_name")->isReadOnly());
    EXPECT_FALSE(child<QPushButton>(view.get(), "captureAddLine")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(view.get(), "captureLine0Remove")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(view.get(), "captureVendorPicker")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(view.get(), "captureDiscard")->isEnabled());
    EXPECT_FALSE(child(view.get(), "captureReviewForm")->graphicsEffect()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_TRUE(child<QPushButton>(view.get(), "captureAddLine")->isEnabled());
}

TEST_F(CaptureViewTest, LinesAreRemovedAddedAndSaved)
{
    Json c = reviewBill();
    c["fields"]["lines"] = {{{"description", "One"}, {"vat_rate", 5}},
                            {{"description", "Two"}},
                            {{"description", "Three"}, {"vat_rate", 0}}};
    auto view = openLoaded(c);
    EXPECT_EQ(child<QComboBox>(view.get(), "captureLine0Vat")->currentIndex(), -1); // 5 % is not offered
    EXPECT_EQ(child<QComboBox>(view.get(), "captureLine2Vat")->currentText(), u"0%");

    QTest::mouseClick(child<QToolButton>(view.get(), "captureLine1Remove"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(view.get(), "captureAddLine"), Qt::LeftButton);
    ASSERT_EQ(view->lineEditors().size(), 3);
    EXPECT_EQ(child<QLineEdit>(view.get(), "captureLine1Description")->text(), u"Three");
    gw.on("PUT", capturePath("/c1"), FakeReply::json(200, reviewBill()));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureSave"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", capturePath("/c1")) == 1; }));
    // The vendor list asked for at the load may reach the gateway after the save.
    const Json lines = gw.requests("PUT", capturePath("/c1")).value(0).json()["fields"]["lines"];
    EXPECT_EQ(lines.dump(), R"([{"description":"One","quantity":null,"unit_price":null,"amount":null,"vat_rate":5.0},)"
                            R"({"description":"Three","quantity":null,"unit_price":null,"amount":null,"vat_rate":0.0},)"
                            R"({"description":"","quantity":null,"unit_price":null,"amount":null,"vat_rate":null}])");
    // The answer refills the form.
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_EQ(view->lineEditors().size(), 1);
}

TEST_F(CaptureViewTest, DatePickerWritesYearMonthDay)
{
    Json c = reviewBill();
    c["fields"]["due_date"] = "not a date";
    auto view = openLoaded(c);
    QTest::mouseClick(edit(view.get(), "due_date"), Qt::LeftButton);
    auto *dialog = view->findChild<QDialog *>("captureDatePicker");
    ASSERT_NE(dialog, nullptr);
    auto *calendar = child<QCalendarWidget>(dialog, "captureDatePickerCalendar");
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate().addDays(365));
    calendar->setSelectedDate(QDate(2024, 2, 9));
    dialog->accept();
    EXPECT_EQ(edit(view.get(), "due_date")->text(), u"2024-02-09");

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(edit(view.get(), "date"), Qt::LeftButton);
    dialog = view->findChild<QDialog *>("captureDatePicker");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(child<QCalendarWidget>(dialog, "captureDatePickerCalendar")->selectedDate(), QDate(2024, 3, 5));
    dialog->reject();
    EXPECT_EQ(edit(view.get(), "date")->text(), u"2024-03-05");
}

TEST_F(CaptureViewTest, DiscardAsksFirstAndReportsARefusal)
{
    auto view = openLoaded(reviewBill());
    const auto openDialog = [&] {
        QTest::mouseClick(child<QPushButton>(view.get(), "captureDiscard"), Qt::LeftButton);
        return view->findChild<QDialog *>("captureDiscardDialog");
    };
    QDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(child<QPushButton>(dialog, "captureDiscardKeep"), Qt::LeftButton);
    test::pumpEvents(50);
    EXPECT_EQ(gw.count("DELETE", capturePath("/c1")), 0);

    gw.on("DELETE", capturePath("/c1"), FakeReply::json(409, {{"detail", "x"}}));
    gw.on("DELETE", capturePath("/c1"), FakeReply::empty(204));
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(child<QPushButton>(dialog, "captureDiscardConfirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->actionError().has_value(); }));
    EXPECT_EQ(*view->actionError(), u"Could not discard");
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(discarded, 0);

    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(child<QPushButton>(dialog, "captureDiscardConfirm"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return discarded == 1; }));
}

TEST_F(CaptureViewTest, TryAgainOnAFailedCaptureRestartsPolling)
{
    Json failed = captureJson("c1", "failed");
    failed["error"] = "";
    auto view = openLoaded(failed);
    EXPECT_EQ(child<QLabel>(view.get(), "captureStatusBannerText")->text(), u"The document could not be read.");
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureReviewForm")));
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureSave")));
    EXPECT_FALSE(view->isPolling());

    gw.on("POST", capturePath("/c1/retry"), FakeReply::json(200, captureJson("c1", "processing")));
    gw.on("GET", capturePath("/c1"), FakeReply::json(200, captureJson("c1", "processing")));
    const int before = gw.count("GET", capturePath("/c1"));
    QTest::mouseClick(child<QPushButton>(view.get(), "captureTryAgain"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", capturePath("/c1")) >= before + 2; }));
    EXPECT_EQ(gw.last()->method == "POST" ? gw.last()->body : QByteArray("{}"), "{}");
    EXPECT_TRUE(view->capture()->isProcessing());
}

TEST_F(CaptureViewTest, UnknownStatusIsReadOnlyWithOnlyDiscard)
{
    auto view = openLoaded(captureJson("c1", "archived"));
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureStatusBanner")));
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureReviewForm")));
    EXPECT_TRUE(edit(view.get(), "supplier_name")->isReadOnly());
    EXPECT_FALSE(shown(view.get(), child(view.get(), "captureChecksPanel")));
    for (const char *name : {"captureTryAgain", "captureSave", "captureConfirm"})
        EXPECT_FALSE(shown(view.get(), child(view.get(), name))) << name;
    EXPECT_TRUE(shown(view.get(), child(view.get(), "captureDiscard")));
}

TEST_F(CaptureViewTest, NarrowViewFoldsThePreviewIntoASection)
{
    Json c = reviewBill();
    c["document_ids"] = {"img1", "img2", "pdf1"};
    c["file_names"] = {"a.jpg", "b.png"};
    c["mime_types"] = {"image/jpeg", "image/png", "application/pdf"};
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    gw.on("GET", "/api/v1/documents/documents/img1/download", FakeReply::text(200, png, "image/png").after(1000));
    gw.on("GET", "/api/v1/documents/documents/img2/download", FakeReply::json(404, {{"message", "gone"}}));
    auto view = openLoaded(c, 800);
    EXPECT_FALSE(view->isSplit());
    auto *toggle = child<QToolButton>(view.get(), "capturePreviewToggle");
    EXPECT_EQ(toggle->text(), u"Original documents (3)");
    EXPECT_TRUE(toggle->isChecked()); // open in review
    // Qt shows the folded section's children on a later turn of the event loop.
    EXPECT_TRUE(waitUntil([&] { return shown(view.get(), child(view.get(), "capturePreview0Loading")); }));
    EXPECT_EQ(gw.count("GET", "/api/v1/documents/documents/img2/download"), 0); // one at a time
    EXPECT_EQ(child<QLabel>(view.get(), "capturePreview2Title")->text(), u"Document");

    // Waiting its turn, the second image has no bytes and is not loading yet.
    EXPECT_TRUE(waitUntil([&] { return shown(view.get(), child(view.get(), "capturePreview1Unavailable")); }));
    ASSERT_TRUE(waitUntil([&] { return view->findChild<CaptureImagePreview *>("capturePreview0") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/documents/documents/img2/download") == 1; }));
    // The refused download ends as "unavailable", not stuck loading; its answer arrives on a later
    // turn of the event loop, later still under the sanitizers.
    // The preview is rebuilt meanwhile, so it is looked up afresh at every try.
    EXPECT_TRUE(waitUntil([&] {
        return shown(view.get(), view->findChild<QWidget *>(QStringLiteral("capturePreview1Unavailable")));
    }));
    EXPECT_EQ(gw.count("GET", "/api/v1/documents/documents/pdf1/download"), 0);

    view->resize(1200, 900);
    ASSERT_TRUE(waitUntil([&] {
        return view->isSplit() && !shown(view.get(), toggle)
            && shown(view.get(), view->findChild<QWidget *>(QStringLiteral("capturePreview")));
    }));
    EXPECT_TRUE(view->isSplit());
    EXPECT_FALSE(shown(view.get(), toggle));
    EXPECT_TRUE(shown(view.get(), child(view.get(), "capturePreview")));
}

TEST_F(CaptureViewTest, NewSupplierRefetchesTheVendors)
{
    gw.on("GET", "/api/v1/accounting/vendors/", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/accounting/vendors/", FakeReply::json(200, {{{"id", "v1"}, {"name", "Acme"}}}));
    auto view = openLoaded(reviewBill());
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/vendors/") == 1; }));
    EXPECT_EQ(child<QComboBox>(view.get(), "captureVendorPicker")->currentIndex(), -1);
    QTest::mouseClick(child<QPushButton>(view.get(), "captureNewVendor"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->vendors().size() == 1; }));
    EXPECT_EQ(newVendorCalls, 1);
    EXPECT_EQ(child<QComboBox>(view.get(), "captureVendorPicker")->currentText(), u"Acme");
    EXPECT_EQ(child<CaptureFieldBox>(view.get(), "captureFieldBox_vendor")->message(), u"Matched by KRA PIN");
}

} // namespace vando::capturetest
