#include "vando_business/testing/running_app.h"
#include "test_support/src/run_task.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/auth/tenant_onboarding_page.h"
#include "vando_business/features/chat/chat_page.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_views_input.h"
#include "vando_business/features/erp_accounting/invoice_form_page.h"
#include "vando_business/features/erp_accounting/vendor_bill_form_page.h"
#include "vando_business/features/erp_approvals/mc_overview_page.h"
#include "vando_business/features/erp_documents/document_storage_settings_page.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/media/image_gallery_grid.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>

// The screenshots committed beside the modules, taken as users see them: in the running
// application's themed window, signed in against the local sandbox. VANDO_SCREENSHOTS names the
// repository root (or another folder, which then gets the same relative paths); without it every
// case is skipped, so that the walk only builds them.
//
//   VANDO_SCREENSHOTS=$PWD QT_QPA_PLATFORM=offscreen build/bin/app_walk_tests --gtest_filter='*Screenshot*'
namespace vando::walkshots {
namespace {

using testing::RunningApp;
using testing::RunningAppOptions;
using test::waitUntil;

// How the application stands before a picture: started without a gateway, signed out, against a
// hosted-service sandbox, or signed in as a demo user.
struct Session {
    const char *key;
    const char *user = nullptr; // signed in through the sign-in page when set
    const char *password = nullptr;
    bool gatewayKnown = true;
    const char *deploymentMode = "onprem";
};

const Session kSessions[] = {
    {.key = "connect", .gatewayKnown = false},
    {.key = "signed-out"},
    {.key = "saas", .deploymentMode = "saas"},
    {.key = "admin", .user = "admin", .password = "Admin#2024"},
};

// Another demo user of the workspace, over HTTP beside the application: the messages and typing
// of colleagues come from them.
class Colleague {
public:
    Colleague(const QString &origin, const QString &user, const QString &password) : m_origin(origin)
    {
        const QJsonDocument answer = call("POST", QStringLiteral("/auth/user/login"),
                                          Json{{"username", user.toStdString()}, {"password", password.toStdString()}});
        m_token = answer[QStringLiteral("access_token")].toString().toUtf8();
    }
    bool isSignedIn() const { return !m_token.isEmpty(); }

    QJsonDocument call(const QByteArray &method, const QString &path, const Json &body = Json::object())
    {
        QNetworkRequest request(QUrl(m_origin + QStringLiteral("/api/v1") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token);
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, QByteArray::fromStdString(body.dump()));
        waitUntil([reply] { return reply->isFinished(); });
        const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        return answer;
    }

    // "… is typing" in a conversation, through the chat's live connection as the page sends it.
    bool type(const QString &conversationId)
    {
        QUrl url(m_origin + QStringLiteral("/api/v1/chat/ws"));
        url.setScheme(QStringLiteral("ws"));
        url.setQuery(QStringLiteral("token=") + QString::fromUtf8(m_token));
        m_socket.open(url);
        if (!waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }))
            return false;
        const Json frame{{"type", "typing"}, {"conversation_id", conversationId.toStdString()}, {"data", Json::object()}};
        m_socket.sendTextMessage(QString::fromStdString(frame.dump()));
        return true;
    }

private:
    QString m_origin;
    QByteArray m_token;
    QNetworkAccessManager m_network;
    QWebSocket m_socket;
};

// What a step works with: the running application, the location about to open (a step before it
// may change it) and why a step failed.
struct Scene {
    RunningApp &app;
    QString location;
    QString why;
    std::vector<std::unique_ptr<Colleague>> colleagues;

    bool fail(const QString &reason)
    {
        why = reason;
        return false;
    }

    // A visible widget of that name (or type) in the window or in a window standing over it.
    template <typename T = QWidget>
    T *find(const QString &name = {}) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto *t = qobject_cast<T *>(top); t && (name.isEmpty() || top->objectName() == name))
                return t;
            for (T *candidate : top->findChildren<T *>(name))
                if (candidate->isVisible())
                    return candidate;
        }
        return nullptr;
    }
    template <typename T = QWidget>
    T *waitFor(const QString &name = {})
    {
        T *found = nullptr;
        waitUntil([&] { return (found = find<T>(name)) != nullptr; });
        return found;
    }

    bool click(const QString &name)
    {
        auto *button = waitFor<QAbstractButton>(name);
        if (!button)
            return fail(QStringLiteral("no button ") + name);
        if (!waitUntil([button] { return button->isEnabled(); }))
            return fail(QStringLiteral("the button stays disabled: ") + name);
        // A check box takes a click on its box or its text, not on the empty end of its row.
        const bool box = qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(8, button->height() / 2) : button->rect().center());
        return app.settle();
    }
    bool type(const QString &name, const QString &text)
    {
        QWidget *field = waitFor(name);
        if (auto *line = qobject_cast<QLineEdit *>(field)) {
            line->clear();
            QTest::keyClicks(line, text);
        } else if (auto *area = qobject_cast<QPlainTextEdit *>(field)) {
            area->clear();
            QTest::keyClicks(area, text);
        } else {
            return fail(QStringLiteral("no text field ") + name);
        }
        return true;
    }
    bool pickTab(int index)
    {
        auto *tabs = waitFor<QTabBar>();
        if (!tabs || index >= tabs->count())
            return fail(QStringLiteral("no tab %1").arg(index));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        return app.settle();
    }
    // Brings a widget into view in the scroll area that holds it, as the user scrolls to it.
    bool scrollTo(QWidget *widget, int margin = 24)
    {
        if (!widget)
            return fail(QStringLiteral("nothing to scroll to"));
        for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(widget, margin, margin);
                return app.settle();
            }
        return true;
    }

    // Records the pictures show, made through the API as the signed-in user would make them.
    std::optional<Json> send(const QByteArray &method, const QString &path, Json body = Json::object())
    {
        const ApiResponse answer = method == "PUT" ? test::runTask(ApiClient::instance().put(path, std::move(body)))
                                   : method == "GET" ? test::runTask(ApiClient::instance().get(path))
                                                     : test::runTask(ApiClient::instance().post(path, std::move(body)));
        if (!answer.isSuccess()) {
            why = QStringLiteral("%1 %2 answered %3").arg(QString::fromLatin1(method), path).arg(answer.statusCode());
            return std::nullopt;
        }
        return answer.body().is_object() && answer.body().contains("data") ? answer.body()["data"] : answer.body();
    }
    // The id of a record made by send().
    QString idOf(const std::optional<Json> &record) const
    {
        if (!record || !record->is_object())
            return {};
        const Json &id = record->contains("id") ? (*record)["id"] : (*record)["party_id"];
        return id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString::fromStdString(id.dump());
    }
    Colleague &colleague(const QString &user, const QString &password)
    {
        colleagues.push_back(std::make_unique<Colleague>(app.server().origin(), user, password));
        return *colleagues.back();
    }
};

using Step = bool (*)(Scene &);

// Whether a step's records are still to be made in this sandbox: each picture that shows them
// names the step, and the first one to run makes them.
bool firstTimeFor(Scene &s, QString *madeFor)
{
    if (*madeFor == s.app.server().origin())
        return false;
    *madeFor = s.app.server().origin();
    return true;
}

struct Shot {
    const char *file; // relative to the repository root
    const char *session;
    bool dark;
    QSize size;
    const char *location; // empty: the step leads the way
    Step before = nullptr; // before the location opens: what the page is to show
    Step step = nullptr;   // once it settled: the state the picture shows
    Step after = nullptr;  // puts away what the step left over the window
};

// ---- steps -----------------------------------------------------------------------------------

// Through the sign-in form, up to the page that follows it (a code, a choice of workspace).
bool signInAs(Scene &s, const char *user, const char *password, const char *then)
{
    if (!s.type(QStringLiteral("username"), QString::fromLatin1(user)) || !s.type(QStringLiteral("password"), QString::fromLatin1(password))
        || !s.click(QStringLiteral("signIn")))
        return false;
    const QString target = QString::fromLatin1(then);
    if (!waitUntil([&] { return s.app.app()->router()->location().startsWith(target); }))
        return s.fail(QStringLiteral("signed in but stands at ") + s.app.app()->router()->location());
    return s.app.settle();
}

// The address of the organisation's server typed in, as its administrator gave it.
bool serverAddress(Scene &s)
{
    auto *field = s.waitFor<QLineEdit>();
    if (!field)
        return s.fail(QStringLiteral("no address field"));
    QTest::keyClicks(field, s.app.server().origin());
    return s.app.settle();
}

bool verificationCode(Scene &s)
{
    return signInAs(s, "secure.admin", "Secure#2024", "/mfa");
}

