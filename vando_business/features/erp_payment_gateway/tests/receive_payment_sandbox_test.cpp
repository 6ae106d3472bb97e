#include "gateway_money_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/erp_payment_gateway/payment_request_pages.h"
#include "vando_business/features/erp_payment_gateway/receive_payment_page.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/pickers/phone_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace vando::gateway::moneytest {
namespace {

// Against the local back end, signed in as its demo administrator: a request made on the
// receive page is found among the payment requests and checked until the provider says it is paid.
class ReceivePaymentSandboxTest : public GatewayMoneyTest {
protected:
    void SetUp() override
    {
        GatewayMoneyTest::SetUp();
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        QSettings().clear();
        VandoCore::resetForTests();
        initializeWith(server.origin());
        ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);
    }
    void TearDown() override
    {
        runTask(auth.logout());
        GatewayMoneyTest::TearDown();
    }
    sandbox::SandboxServer server;
    AuthController auth;
};

TEST_F(ReceivePaymentSandboxTest, ARequestMadeOnTheReceivePageIsCheckedToCompleted)
{
    auto *receive = show<ReceivePaymentPage>();
    ASSERT_TRUE(waitUntil([&] { return !receive->isLoading() && !receive->connections().isEmpty(); }));
    receive->selectConnection(QStringLiteral("pc-mpesa"));
    ASSERT_TRUE(receive->_isMobileMoney());
    child<QLineEdit>(receive, "receiveAmount")->setText(QStringLiteral("250"));
    child<QLineEdit>(receive, "receiveDescription")->setText(QStringLiteral("Deposit for order 1042"));
    auto *phone = receive->findChild<PhoneField *>("receivePhone");
    ASSERT_TRUE(phone && waitUntil([&] { return phone->isSeeded(); }));
    phone->typeNumber(QStringLiteral("712345678"));
    child<QPushButton>(receive, "receiveSubmit")->click();
    QDialog *dialog = openDialog("paymentCreatedDialog");
    ASSERT_TRUE(dialog) << receive->errorText().value_or(QString()).toStdString();
    const QString reference = labelText(dialog, "paymentCreatedReference");
    ASSERT_FALSE(reference.isEmpty());
    child<QPushButton>(dialog, "paymentCreatedViewRequests")->click();
    EXPECT_TRUE(waitUntil([&] { return currentLocation() == "/payment-gateway/requests"; }));

    const ApiResponse listed = runTask(ApiClient::instance().get(QStringLiteral("/payment-gateway/payment-intents")));
    QString id;
    for (const Json &row : listed.list())
        if (json::text(row, "reference") == reference)
            id = json::text(row, "id");
    ASSERT_FALSE(id.isEmpty());

    auto *detail = show<PaymentIntentDetailPage>(id);
    ASSERT_TRUE(waitUntil([&] { return detail->detail()->record().has_value(); }));
    EXPECT_EQ(detail->detail()->tileText("payer_reference"), "+254712345678");
    EXPECT_EQ(detail->detail()->tileText("description"), "Deposit for order 1042");
    child<QPushButton>(detail, "intentCheckStatus")->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->isChecking() && detail->bannerMessage().has_value(); }));
    EXPECT_EQ(detail->bannerMessage(), std::optional<QString>("Status: completed"));
    EXPECT_TRUE(detail->isCompleted());
    detail->detail()->reload();
    EXPECT_TRUE(waitUntil([&] { return detail->detail()->tileText("status") == "completed"; }));
}

} // namespace
} // namespace vando::gateway::moneytest
