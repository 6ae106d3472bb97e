#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/payment/gateway_payment_dialog.h"

#include <QDir>
#include <QLineEdit>

namespace vando::paymentshots {

using test::waitUntil;

QCoro::Task<GatewayPaymentResult> answerPending(GatewayPaymentRequest)
{
    co_return GatewayPaymentResult{.status = "pending", .id = QString("pi-1"),
                                   .checkoutUrl = QString("https://checkout.example/pay/PI-7F3A21"),
                                   .message = QString("Complete the payment on the checkout page.")};
}

QCoro::Task<std::optional<GatewayPaymentResult>> answerPaid(QString)
{
    co_return GatewayPaymentResult{.status = "Succeeded", .id = QString("pi-1"),
                                   .message = QString("KES 12,500.00 received from Amina Otieno.")};
}

// The dialog's form, its waiting view and its settled view. With VANDO_SHARED_SCREENSHOTS set to
// the shared views' folder the images are written to payment/screenshots there.
TEST(PaymentScreenshots, FormPendingAndSettled)
{
    QWidget window;
    window.resize(900, 760);
    GatewayPaymentDialogConfig config{
        .direction = GatewayPaymentDirection::receive,
        .amount = 12500,
        .currency = "KES",
        .channels = {{"c1", "M-Pesa Till 512345", "mpesa"}, {"c2", "Cards", "stripe"}},
        .payerName = QString("Amina Otieno"),
        .payerEmail = QString("amina@example.com"),
        .payerPhone = QString("+254712345678"),
        .onSubmit = [](GatewayPaymentRequest r) { return answerPending(std::move(r)); },
        .onCheckStatus = [](QString id) { return answerPaid(std::move(id)); },
    };
    GatewayPaymentDialog dialog(config, &window);
    dialog.setPollIntervalForTests(300);
    dialog.setMode(GatewayPaymentMode::automatic);
    dialog.findChild<QLineEdit *>("paymentReference")->setText("INV-2026-0142");
    dialog.show();
    dialog.resize(dialog.width(), 640);
    test::pumpEvents(50);

    const QString folder = qEnvironmentVariable("VANDO_SHARED_SCREENSHOTS");
    const auto save = [&](const QString &name) {
        const QImage shot = dialog.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        if (!folder.isEmpty()) {
            const QString dir = QDir(folder).filePath(QStringLiteral("payment/screenshots"));
            QDir().mkpath(dir);
            shot.save(QDir(dir).filePath(name));
        }
    };
    save(QStringLiteral("payment_dialog_form.png"));
    dialog.submit();
    ASSERT_TRUE(waitUntil([&] { return dialog.currentResult().has_value(); }));
    test::pumpEvents(100);
    save(QStringLiteral("payment_dialog_pending.png"));
    ASSERT_TRUE(waitUntil([&] { return dialog.currentResult()->isSuccess(); }));
    test::pumpEvents(50);
    save(QStringLiteral("payment_dialog_succeeded.png"));
}

} // namespace vando::paymentshots