bool organisationChooser(Scene &s)
{
    return signInAs(s, "multi.manager", "Multi#2024", "/select-tenant");
}

// A new organisation registers and fills in its workspace, up to the button that creates it.
bool onboardingWorkspace(Scene &s)
{
    const std::pair<const char *, const char *> fields[] = {
        {"register-first-name", "Wanjiru"},    {"register-last-name", "Kamau"},
        {"register-email", "wanjiru@mlima.example"}, {"register-password", "Mlima#2026"},
        {"register-confirm-password", "Mlima#2026"}, {"register-company", "Mlima Fresh Produce"},
    };
    for (const auto &[name, text] : fields)
        if (!s.type(QString::fromLatin1(name), QString::fromLatin1(text)))
            return false;
    auto *phone = s.waitFor<PhoneField>(QStringLiteral("register-phone"));
    auto *terms = s.waitFor<QCheckBox>(QStringLiteral("register-terms"));
    if (!phone || !terms)
        return s.fail(QStringLiteral("no phone or terms on the registration form"));
    phone->typeNumber(QStringLiteral("722000111"));
    terms->setChecked(true);
    if (!s.click(QStringLiteral("register-create-account")))
        return false;
    auto *wizard = s.waitFor<auth::TenantOnboardingPage>();
    if (!wizard || !waitUntil([wizard] { return wizard->isFormReady(); }))
        return s.fail(QStringLiteral("the workspace form did not show at ") + s.app.app()->router()->location());
    auto *country = s.waitFor<CountryPickerField>(QStringLiteral("onboarding-country"));
    auto *companyPhone = s.waitFor<PhoneField>(QStringLiteral("onboarding-company-phone"));
    if (!country || !companyPhone || !waitUntil([&] { return !country->isLoading() && companyPhone->isSeeded(); }))
        return s.fail(QStringLiteral("the country and phone pickers did not load"));
    country->pick({QStringLiteral("KE"), QStringLiteral("Kenya")});
    return s.type(QStringLiteral("onboarding-company-address"), QStringLiteral("Limuru Road, Nairobi"))
           && s.type(QStringLiteral("onboarding-tenant-slug"), QStringLiteral("mlima-fresh")) && s.app.settle();
}

// A site team's group with colleagues' messages, a file and a reply, and two direct chats.
bool chatConversations(Scene &s)
{
    static QString madeFor;
    static QString made;
    if (!firstTimeFor(s, &madeFor)) {
        s.location = made;
        return true;
    }
    Colleague &jane = s.colleague(QStringLiteral("jane.employee"), QStringLiteral("Jane#2024"));
    Colleague &sam = s.colleague(QStringLiteral("sam.shifts"), QStringLiteral("Sam#2024"));
    if (!jane.isSignedIn() || !sam.isSignedIn())
        return s.fail(QStringLiteral("the colleagues could not sign in"));
    const auto group = s.send("POST", QStringLiteral("/chat/conversations/group"),
                              Json{{"name", "Site team"}, {"member_ids", {"usr-jane", "usr-sam"}}});
    const QString id = s.idOf(group);
    if (id.isEmpty())
        return false;
    const QString messages = QStringLiteral("/chat/conversations/%1/messages").arg(id);
    jane.call("POST", messages, Json{{"content", "Morning team! Who is on site today?"}});
    const auto mine = s.send("POST", messages, Json{{"content", "I am, from 8. The gate code changed, I will share it here."}});
    sam.call("POST", messages, Json{{"content", "invoice-1182.pdf"}, {"message_type", "file"}, {"file_name", "invoice-1182.pdf"},
                                     {"file_url", "/files/invoice-1182.pdf"}});
    jane.call("POST", messages, Json{{"content", "The supplier confirmed the cement delivery for Thursday morning, but the truck can "
                                                 "only reach the second gate."},
                                     {"reply_to_id", s.idOf(mine).toStdString()}});
    const auto last = s.send("POST", messages, Json{{"content", "Cement arrives Thurs"}});
    if (!s.send("PUT", QStringLiteral("/chat/messages/") + s.idOf(last), Json{{"content", "Cement arrives Thursday"}}))
        return false;
    for (const char *other : {"usr-jane", "usr-sam"})
        if (const auto direct = s.send("POST", QStringLiteral("/chat/conversations/direct"), Json{{"recipient_id", other}}))
            (QString::fromLatin1(other) == QLatin1String("usr-jane") ? jane : sam)
                .call("POST", QStringLiteral("/chat/conversations/%1/messages").arg(s.idOf(direct)),
                      Json{{"content", QString::fromLatin1(other) == QLatin1String("usr-jane") ? "Sawa, nimeona." : "Nitakutumia kesho."}});
    made = s.location = QStringLiteral("/chat?conversation_id=") + id;
    return true;
}

// Replying to a colleague's message while another one types.
bool chatReplying(Scene &s)
{
    auto *page = s.waitFor<chat::ChatPage>();
    if (!page || !waitUntil([page] { return !page->state()->messages().isEmpty(); }))
        return s.fail(QStringLiteral("the conversation did not open"));
    std::optional<chat::ChatMessage> reply;
    for (const chat::ChatMessage &m : page->state()->messages())
        if (m.content.startsWith(QLatin1String("The supplier")))
            reply = m;
    if (!reply)
        return s.fail(QStringLiteral("no message to reply to"));
    page->state()->setReplyTo(reply);
    auto *input = page->inputBar()->findChild<QPlainTextEdit *>();
    if (!input)
        return s.fail(QStringLiteral("no message field"));
    input->clear();
    QTest::keyClicks(input, QStringLiteral("On my way to the second gate"));
    const QString conversation = QUrlQuery(QUrl(s.location).query()).queryItemValue(QStringLiteral("conversation_id"));
    if (!s.colleague(QStringLiteral("sam.shifts"), QStringLiteral("Sam#2024")).type(conversation))
        return s.fail(QStringLiteral("the colleague could not type"));
    return (s.waitFor(QStringLiteral("chatTypingBar")) != nullptr || s.fail(QStringLiteral("no typing bar"))) && s.app.settle();
}

bool openBalanceSheet(Scene &s)
{
    return s.pickTab(1);
}

bool submittedClaim(Scene &s)
{
    const auto claims = s.send("GET", QStringLiteral("/accounting/expense-claims"));
    if (!claims || !claims->is_array())
        return false;
    for (const Json &claim : *claims)
        if (claim.value("status", std::string()) == "submitted")
            s.location = QStringLiteral("/accounting/expense-claims/") + s.idOf(claim);
    return s.location.endsWith(QLatin1String("claims")) ? s.fail(QStringLiteral("no submitted claim")) : true;
}

// The demo M-Pesa paybill with its C2B callback addresses registered, as after "Register C2B URL".
bool registeredPaybill(Scene &s)
{
    return s.send("POST", QStringLiteral("/payment-gateway/provider-connections/pc-mpesa/register-c2b")).has_value()
           || s.fail(QStringLiteral("the paybill's C2B addresses could not be registered"));
}

// The reconciliation under way with two of its open bank lines ticked, ready to be marked cleared.
bool reconciliationTicked(Scene &s)
{
    QList<QCheckBox *> boxes;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QCheckBox *box : top->findChildren<QCheckBox *>(QStringLiteral("reconCandidateTick")))
            if (box->isVisible())
                boxes << box;
    if (boxes.size() < 2)
        return s.fail(QStringLiteral("no open bank lines to tick"));
    boxes[0]->click();
    boxes[1]->click();
    return s.app.settle();
}

// An invoice with lines, paid in part and credited in part.
bool partlyPaidInvoice(Scene &s)
{
    const auto invoice = s.send(
        "POST", QStringLiteral("/accounting/invoices"),
        Json{{"invoice_number", "INV-0005"}, {"customer_id", "cus-1003"}, {"customer_name", "Coastline Supermarkets"},
             {"status", "partially_paid"}, {"invoice_date", QDate::currentDate().addDays(-10).toString(Qt::ISODate).toStdString()},
             {"due_date", QDate::currentDate().addDays(20).toString(Qt::ISODate).toStdString()}, {"currency", "KES"},
             {"total_amount", 57400}, {"amount_paid", 20000}, {"amount_credited", 2400}, {"amount_due", 35000},
             {"notes", "Deliver to the Mombasa Road store."},
             {"lines", {{{"description", "Maize Flour 2kg"}, {"quantity", 200}, {"unit_price", 210}, {"total", 42000}},
                        {{"description", "Cooking Oil 1L"}, {"quantity", 40}, {"unit_price", 385}, {"total", 15400}}}}});
    if (!invoice)
        return false;
    const QString id = s.idOf(invoice);
    if (!s.send("POST", QStringLiteral("/accounting/credit-notes"),
                Json{{"credit_note_number", "CN-000001"}, {"invoice_id", id.toStdString()}, {"customer_id", "cus-1003"},
                     {"issue_date", QDate::currentDate().addDays(-4).toString(Qt::ISODate).toStdString()}, {"status", "issued"},
                     {"total_amount", 2400}}))
        return false;
    s.location = QStringLiteral("/accounting/invoices/") + id;
    return true;
}

