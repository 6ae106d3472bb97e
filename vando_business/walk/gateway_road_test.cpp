#include "vando_business/testing/running_app.h"
#include "vando_business/testing/road_steps.h"
#include "test_support/src/run_task.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_request_pages.h"
#include "vando_business/features/erp_payment_gateway/provider_connection_pages.h"
#include "vando_business/features/erp_payment_gateway/receive_payment_page.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vando::gatewayroad {
namespace {

using testing::RunningApp;
using vando::test::waitUntil;
using namespace testing::road;

QString gatewaySnack()
{
    VandoSnackHost *host = VandoSnackHost::appHost();
    return host && host->current() ? host->current()->message() : QString();
}

// An M-Pesa paybill connected from the provider gallery on "Connect Payment Channel", then
// "Test Connection" chosen from its card's menu on the channels page, in the themed window.
TEST(GatewayRoad, AnMpesaChannelIsConnectedAndItsConnectionTested)
{
    RunningApp app;
    QString why;
    ASSERT_TRUE(app.start(&why)) << why.toStdString();
    ASSERT_TRUE(app.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();

    {
        const testing::PageVisit visit = app.open(QStringLiteral("/payment-gateway/channels/add"));
        ASSERT_TRUE(visit.settled);
        EXPECT_TRUE(visit.warnings.isEmpty()) << visit.warnings.join(QLatin1Char('\n')).toStdString();
    }
    auto *add = shownPage<gateway::AddPaymentChannelPage>(app);
    ASSERT_TRUE(add);
    ASSERT_TRUE(waitUntil([&] { return !add->isLoading(); }));
    ASSERT_FALSE(add->error()) << add->error()->toStdString();
    ASSERT_TRUE(press(app, add, QStringLiteral("providerTile_mpesa")));
    ASSERT_TRUE(waitUntil([&] { return add->step() == 1; }));
    ASSERT_TRUE(typeInto(add, QStringLiteral("channelNameInput"), QStringLiteral("M-PESA Road Paybill")));
    ASSERT_TRUE(typeInto(add, QStringLiteral("credential_consumer_key"), QStringLiteral("road-consumer-key")));
    ASSERT_TRUE(typeInto(add, QStringLiteral("credential_consumer_secret"), QStringLiteral("road-consumer-secret")));
    ASSERT_TRUE(typeInto(add, QStringLiteral("credential_business_shortcode"), QStringLiteral("600777")));
    ASSERT_TRUE(typeInto(add, QStringLiteral("credential_passkey"), QStringLiteral("road-passkey")));
    ASSERT_TRUE(press(app, add, QStringLiteral("addChannelSave")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/payment-gateway/channels"); })) << location().toStdString();

    QString id;
    const ApiResponse listed = app.apiGet(QStringLiteral("/payment-gateway/provider-connections"));
    for (const Json &row : listed.list())
        if (json::text(row, "name") == QLatin1String("M-PESA Road Paybill"))
            id = json::text(row, "id");
    ASSERT_FALSE(id.isEmpty());
    const ApiResponse read = app.apiGet(QStringLiteral("/payment-gateway/provider-connections/") + id);
    const Json stored = read.body().is_object() && read.body().contains("data") ? read.body()["data"] : read.body();
    EXPECT_EQ(stored.value("environment", std::string()), "sandbox");
    // The secrets went to the server and do not come back.
    EXPECT_FALSE(stored["credential_config"].contains("passkey"));
    EXPECT_EQ(stored["credential_config"].value("business_shortcode", std::string()), "600777");

    auto *channels = shownPage<gateway::PaymentChannelsPage>(app);
    ASSERT_TRUE(channels);
    gateway::_ChannelCard *card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return !channels->isLoading() && (card = channels->card(id)) != nullptr; }));
    ASSERT_TRUE(card->trigger(QStringLiteral("channelTest")));
    EXPECT_TRUE(waitUntil([&] { return gatewaySnack() == QStringLiteral("✓ Connection test passed"); })) << gatewaySnack().toStdString();
}

// A cashier asks a customer for money on "Receive Payment" through the demo M-Pesa paybill, follows
// "View Payment Requests", opens the request and checks it with the provider until it reads
// "Completed", in the themed window.
TEST(GatewayRoad, APaymentRequestIsCreatedOnReceivePaymentAndCheckedToCompleted)
{
    RunningApp app;
    QString why;
    ASSERT_TRUE(app.start(&why)) << why.toStdString();
    ASSERT_TRUE(app.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();

    {
        const testing::PageVisit visit = app.open(QStringLiteral("/payment-gateway/receive"));
        ASSERT_TRUE(visit.settled);
        EXPECT_TRUE(visit.warnings.isEmpty()) << visit.warnings.join(QLatin1Char('\n')).toStdString();
    }
    auto *receive = shownPage<gateway::ReceivePaymentPage>(app);
    ASSERT_TRUE(receive);
    ASSERT_TRUE(waitUntil([&] { return !receive->isLoading() && !receive->connections().isEmpty(); }));
    auto *channel = visibleChild<QComboBox>(receive, QStringLiteral("receiveChannel"));
    ASSERT_TRUE(channel);
    const int mpesa = channel->findData(QStringLiteral("pc-mpesa"));
    ASSERT_GE(mpesa, 0);
    channel->setCurrentIndex(mpesa);
    Q_EMIT channel->activated(mpesa);
    ASSERT_TRUE(waitUntil([&] { return receive->selectedConnectionId() == QStringLiteral("pc-mpesa"); }));
    ASSERT_TRUE(typeInto(receive, QStringLiteral("receiveAmount"), QStringLiteral("250")));
    ASSERT_TRUE(typeInto(receive, QStringLiteral("receiveDescription"), QStringLiteral("Deposit for order 1042")));
    auto *phone = receive->findChild<PhoneField *>(QStringLiteral("receivePhone"));
    ASSERT_TRUE(phone && waitUntil([&] { return phone->isSeeded(); }));
    phone->typeNumber(QStringLiteral("712345678"));
    ASSERT_TRUE(press(app, receive, QStringLiteral("receiveSubmit")));

    QDialog *created = shownDialog(QStringLiteral("paymentCreatedDialog"));
    ASSERT_TRUE(created) << receive->errorText().value_or(QString()).toStdString();
    auto *referenceLabel = created->findChild<QLabel *>(QStringLiteral("paymentCreatedReference"));
    ASSERT_TRUE(referenceLabel);
    const QString reference = referenceLabel->text();
    ASSERT_FALSE(reference.isEmpty());
    ASSERT_TRUE(press(app, created, QStringLiteral("paymentCreatedViewRequests")));
    ASSERT_TRUE(waitUntil([&] { return location() == QLatin1String("/payment-gateway/requests"); })) << location().toStdString();

    QString id;
    const ApiResponse listed = app.apiGet(QStringLiteral("/payment-gateway/payment-intents"));
    for (const Json &row : listed.list())
        if (json::text(row, "reference") == reference)
            id = json::text(row, "id");
    ASSERT_FALSE(id.isEmpty()) << reference.toStdString();

    ASSERT_TRUE(app.open(QStringLiteral("/payment-gateway/requests/") + id).settled);
    auto *detail = shownPage<gateway::PaymentIntentDetailPage>(app);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->detail()->record().has_value(); }));
    ASSERT_TRUE(press(app, detail, QStringLiteral("intentCheckStatus")));
    ASSERT_TRUE(waitUntil([&] { return !detail->isChecking() && detail->bannerMessage().has_value(); }));
    EXPECT_TRUE(detail->isCompleted()) << detail->bannerMessage().value_or(QString()).toStdString();
    detail->detail()->reload();
    EXPECT_TRUE(waitUntil([&] { return detail->detail()->tileText(QStringLiteral("status")) == QLatin1String("completed"); }));
}

} // namespace
} // namespace vando::gatewayroad