// The demo order invoiced and paid in part, so that its page shows the paid and outstanding card.
bool partlyPaidOrder(Scene &s)
{
    static QString madeFor;
    if (firstTimeFor(s, &madeFor)) {
        const auto invoice = s.send(
            "POST", QStringLiteral("/accounting/invoices/from-order"),
            Json{{"source_module", "sales"}, {"source_id", "sal-so-2"}, {"order_number", "SO-0002"}, {"customer_id", "crm-cust-1"},
                 {"total_amount", 2250}, {"notes", "Generated from Sales Order SO-0002"},
                 {"lines", {{{"description", "Maize Flour 2kg"}, {"quantity", 5}, {"unit_price", 240}},
                            {{"description", "Cooking Oil 1L"}, {"quantity", 3}, {"unit_price", 350}},
                            {{"description", "Delivery fee"}, {"quantity", 1}, {"unit_price", 250}}}}});
        if (!invoice)
            return false;
        if (!s.send("POST", QStringLiteral("/accounting/payments"),
                    Json{{"invoice_id", s.idOf(invoice).toStdString()}, {"amount", 1000}, {"payment_method", "mpesa"},
                         {"idempotency_key", "sal-shot-1"}}))
            return false;
    }
    s.location = QStringLiteral("/sales/orders/sal-so-2");
    return true;
}

// A bank receipt split across two of the customer's invoices, with part of it still held as credit.
bool allocatedPayment(Scene &s)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto invoice = s.send("POST", QStringLiteral("/accounting/invoices"),
                                Json{{"invoice_number", "INV-0006"}, {"customer_id", "cus-1001"}, {"status", "sent"}, {"currency", "KES"},
                                     {"invoice_date", today.toStdString()}, {"total_amount", 18000}});
    const auto payment = s.send("POST", QStringLiteral("/accounting/payments"),
                                Json{{"amount", 60000}, {"customer_id", "cus-1001"}, {"reference", "EQ-TRF-2291"}, {"method", "bank_transfer"},
                                     {"payment_date", today.toStdString()}, {"notes", "Transfer from Equity Bank, Nairobi"}});
    if (!invoice || !payment)
        return false;
    const QString allocations = QStringLiteral("/accounting/payments/") + s.idOf(payment) + QStringLiteral("/allocations");
    if (!s.send("POST", allocations, Json{{"invoice_id", "inv-1001"}, {"amount", 30000}, {"notes", "November delivery, part payment"}})
        || !s.send("POST", allocations, Json{{"invoice_id", s.idOf(invoice).toStdString()}, {"amount", 18000}}))
        return false;
    s.location = QStringLiteral("/accounting/payments/") + s.idOf(payment);
    return true;
}

bool invoiceWithLines(Scene &s)
{
    auto *form = s.waitFor<accounting::InvoiceFormPage>();
    if (!form || !waitUntil([form] { return !form->isLoadingLookups(); }))
        return s.fail(QStringLiteral("the invoice form did not load"));
    form->chooseCustomer(QStringLiteral("cus-1001"));
    form->chooseCostCenter(QStringLiteral("cc-1001"));
    form->pickDueDate(QDate::currentDate().addDays(30));
    form->_applyProductToLine(0, QStringLiteral("prd-1003"));
    form->setLineText(0, QStringLiteral("quantity"), QStringLiteral("12"));
    form->setLineText(0, QStringLiteral("unit_price"), QStringLiteral("2450"));
    form->_addLine();
    form->_applyProductToLine(1, QStringLiteral("prd-1006"));
    form->setLineText(1, QStringLiteral("quantity"), QStringLiteral("4"));
    form->setLineText(1, QStringLiteral("unit_price"), QStringLiteral("1350"));
    form->_addLine();
    form->setLineText(2, QStringLiteral("description"), QStringLiteral("Delivery to Nairobi CBD"));
    form->setLineText(2, QStringLiteral("unit_price"), QStringLiteral("1500"));
    if (!waitUntil([form] { return !form->isCreditLoading(); }))
        return s.fail(QStringLiteral("the customer's credit did not load"));
    return s.app.settle();
}

bool vendorBillWithLines(Scene &s)
{
    auto *form = s.waitFor<accounting::VendorBillFormPage>();
    if (!form || !waitUntil([form] { return !form->isLoading() && form->selectedCurrency().has_value(); }))
        return s.fail(QStringLiteral("the vendor bill form did not load"));
    form->chooseVendor(QStringLiteral("ven-1001"));
    form->chooseCostCenter(QStringLiteral("cc-1001"));
    form->setHeaderText(QStringLiteral("bill_number"), QStringLiteral("LT-2240"));
    form->setHeaderText(QStringLiteral("reference"), QStringLiteral("PO-0047"));
    form->pickBillDate(QDate::currentDate().addDays(-2));
    form->pickDueDate(QDate::currentDate().addDays(28));
    form->setLineText(0, QStringLiteral("description"), QStringLiteral("Exercise books (carton)"));
    form->setLineText(0, QStringLiteral("quantity"), QStringLiteral("20"));
    form->setLineText(0, QStringLiteral("unit_price"), QStringLiteral("1500"));
    form->setLineText(0, QStringLiteral("tax_rate"), QStringLiteral("16"));
    form->_addLine();
    form->setLineText(1, QStringLiteral("description"), QStringLiteral("Delivery to Westlands"));
    form->setLineText(1, QStringLiteral("unit_price"), QStringLiteral("2500"));
    return s.app.settle();
}

bool journalEntryAccounts(Scene &s)
{
    auto *form = s.waitFor<ErpFormPage>();
    if (!form || !waitUntil([form] { return !form->isLoadingOptions(QStringLiteral("debit_account_id")); }))
        return s.fail(QStringLiteral("the journal form did not load"));
    form->chooseSelection(QStringLiteral("debit_account_id"), QStringLiteral("acc-6100"));
    form->chooseSelection(QStringLiteral("cost_center_id"), QStringLiteral("cc-1001"));
    return s.app.settle();
}

// Changes held for a checker: rules that hold them (self-approval allowed, so that the
// administrator's own submissions reach his queue) and three submissions.
bool heldChanges(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const Json rules[] = {
        {{"module", "accounting"}, {"resource", "payments"}, {"action", "CREATE"}, {"enabled", true}, {"checker_role", "finance_manager"},
         {"expiry_hours", 24}, {"threshold", 50000}, {"threshold_field", "amount"}, {"allow_self_approval", true}},
        {{"module", "party"}, {"resource", "organizations"}, {"action", "CREATE"}, {"enabled", true}, {"checker_role", "checker"},
         {"expiry_hours", 48}, {"allow_self_approval", true}},
        {{"module", "scm"}, {"resource", "purchase_orders"}, {"action", "UPDATE"}, {"enabled", true}, {"checker_role", "manager"},
         {"expiry_hours", 48}, {"allow_self_approval", true}},
    };
    for (const Json &rule : rules)
        if (!s.send("POST", QStringLiteral("/compliance/mc-rules"), rule))
            return false;
    return s.send("POST", QStringLiteral("/accounting/payments"), Json{{"amount", 125000}, {"reference", "MPESA-RT44"}, {"customer_id", "cus-1003"}})
           && s.send("POST", QStringLiteral("/party/organizations"), Json{{"legal_name", "Mlima Fresh Produce Ltd"}})
           && s.send("PUT", QStringLiteral("/scm/purchase_orders/po-1001"), Json{{"status", "approved"}, {"total_amount", 86000}});
}

bool openThirdSection(Scene &s)
{
    auto *page = s.waitFor<approvals::MCOverviewPage>();
    if (!page || page->sections().size() < 3)
        return s.fail(QStringLiteral("no third module section"));
    page->sections().value(2)->toggle();
    return s.app.settle();
}

// An organisation's own fields for its assets, of every kind the section shows.
bool assetFields(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const Json fields[] = {
        {{"field_key", "condition"}, {"label", "Condition"}, {"field_type", "select"}, {"options", {"Good", "Needs repair"}}, {"is_required", true}},
        {{"field_key", "insured"}, {"label", "Insured"}, {"field_type", "boolean"}},
        {{"field_key", "budget"}, {"label", "Replacement budget"}, {"field_type", "number"}, {"help_text", "In Kenyan shillings"}},
        {{"field_key", "since"}, {"label", "In service since"}, {"field_type", "date"}},
        {{"field_key", "notes"}, {"label", "Notes"}, {"field_type", "long_text"}},
        {{"field_key", "sites"}, {"label", "Used at"}, {"field_type", "multi_select"}, {"options", {"Westlands", "Mombasa Road", "Nakuru"}}},
    };
    int order = 0;
    for (Json field : fields) {
        field["entity_type"] = "accounting.assets";
        field["sort_order"] = ++order;
        if (!s.send("POST", QStringLiteral("/custom-fields"), field))
            return false;
    }
    CustomFieldsApi::resetForTests();
    return true;
}

// A number field given letters, then saved: the section shows what it refuses.
bool customFieldRefused(Scene &s)
{
    auto *form = s.waitFor<ErpFormPage>();
    auto *budget = s.waitFor<QLineEdit>(QStringLiteral("cf_budget"));
    if (!form || !budget)
        return s.fail(QStringLiteral("no custom fields on the asset form"));
    if (!s.type(QStringLiteral("cf_budget"), QStringLiteral("12a")))
        return false;
    form->submit();
    s.app.settle();
    return s.scrollTo(s.waitFor(QStringLiteral("customFieldsSection")));
}

bool s3Storage(Scene &s)
{
    auto *page = s.waitFor<documents::DocumentStorageSettingsPage>();
    if (!page || !waitUntil([page] { return !page->isLoading(); }))
        return s.fail(QStringLiteral("the storage settings did not load"));
    page->selectProvider(QStringLiteral("s3"));
    return s.type(QStringLiteral("storageField_bucket"), QStringLiteral("vando-docs"))
           && s.type(QStringLiteral("storageField_secret_access_key"), QStringLiteral("not-shown")) && s.app.settle();
}

// What the file dialog answers while a step runs.
class ChosenFiles {
public:
    explicit ChosenFiles(QList<PickedFile> files) : m_files(std::move(files))
    {
        FilePicker::setPicker([this](QWidget *, FilePickRequest) { return answer(); });
    }
    ~ChosenFiles() { FilePicker::setPicker({}); }

private:
    QCoro::Task<std::optional<QList<PickedFile>>> answer()
    {
        const std::optional<QList<PickedFile>> files = m_files;
        co_return files;
    }
    QList<PickedFile> m_files;
};

PickedFile chosen(const QString &name, const QByteArray &bytes)
{
    return PickedFile{.name = name, .size = bytes.size(), .path = {}, .bytes = bytes};
}

bool uploadTwoFiles(Scene &s)
{
    ChosenFiles files({chosen(QStringLiteral("Q3_sales-report.pdf"), "%PDF-1.4\n" + QByteArray(2621440, 'x')),
                       chosen(QStringLiteral("notes.txt"), "Stock count on Friday")});
    return s.click(QStringLiteral("uploadBrowse")) && s.click(QStringLiteral("uploadGo"))
           && (waitUntil([&s] { return s.find(QStringLiteral("uploadSuccess")) || s.find(QStringLiteral("uploadDone_1")); })
               || s.fail(QStringLiteral("the files were not uploaded")));
}

// A picture for the documents: a coloured card with a caption drawn on it.
QByteArray photo(const QColor &colour, const QString &caption)
{
    QImage image(640, 420, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(34);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, caption);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Documents linked to the first invoice: two photos, one picture that does not open, a contract
// and a spreadsheet.
bool invoiceDocuments(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    struct Doc {
        const char *name;
        const char *title;
        const char *mime;
        QByteArray bytes;
        const char *type;
    } docs[] = {
        {"van.png", "Front of the delivery van, 12 March", "image/png", photo(QColor(0x2F6F8F), QStringLiteral("Delivery van")), ""},
        {"gone.png", "", "image/png", QByteArray("not a picture"), ""},
        {"receipt.png", "Signed delivery receipt", "image/png", photo(QColor(0x8F5A2F), QStringLiteral("Receipt")), ""},
        {"contract_v2.pdf", "Supply contract", "application/pdf", "%PDF-1.4\n" + QByteArray(183500, 'x'), "Contract"},
        {"payroll.xlsx", "", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", QByteArray(20480, 'x'), ""},
    };
    for (const Doc &doc : docs) {
        const auto made = s.send("POST", QStringLiteral("/documents/documents"),
                                 Json{{"file_name", doc.name}, {"title", doc.title}, {"mime_type", doc.mime},
                                      {"base64", doc.bytes.toBase64().toStdString()}});
        if (!made || !s.send("POST", QStringLiteral("/documents/documents/links"),
                             Json{{"document_id", s.idOf(made).toStdString()}, {"linked_type", "accounting_invoice"},
                                  {"linked_id", "inv-1001"}, {"document_type_name", doc.type}}))
            return false;
    }
    return true;
}

bool linkedDocuments(Scene &s)
{
    QWidget *panel = s.waitFor(QStringLiteral("linkedDocumentsPanel"));
    if (!panel || !waitUntil([&] { return s.find(QStringLiteral("ldpLoading")) == nullptr; }))
        return s.fail(QStringLiteral("no linked documents on the invoice"));
    return s.scrollTo(panel);
}

bool galleryFirst(Scene &s)
{
    if (!linkedDocuments(s))
        return false;
    auto *grid = s.waitFor<ImageGalleryGrid>(QStringLiteral("imageGalleryGrid"));
    if (!grid || grid->cellRects(grid->width()).isEmpty())
        return s.fail(QStringLiteral("no picture on the invoice"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRects(grid->width()).first().center());
    return (s.waitFor(QStringLiteral("fullscreenGallery")) != nullptr || s.fail(QStringLiteral("the viewer did not open"))) && s.app.settle();
}

bool galleryBroken(Scene &s)
{
    return galleryFirst(s) && s.click(QStringLiteral("galleryNext"));
}

bool closeGallery(Scene &s)
{
    if (QWidget *gallery = s.find(QStringLiteral("fullscreenGallery")))
        QTest::keyClick(gallery, Qt::Key_Escape);
    return waitUntil([&s] { return s.find(QStringLiteral("fullscreenGallery")) == nullptr; }) || s.fail(QStringLiteral("the viewer stays"));
}

// People in the register, one with contact points, an address and a tag.
bool persons(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const auto grace = s.send(
        "POST", QStringLiteral("/party/persons"),
        Json{{"first_name", "Grace"}, {"last_name", "Wanjiru"}, {"full_name", "Grace Wanjiru"}, {"gender", "female"},
             {"date_of_birth", "1988-04-12"}, {"nationality", "Kenya"}, {"notes", "Prefers e-mail."},
             {"contact_points", {{{"kind", "email"}, {"value", "grace@example.com"}, {"usage", "work"}, {"is_primary", true}},
                                 {{"kind", "phone_mobile"}, {"value", "+254712345678"}, {"usage", "personal"}}}},
             {"roles", {{{"kind", "auth_user"}, {"service_name", "auth"}, {"role_ref_id", "usr-9"}, {"status", "active"}}}}});
    if (!grace)
        return false;
    const QString id = s.idOf(grace);
    const QString parties = QStringLiteral("/party/parties/") + id;
    if (!s.send("POST", parties + QStringLiteral("/addresses"),
                Json{{"usage", "home"}, {"line1", "12 Ngong Road"}, {"city", "Nairobi"}, {"country_code", "KE"}})
        || !s.send("POST", parties + QStringLiteral("/tags"), Json{{"tag", "vip"}}))
        return false;
    const Json others[] = {
        {{"first_name", "Otieno"}, {"last_name", "Ouma"}, {"status", "inactive"},
         {"contact_points", {{{"kind", "phone_mobile"}, {"value", "+254722000111"}, {"is_primary", true}}}}},
        {{"first_name", "Amina"}, {"last_name", "Hassan"},
         {"contact_points", {{{"kind", "email"}, {"value", "amina@example.com"}, {"is_primary", true}}}}},
        {{"first_name", "Jean"}, {"last_name", "Mukamana"}, {"status", "merged"},
         {"contact_points", {{{"kind", "email"}, {"value", "jean@example.rw"}, {"is_primary", true}}}}},
    };
    for (const Json &person : others)
        if (!s.send("POST", QStringLiteral("/party/persons"), person))
            return false;
    return true;
}

bool firstPerson(Scene &s)
{
    if (!persons(s))
        return false;
    const auto list = s.send("GET", QStringLiteral("/party/persons"));
    if (!list || !list->is_array())
        return false;
    for (const Json &person : *list)
        if (person.value("full_name", std::string()) == "Grace Wanjiru")
            s.location = QStringLiteral("/party/persons/") + s.idOf(person);
    return s.location.contains(QLatin1Char('-')) || s.fail(QStringLiteral("no person to open"));
}

bool pickContactsTab(Scene &s)
{
    return s.pickTab(1);
}

bool importReady(Scene &s)
{
    ChosenFiles files({chosen(QStringLiteral("persons_march.csv"),
                              "first_name,last_name,email\r\nAmina,Njeri,amina.njeri@example.com\r\n,Otieno,otieno@example\r\n"
                              "Baraka,Mwangi,baraka@example.com\r\n")});
    auto *button = s.waitFor<ErpBulkImportButton>();
    if (!button)
        return s.fail(QStringLiteral("no import on the list"));
    QTest::mouseClick(button, Qt::LeftButton);
    return s.click(QStringLiteral("bulkImportChooseFile"))
           && s.click(QStringLiteral("bulkImportFieldsToggle"));
}

bool importDryRun(Scene &s)
{
    return importReady(s) && s.click(QStringLiteral("bulkImportDryRun"))
           && (s.waitFor(QStringLiteral("bulkImportResult")) != nullptr || s.fail(QStringLiteral("no result of the trial")));
}

// Contacts and groups of the messaging module.
bool contactsAndGroups(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const Json contacts[] = {
        {{"name", "Amina Wanjiru"}, {"email", "amina@example.com"}, {"phone", "+254711000001"}},
        {{"name", "Brian Otieno"}, {"phone", "+254711000002"}},
        {{"name", "Chloé Martin"}, {"email", "chloe@example.fr"}},
        {{"name", "Daudi Mwangi"}, {"email", "daudi@example.com"}, {"phone", "+255754000004"}},
        {{"name", ""}, {"email", "noname@example.com"}},
    };
    QStringList ids;
    for (const Json &contact : contacts) {
        const auto made = s.send("POST", QStringLiteral("/notifications/contacts"), contact);
        if (!made)
            return false;
        ids << s.idOf(made);
    }
    const auto drivers = s.send("POST", QStringLiteral("/notifications/contact-groups"),
                                Json{{"name", "Nairobi drivers"}, {"description", "Everyone who drives the city routes"}});
    const auto vip = s.send("POST", QStringLiteral("/notifications/contact-groups"), Json{{"name", "VIP customers"}});
    if (!drivers || !vip)
        return false;
    return s.send("POST", QStringLiteral("/notifications/contact-groups/%1/members").arg(s.idOf(drivers)),
                  Json{{"contact_ids", {ids[0].toStdString(), ids[1].toStdString()}}})
           && s.send("POST", QStringLiteral("/notifications/contact-groups/%1/members").arg(s.idOf(vip)),
                     Json{{"contact_ids", {ids[2].toStdString(), ids[3].toStdString()}}});
}

QString groupNamed(Scene &s, const char *name)
{
    const auto groups = s.send("GET", QStringLiteral("/notifications/contact-groups"));
    if (groups && groups->is_array())
        for (const Json &group : *groups)
            if (group.value("name", std::string()) == name)
                return s.idOf(group);
    return {};
}

// The campaign wizard past its message, with a group and a contact chosen.
bool campaignRecipients(Scene &s)
{
    auto *channel = s.waitFor<QComboBox>(QStringLiteral("wizardChannel"));
    if (!channel)
        return s.fail(QStringLiteral("no channel choice"));
    channel->setCurrentIndex(channel->findData(QStringLiteral("sms")));
    Q_EMIT channel->activated(channel->currentIndex());
    if (!s.app.settle() || !s.click(QStringLiteral("wizardPrimary")) || !s.type(QStringLiteral("wizardName"), QStringLiteral("March promotion"))
        || !s.type(QStringLiteral("wizardMessage"), QStringLiteral("Hello {{name}}, enjoy 10% off all orders this week."))
        || !s.click(QStringLiteral("wizardPrimary")))
        return false;
    const QString vip = groupNamed(s, "VIP customers");
    QString brian;
    if (const auto contacts = s.send("GET", QStringLiteral("/notifications/contacts")); contacts && contacts->is_array())
        for (const Json &c : *contacts)
            if (c.value("name", std::string()) == "Brian Otieno")
                brian = s.idOf(c);
    return s.click(QStringLiteral("wizardGroup_") + vip) && s.click(QStringLiteral("wizardContact_") + brian);
}

bool campaignReview(Scene &s)
{
    return campaignRecipients(s) && s.click(QStringLiteral("wizardPrimary"));
}

bool templatePreview(Scene &s)
{
    return s.click(QStringLiteral("templatePreview"))
           && (s.waitFor(QStringLiteral("templatePreviewDialog")) != nullptr || s.fail(QStringLiteral("no preview")));
}

bool driversGroup(Scene &s)
{
    if (!contactsAndGroups(s))
        return false;
    const QString id = groupNamed(s, "Nairobi drivers");
    s.location = QStringLiteral("/notifications/contact-groups/") + id;
    return !id.isEmpty() || s.fail(QStringLiteral("no group"));
}

bool manageMembers(Scene &s)
{
    if (!s.click(QStringLiteral("groupManage")))
        return false;
    auto *dialog = s.waitFor<QDialog>(QStringLiteral("manageGroupContactsDialog"));
    if (!dialog)
        return s.fail(QStringLiteral("no members dialog"));
    // One more contact ticked, not yet saved.
    const QList<QWidget *> rows = dialog->findChildren<QWidget *>();
    for (QWidget *row : rows)
        if (row->objectName().startsWith(QLatin1String("manageRow_")))
            if (auto *tick = row->findChild<QAbstractButton *>(QStringLiteral("manageTick")); tick && !tick->isChecked()) {
                tick->click();
                break;
            }
    return s.app.settle();
}

// Messages the log lists: sent, failed and waiting.
// Stock of a few named products in a named store, booked as adjustments so that the journal
// agrees with the levels.
bool stockOnHand(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const QString store = s.idOf(s.send("POST", QStringLiteral("/scm/warehouses"), {{"name", "Nairobi main store"}, {"code", "NBO-1"}}));
    if (store.isEmpty())
        return false;
    const struct {
        const char *name;
        const char *sku;
        double quantity;
    } stock[] = {{"Hex bolt M8", "HB-M8", 240}, {"Cable ties 200 mm", "CT-200", 1500}, {"Gloss paint 4 L", "GP-4L", 36.5}};
    for (const auto &item : stock) {
        const QString product = s.idOf(s.send("POST", QStringLiteral("/scm/products"), {{"name", item.name}, {"sku", item.sku}}));
        if (product.isEmpty())
            return false;
        const Json adjustment{{"product_id", product}, {"warehouse_id", store}, {"quantity_delta", item.quantity}, {"reason", "initial_stock"},
                              {"reference_type", "manual"}, {"reference_id", ""}, {"notes", ""}};
        if (!s.send("POST", QStringLiteral("/scm/inventory/adjustments"), adjustment))
            return false;
    }
    return true;
}

bool sentNotifications(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const Json sent[] = {
        {{"channel", "email"}, {"recipient", "amina@example.com"}, {"subject", "Your March payslip"}, {"message", "Your March payslip is ready."}},
        {{"channel", "sms"}, {"recipient", "+254711000002"}, {"message", "Route 12 starts at 6:30 tomorrow."}},
        {{"channel", "whatsapp"}, {"recipient", "+255754000004"}, {"message", "Your delivery is on its way."}},
    };
    for (const Json &n : sent)
        if (!s.send("POST", QStringLiteral("/notifications/notifications"), n))
            return false;
    return true;
}

bool notificationPanel(Scene &s)
{
    return s.click(QStringLiteral("headerBell"))
           && (s.waitFor(QStringLiteral("notificationPanel")) != nullptr || s.fail(QStringLiteral("no panel")));
}

bool closePanel(Scene &s)
{
    if (QWidget *barrier = s.find(QStringLiteral("notificationPanelBarrier")))
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    return waitUntil([&s] { return s.find(QStringLiteral("notificationPanel")) == nullptr; }) || s.fail(QStringLiteral("the panel stays"));
}

bool invoiceRule(Scene &s)
{
    QAbstractButton *invoice = nullptr;
    waitUntil([&] {
        for (QAbstractButton *tile : s.app.window()->findChildren<QAbstractButton *>(QStringLiteral("templateTile")))
            if (tile->property("template").toString() == QLatin1String("invoice"))
                invoice = tile;
        return invoice != nullptr;
    });
    if (!invoice)
        return s.fail(QStringLiteral("no invoice template"));
    invoice->click();
    return (s.waitFor(QStringLiteral("ruleEditorDialog")) != nullptr || s.fail(QStringLiteral("no rule editor"))) && s.app.settle();
}

// The form filled in, with a user name another account holds.
bool userFilledIn(Scene &s)
{
    auto *form = s.waitFor<ErpFormPage>();
    if (!form || !waitUntil([form] { return !form->isLoadingOptions(QStringLiteral("role_id")); }))
        return s.fail(QStringLiteral("the user form did not load"));
    const std::pair<const char *, const char *> fields[] = {
        {"first_name", "Jane"}, {"last_name", "Achieng"}, {"username", "jane.employee"}, {"email", "jane.achieng@acme.example"},
    };
    for (const auto &[key, text] : fields)
        form->editText(QString::fromLatin1(key), QString::fromLatin1(text));
    return s.app.settle();
}

bool userRefused(Scene &s)
{
    if (!userFilledIn(s))
        return false;
    auto *form = s.find<ErpFormPage>();
    test::runTask(form->submitAndWait());
    return (form->submitError().has_value() || s.fail(QStringLiteral("the server took the user"))) && s.app.settle();
}

bool commandPalette(Scene &s)
{
    if (!s.click(QStringLiteral("headerSearchPill")) && !s.click(QStringLiteral("headerSearch")))
        return false;
    auto *query = s.waitFor<QLineEdit>(QStringLiteral("paletteQuery"));
    if (!query)
        return s.fail(QStringLiteral("no palette"));
    QTest::keyClicks(query, QStringLiteral("branch"));
    return s.app.settle();
}

bool closePalette(Scene &s)
{
    if (auto *query = s.find<QLineEdit>(QStringLiteral("paletteQuery")))
        QTest::keyClick(query, Qt::Key_Escape);
    return waitUntil([&s] { return s.find(QStringLiteral("paletteQuery")) == nullptr; }) || s.fail(QStringLiteral("the palette stays"));
}

bool collapseSidebar(Scene &s)
{
    return s.click(QStringLiteral("headerMenu"));
}

bool expandSidebar(Scene &s)
{
    return s.click(QStringLiteral("headerMenu"));
}

// Hospitals and hotels with their branches, for the switchers in the header.
bool branches(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const auto hospital = s.send("POST", QStringLiteral("/healthcare/hospitals"), Json{{"name", "Aga Khan"}});
    const auto serena = s.send("POST", QStringLiteral("/hotel/hotels"), Json{{"name", "Serena"}});
    const auto lodge = s.send("POST", QStringLiteral("/hotel/hotels"), Json{{"name", "Lake Lodge"}});
    if (!hospital || !serena || !lodge)
        return false;
    for (const char *name : {"Parklands", "Kisumu"})
        if (!s.send("POST", QStringLiteral("/healthcare/hospitals/%1/branches").arg(s.idOf(hospital)), Json{{"name", name}}))
            return false;
    for (const char *name : {"Nairobi", "Mombasa"})
        if (!s.send("POST", QStringLiteral("/hotel/hotels/%1/branches").arg(s.idOf(serena)), Json{{"name", name}}))
            return false;
    return true;
}

bool openSwitcher(Scene &s, const char *name)
{
    auto *button = s.waitFor<QAbstractButton>(QString::fromLatin1(name));
    if (!button || !waitUntil([button] { return button->isEnabled(); }))
        return s.fail(QStringLiteral("no switcher ") + QString::fromLatin1(name));
    s.app.settle();
    button->click();
    QMenu *menu = s.waitFor<QMenu>();
    if (!menu)
        return s.fail(QStringLiteral("no menu"));
    // Where a screen as wide as the window shows it: the test platform's screen is narrower than
    // the window and pushed the menu back inside it.
    menu->move(button->mapToGlobal(QPoint(0, button->height())));
    return s.app.settle();
}

bool hospitalSwitcher(Scene &s)
{
    return openSwitcher(s, "healthcareBranchSwitcher");
}

bool hotelSwitcher(Scene &s)
{
    return openSwitcher(s, "hotelBranchSwitcher");
}

bool closeMenu(Scene &s)
{
    if (QMenu *menu = s.find<QMenu>())
        menu->close();
    return true;
}

// A school with its levels and calendar, chosen at its junior-secondary level.
bool school(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const int year = QDate::currentDate().year();
    const auto day = [year](int month, int dayOfMonth) { return QDate(year, month, dayOfMonth).toString(Qt::ISODate).toStdString(); };
    const auto years = s.send("POST", QStringLiteral("/lms/academic-years"),
                              Json{{"name", std::to_string(year)}, {"is_current", true}, {"start_date", day(1, 5)}, {"end_date", day(11, 27)}});
    if (!years || !s.send("POST", QStringLiteral("/lms/academic-terms"),
                          Json{{"academic_year_id", s.idOf(years).toStdString()}, {"name", "Term 1"}, {"start_date", day(1, 5)},
                               {"end_date", day(4, 3)}})
        || !s.send("POST", QStringLiteral("/lms/institutions"),
                   Json{{"name", "Mwangaza School"}, {"category", "k12"}, {"levels", {"primary", "junior_secondary", "senior_secondary"}}}))
        return false;
    if (auto *controller = AppServices::find<lms::LmsInstitutionController>())
        test::runTask(controller->loadInstitutions());
    return true;
}

bool juniorSecondary(Scene &s)
{
    QAbstractButton *chip = nullptr;
    waitUntil([&] {
        for (QAbstractButton *b : s.app.window()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->property("levelCode").toString() == QLatin1String("junior_secondary"))
                chip = b;
        return chip != nullptr;
    });
    if (!chip)
        return s.fail(QStringLiteral("no level choice in the sidebar"));
    chip->click();
    return s.app.settle();
}

// A refused save: the snack bar that says why.
bool refusedSnack(Scene &s)
{
    return userRefused(s) && (s.waitFor(QStringLiteral("vandoSnackBar")) != nullptr || s.fail(QStringLiteral("no snack bar")));
}

// The bar goes as it would after its time, before the next picture.
bool dismissSnack(Scene &s)
{
    for (VandoSnackHost *host : s.app.window()->findChildren<VandoSnackHost *>())
        for (int left = 32; left > 0 && (host->current() || host->queuedCount() > 0); --left)
            host->dismiss();
    return waitUntil([&s] { return s.find(QStringLiteral("vandoSnackBar")) == nullptr; }) || s.fail(QStringLiteral("the snack bar stays"));
}

// The receive-payment form as a cashier fills it for an M-Pesa prompt.
bool receivePaymentFilled(Scene &s)
{
    auto *amount = s.waitFor<QLineEdit>(QStringLiteral("receiveAmount"));
    auto *description = s.find<QLineEdit>(QStringLiteral("receiveDescription"));
    auto *phone = s.find<PhoneField>(QStringLiteral("receivePhone"));
    if (!amount || !description || !phone)
        return s.fail(QStringLiteral("the receive-payment form is not shown"));
    amount->setText(QStringLiteral("2,500"));
    description->setText(QStringLiteral("Deposit for order 1042"));
    if (!waitUntil([phone] { return phone->isSeeded(); }))
        return s.fail(QStringLiteral("the phone field did not settle"));
    phone->typeNumber(QStringLiteral("712345678"));
    return s.app.settle();
}

// A customer with two contacts and two open deals beside the interactions the demo logs on it.
bool customerProfileDeals(Scene &s)
{
    const std::string customer = "cus-1001";
    const Json contacts[] = {
        {{"customer_id", customer}, {"position", "Procurement Manager"},
         {"person", {{"full_name", "Njeri Kamande"}, {"email_primary", "njeri@barakahardware.co.ke"}, {"phone_primary", "+254722000210"}}}},
        {{"customer_id", customer}, {"position", "Finance"}, {"person", {{"full_name", "Peter Mwangi"}, {"email_primary", "peter@barakahardware.co.ke"}}}},
    };
    for (const Json &contact : contacts)
        if (!s.send("POST", QStringLiteral("/crm/contacts"), contact))
            return false;
    const Json deals[] = {
        {{"customer_id", customer}, {"title", "Warehouse shelving"}, {"stage", "Proposal"}, {"expected_close", "2027-01-29"}, {"value", 845000}},
        {{"customer_id", customer}, {"title", "Annual tools contract"}, {"stage", "Negotiation"}, {"expected_close", "2027-02-15"}, {"value", 1250000}},
        {{"customer_id", customer}, {"title", "Site lighting"}, {"stage", "Closed Won"}, {"value", 310000}},
    };
    for (const Json &deal : deals)
        if (!s.send("POST", QStringLiteral("/crm/opportunities"), deal))
            return false;
    return true;
}

// ---- the table -------------------------------------------------------------------------------

const QSize kWide(1280, 800);

// The demo product's barcode card, with the pricing above it in view.
bool productBarcode(Scene &s)
{
    return s.scrollTo(s.waitFor(QStringLiteral("scmProductBarcodeCard")), 24);
}

// Deals across the open stages of the pipeline, made once per sandbox.
bool pipelineDeals(Scene &s)
{
    static QString madeFor;
    if (!firstTimeFor(s, &madeFor))
        return true;
    const struct {
        const char *title, *stage, *close;
        double value;
    } deals[] = {
        {"Fleet tracking for Savannah Logistics", "Prospecting", "2027-02-26", 420000},
        {"Cold-room sensors, Nakuru depot", "Prospecting", "2027-03-15", 85000},
        {"Payroll outsourcing renewal", "Qualification", "2027-01-29", 96000},
        {"Staff canteen supplies", "Qualification", "", 18500.5},
        {"Point-of-sale rollout, 12 branches", "Proposal", "2027-01-15T00:00:00Z", 1250000},
        {"Annual support contract", "Negotiation", "2026-12-31", 300000},
    };
    for (const auto &d : deals)
        if (!s.send("POST", QStringLiteral("/crm/opportunities"),
                    Json{{"title", d.title}, {"stage", d.stage}, {"value", d.value}, {"expected_close", d.close}}))
            return false;
    return true;
}

const Shot kShots[] = {
    {"vando_business/features/auth/screenshots/connect.png", "connect", false, {900, 720}, "/connect", nullptr, serverAddress},

    {"vando_business/features/auth/screenshots/sign_in_wide.png", "signed-out", false, kWide, "/login"},
    {"vando_business/features/auth/screenshots/sign_in_narrow.png", "signed-out", false, {560, 820}, "/login"},
    {"vando_business/features/auth/screenshots/verification_code.png", "signed-out", false, {700, 640}, "/login", nullptr, verificationCode},
    {"vando_business/features/auth/screenshots/organisation_chooser.png", "signed-out", false, {900, 640}, "/login", nullptr, organisationChooser},

    {"vando_business/features/auth/screenshots/onboarding_workspace.png", "saas", false, {1280, 900}, "/register", nullptr, onboardingWorkspace},

    {"vando_business/shared/layout/screenshots/main_dashboard_light.png", "admin", false, kWide, "/dashboard"},
    {"vando_business/shared/layout/screenshots/main_dashboard_dark.png", "admin", true, kWide, "/dashboard"},
    {"vando_business/shared/layout/screenshots/shell_sidebar_expanded.png", "admin", false, kWide, "/hrm/dashboard"},
    {"vando_business/shared/layout/screenshots/shell_sidebar_collapsed.png", "admin", false, kWide, "/hrm/dashboard", nullptr, collapseSidebar, expandSidebar},
    {"vando_business/shared/layout/screenshots/command_palette.png", "admin", false, kWide, "/hrm/dashboard", nullptr, commandPalette, closePalette},
    {"vando_business/shared/layout/screenshots/header_healthcare_branch_switcher.png", "admin", false, kWide, "/healthcare/dashboard", branches, hospitalSwitcher, closeMenu},
    {"vando_business/shared/layout/screenshots/header_hotel_branch_switcher.png", "admin", false, kWide, "/hotel", branches, hotelSwitcher, closeMenu},

    {"vando_business/features/chat/screenshots/chat_page_light.png", "admin", false, {1200, 760}, "/chat", chatConversations, chatReplying},
    {"vando_business/features/chat/screenshots/chat_page_dark.png", "admin", true, {1200, 760}, "", chatConversations, chatReplying},

    {"vando_business/features/dashboard/screenshots/hrm_dashboard.png", "admin", false, {1280, 1080}, "/hrm/dashboard"},
    {"vando_business/shared/erp/screenshots/erp_module_dashboard.png", "admin", false, {1200, 900}, "/crm/dashboard"},
    {"vando_ui/screenshots/stat-card-light.png", "admin", false, kWide, "/accounting/dashboard"},
    {"vando_ui/screenshots/stat-card-dark.png", "admin", true, kWide, "/accounting/dashboard"},
    {"vando_business/features/erp_accounting/screenshots/accounting_dashboard.png", "admin", false, {1200, 1100}, "/accounting/dashboard"},
    {"vando_business/features/erp_accounting/screenshots/balance_sheet.png", "admin", false, {1200, 800}, "/accounting/reports", nullptr, openBalanceSheet},
    {"vando_business/features/erp_accounting/screenshots/expense_claim_detail.png", "admin", false, {1100, 800}, "/accounting/expense-claims", submittedClaim},
    {"vando_business/features/erp_accounting/screenshots/invoice_form.png", "admin", false, {1100, 1250}, "/accounting/invoices/add", nullptr, invoiceWithLines},
    {"vando_business/features/erp_accounting/screenshots/vendor_bill_form.png", "admin", false, {1100, 1250}, "/accounting/vendor-bills/add", nullptr, vendorBillWithLines},
    {"vando_business/features/erp_accounting/screenshots/invoice_detail.png", "admin", false, {1100, 1400}, "", partlyPaidInvoice},
    {"vando_business/features/erp_accounting/screenshots/etims_dashboard.png", "admin", false, {1200, 900}, "/accounting/etims"},
    {"vando_business/features/erp_accounting/screenshots/fx_rates.png", "admin", false, {1200, 820}, "/accounting/fx/rates"},
    {"vando_business/features/erp_accounting/screenshots/reconciliation_workspace.png", "admin", false, {1100, 1250},
     "/accounting/bank-reconciliations/recon-2001", nullptr, reconciliationTicked},
    {"vando_business/features/erp_payment_gateway/screenshots/payout_batch.png", "admin", false, {1200, 900},
     "/payment-gateway/payouts/batch/pb-demo-1"},
    {"vando_business/features/erp_payment_gateway/screenshots/receive_payment.png", "admin", false, {1100, 860}, "/payment-gateway/receive",
     nullptr, receivePaymentFilled},
    {"vando_business/features/erp_scm/screenshots/purchase_order_form.png", "admin", false, {1200, 1000},
     "/scm/purchase-orders/scm-po-1/edit"},
    {"vando_business/features/erp_accounting/screenshots/payment_detail.png", "admin", false, {1100, 1150}, "", allocatedPayment},
    {"vando_business/features/erp_accounting/screenshots/journal_entry_form.png", "admin", false, {1100, 1000},
     "/accounting/journal-entries/add?entry_date=2026-11-30&amount=45000&credit_account_id=acc-1000&reference=BR-2026-11"
     "&description=Shop%20rent%20for%20November",
     nullptr, journalEntryAccounts},
    {"vando_business/features/erp_accounting/screenshots/liquidity_position.png", "admin", false, {1300, 800}, "/accounting/treasury/liquidity"},
    {"vando_business/features/erp_scm/screenshots/product_form.png", "admin", false, {1200, 1100}, "/scm/products/scm-prod-1", nullptr, productBarcode},
    {"vando_business/features/erp_payment_gateway/screenshots/payment_channels.png", "admin", false, {1200, 760}, "/payment-gateway/channels",
     registeredPaybill},
    {"vando_business/features/erp_crm/screenshots/pipeline_board.png", "admin", false, {1400, 900}, "/crm/opportunities/kanban", pipelineDeals},
    {"vando_business/features/erp_scm/screenshots/supplier_detail.png", "admin", false, {1100, 900}, "/scm/suppliers/scm-sup-1"},
    {"vando_business/features/erp_crm/screenshots/customer_profile.png", "admin", false, {1200, 1150}, "/crm/customers/cus-1001",
     customerProfileDeals},
    {"vando_business/features/erp_sales/screenshots/quote_form.png", "admin", false, {1200, 1150}, "/sales/quotes/sal-q-1/edit"},
    {"vando_business/features/erp_sales/screenshots/sales_order_detail.png", "admin", false, {1200, 950}, "", partlyPaidOrder},
    {"vando_business/shared/erp/screenshots/erp_list_invoices.png", "admin", false, {1400, 1250}, "/accounting/invoices"},
    {"vando_ui/screenshots/page-header-light.png", "admin", false, kWide, "/accounting/expense-claims"},
    {"vando_ui/screenshots/page-header-dark.png", "admin", true, kWide, "/accounting/expense-claims"},
    {"vando_business/shared/erp/screenshots/erp_detail_invoice.png", "admin", false, {1100, 900}, "/accounting/cost-centers/cc-1001"},
    {"vando_business/features/erp_documents/screenshots/linked_documents_panel.png", "admin", false, {1100, 900}, "/accounting/invoices/inv-1001", invoiceDocuments, linkedDocuments},
    {"vando_business/shared/erp/screenshots/gallery_first.png", "admin", false, {1100, 900}, "/accounting/invoices/inv-1001", invoiceDocuments, galleryFirst, closeGallery},
    {"vando_business/shared/erp/screenshots/gallery_broken.png", "admin", false, {1100, 900}, "/accounting/invoices/inv-1001", invoiceDocuments, galleryBroken, closeGallery},

    {"vando_business/shared/erp/screenshots/erp_form_create.png", "admin", false, {1100, 1000}, "/auth/users/add", nullptr, userFilledIn},
    {"vando_business/shared/erp/screenshots/erp_form_refused.png", "admin", false, {1100, 1000}, "/auth/users/add", nullptr, userRefused, dismissSnack},
    {"vando_ui/screenshots/snack-light.png", "admin", false, kWide, "/auth/users/add", nullptr, refusedSnack, dismissSnack},
    {"vando_ui/screenshots/snack-dark.png", "admin", true, kWide, "/auth/users/add", nullptr, refusedSnack, dismissSnack},
    {"vando_business/features/erp_auth/screenshots/permissions_list.png", "admin", false, {1000, 640}, "/auth/permissions"},
    {"vando_business/features/erp_auth/screenshots/permission_detail.png", "admin", false, {1000, 640}, "/auth/permissions/user.unlock"},

    {"vando_business/features/erp_approvals/screenshots/approvals_page.png", "admin", false, {1000, 680}, "/approvals", heldChanges},
    {"vando_business/features/erp_approvals/screenshots/mc_rules_page.png", "admin", false, {1000, 680}, "/approvals/mc-rules", heldChanges},
    {"vando_business/features/erp_approvals/screenshots/mc_overview_page.png", "admin", false, {1100, 1700}, "/approvals/how-it-works", nullptr, openThirdSection},
    {"vando_business/features/erp_approvals/screenshots/mc_overview_page_narrow.png", "admin", false, {640, 1500}, "/approvals/how-it-works"},

    {"vando_business/features/erp_documents/screenshots/custom_fields_section.png", "admin", false, {1100, 800}, "/accounting/assets/add", assetFields, customFieldRefused},
    {"vando_business/features/erp_documents/screenshots/document_storage_settings.png", "admin", false, {1100, 1100}, "/documents/settings/storage", nullptr, s3Storage},
    {"vando_business/features/erp_documents/screenshots/document_upload.png", "admin", false, {1100, 900}, "/documents/upload", nullptr, uploadTwoFiles},

    {"vando_business/features/erp_party/screenshots/persons_list.png", "admin", false, {1000, 640}, "/party/persons", persons},
    {"vando_business/features/erp_party/screenshots/person_detail_details.png", "admin", false, {1000, 700}, "", firstPerson},
    {"vando_business/features/erp_party/screenshots/person_detail_contacts.png", "admin", false, {1000, 700}, "", firstPerson, pickContactsTab},
    {"vando_business/shared/erp/screenshots/import_ready.png", "admin", false, {1100, 900}, "/party/persons", nullptr, importReady},
    {"vando_business/shared/erp/screenshots/import_dry_run.png", "admin", false, {1100, 900}, "/party/persons", nullptr, importDryRun},

    {"vando_business/features/notifications/screenshots/notification_panel.png", "admin", false, {900, 640}, "/dashboard", nullptr, notificationPanel, closePanel},
    {"vando_business/features/notifications/screenshots/notifications_inbox.png", "admin", false, {900, 640}, "/notifications/inbox"},
    {"vando_business/features/notifications/screenshots/campaign_wizard_recipients.png", "admin", false, {1000, 720}, "/notifications/campaigns/add", contactsAndGroups, campaignRecipients},
    {"vando_business/features/notifications/screenshots/campaign_wizard_review.png", "admin", false, {1000, 720}, "/notifications/campaigns/add", contactsAndGroups, campaignReview},
    {"vando_business/features/notifications/screenshots/email_template_preview.png", "admin", false, {1000, 720}, "/notifications/email-templates", nullptr, templatePreview},
    {"vando_business/features/notifications/screenshots/group_manage_dialog.png", "admin", false, {1000, 720}, "", driversGroup, manageMembers},
    {"vando_business/features/notifications/screenshots/notification_log_narrow.png", "admin", false, {480, 820}, "/notifications", sentNotifications},

    {"vando_business/features/erp_scm/screenshots/inventory_list.png", "admin", false, {1200, 760}, "/scm/inventory", stockOnHand},

    {"vando_business/features/settings/screenshots/settings_hub.png", "admin", false, {1280, 860}, "/settings"},
    {"vando_business/features/settings/screenshots/audit_log.png", "admin", false, {1280, 860}, "/logs/audit"},
    {"vando_business/features/settings/screenshots/rule_editor.png", "admin", false, {1280, 860}, "/settings/automations", nullptr, invoiceRule},
    {"vando_business/features/settings/screenshots/integrations.png", "admin", false, {1280, 860}, "/settings/integrations"},

    // Last: the chosen school level stays in the sidebar.
    {"vando_business/shared/layout/screenshots/sidebar_school_level_switcher.png", "admin", false, kWide, "/lms/students", school, juniorSecondary},
};

// ---- the test --------------------------------------------------------------------------------

class Screenshots : public ::testing::TestWithParam<int> {
protected:
    static void TearDownTestSuite()
    {
        s_app.reset();
        s_session = nullptr;
    }

    void SetUp() override
    {
        m_root = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (m_root.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
    }

    // The application in the row's session, started (and signed in) once for the rows that share it.
    static RunningApp *appFor(const char *key, QString *why)
    {
        if (s_app && s_session && qstrcmp(s_session->key, key) == 0)
            return s_app.get();
        s_app.reset();
        s_session = nullptr;
        const Session *session = nullptr;
        for (const Session &candidate : kSessions)
            if (qstrcmp(candidate.key, key) == 0)
                session = &candidate;
        if (!session) {
            *why = QStringLiteral("no session ") + QString::fromLatin1(key);
            return nullptr;
        }
        RunningAppOptions options;
        options.gatewayKnown = session->gatewayKnown;
        options.sandbox.deploymentMode = QString::fromLatin1(session->deploymentMode);
        auto app = std::make_unique<RunningApp>(std::move(options));
        if (!app->start(why))
            return nullptr;
        if (session->user && !app->signIn(QString::fromLatin1(session->user), QString::fromLatin1(session->password), why))
            return nullptr;
        s_app = std::move(app);
        s_session = session;
        return s_app.get();
    }

    QString m_root;
    static std::unique_ptr<RunningApp> s_app;
    static const Session *s_session;
};

std::unique_ptr<RunningApp> Screenshots::s_app;
const Session *Screenshots::s_session = nullptr;

TEST_P(Screenshots, TakenInTheRunningWindow)
{
    const Shot &shot = kShots[GetParam()];
    QString why;
    RunningApp *app = appFor(shot.session, &why);
    ASSERT_TRUE(app) << why.toStdString();
    app->setDark(shot.dark);
    app->window()->resize(shot.size);
    app->settle();

    Scene scene{*app, QString::fromLatin1(shot.location)};
    if (shot.before) {
        ASSERT_TRUE(shot.before(scene)) << "before " << shot.file << ": " << scene.why.toStdString();
    }
    if (!scene.location.isEmpty()) {
        // A page of its own for every picture, also where the one before stood at the same place.
        if (s_session->user && app->app()->router()->location() == scene.location)
            app->open(scene.location == QLatin1String("/dashboard") ? QStringLiteral("/profile") : QStringLiteral("/dashboard"));
        const testing::PageVisit visit = app->open(scene.location);
        EXPECT_TRUE(visit.settled) << shot.file << " did not settle at " << visit.shownLocation.toStdString();
    }
    if (shot.step) {
        ASSERT_TRUE(shot.step(scene)) << shot.file << ": " << scene.why.toStdString();
    }
    app->settle();
    const QString file = QDir(m_root).filePath(QString::fromLatin1(shot.file));
    EXPECT_TRUE(app->savePageShot(file)) << file.toStdString();
    if (shot.after) {
        EXPECT_TRUE(shot.after(scene)) << "after " << shot.file << ": " << scene.why.toStdString();
    }
    // Dialogs and menus go with the picture: the next one starts from the window alone.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != app->window() && top->isVisible())
            top->close();
    app->settle();
}

INSTANTIATE_TEST_SUITE_P(Files, Screenshots, ::testing::Range(0, int(std::size(kShots))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             QString name = QFileInfo(QString::fromLatin1(kShots[info.param].file)).completeBaseName();
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
} // namespace vando::walkshots
