#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/payment/gateway_payer_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace vando::payertest {

using test::runTask;

TEST(PayerRefSpecTest, ProviderCodeChoosesTheSpec)
{
    struct Case {
        const char *code;
        MpesaTarget target;
        const char *label; // empty: no spec
        bool required;
        bool picker;
    } cases[] = {
        {" M-PESA ", MpesaTarget::phone, "Payer M-PESA number", true, true},
        {" M-PESA ", MpesaTarget::till, "", false, true},
        {"daraja-mpesa", MpesaTarget::paybill, "", false, true},
        {"PayPal", MpesaTarget::phone, "Payer PayPal email", false, false},
        {"skrill", MpesaTarget::phone, "Payer Skrill email", false, false},
        {"paypal-business", MpesaTarget::phone, "", false, false},
        {"bank-transfer", MpesaTarget::phone, "Payer reference", false, false},
        {"bank_transfer", MpesaTarget::till, "Payer reference", false, false},
        {"bank transfer", MpesaTarget::phone, "", false, false},
        {"Stripe", MpesaTarget::phone, "Payer email (optional)", false, false},
        {"pesapal", MpesaTarget::phone, "Payer email (optional)", false, false},
        {"", MpesaTarget::phone, "", false, false},
        {"cash", MpesaTarget::phone, "", false, false},
    };
    for (const Case &c : cases) {
        const auto spec = payerRefSpecFor(c.target, c.code);
        EXPECT_EQ(mpesaSupportsTargetPicker(c.code), c.picker) << c.code;
        if (!*c.label) {
            EXPECT_FALSE(spec.has_value()) << c.code;
            continue;
        }
        ASSERT_TRUE(spec.has_value()) << c.code;
        EXPECT_EQ(spec->label, QString::fromUtf8(c.label)) << c.code;
        EXPECT_EQ(spec->required, c.required) << c.code;
        EXPECT_FALSE(spec->secondary) << c.code;
    }
    const auto mpesa = payerRefSpecFor(MpesaTarget::phone, "mpesa");
    EXPECT_EQ(mpesa->helpText, u"STK Push — the payer's Safaricom number that will receive the payment prompt.");
    EXPECT_EQ(mpesa->maxLength, 12);
    EXPECT_TRUE(mpesa->digitsOnly);
    EXPECT_EQ(payerRefSpecFor(MpesaTarget::phone, "flutterwave")->helpText,
              u"Optional — used by Flutterwave to email the receipt to the payer.");
    EXPECT_EQ(payerRefSpecFor(MpesaTarget::phone, "paypal")->helpText,
              u"Optional — pre-fills the PayPal checkout page for the payer.");
}

TEST(PayerRefSpecTest, ValuesAreCheckedAgainstTheSpec)
{
    const PayerRefSpec mpesa = *payerRefSpecFor(MpesaTarget::phone, "mpesa");
    const PayerRefSpec email = *payerRefSpecFor(MpesaTarget::phone, "stripe");
    const PayerRefSpec reference = *payerRefSpecFor(MpesaTarget::phone, "bank_transfer");
    struct Case {
        const PayerRefSpec *spec;
        const char *value;
        const char *problem; // empty: valid
    } cases[] = {
        {&mpesa, "254712345678", ""},
        {&mpesa, " 254112345678 ", ""},
        {&mpesa, "0712345678", "Use international format e.g. 254712345678"},
        {&mpesa, "255712345678", "Use international format e.g. 254712345678"},
        {&mpesa, "25471234567", "Use international format e.g. 254712345678"},
        {&mpesa, "  ", "Payer M-PESA number is required"},
        {&email, "", ""},
        {&email, "pay@shop.co", ""},
        {&email, "pay.shop.co", "Enter a valid email address"},
        {&email, "pay@shop", "Enter a valid email address"},
        {&reference, "anything at all", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validatePayerRef(*c.spec, c.value).value_or(QString()), QString::fromUtf8(c.problem)) << c.value;
}

class PayerWidgetsTest : public test::CoreTest {};

TEST_F(PayerWidgetsTest, FieldFiltersInputAndShowsItsMessageInEveryLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    TextController number;
    GatewayPayerField field(*payerRefSpecFor(MpesaTarget::phone, "mpesa"), &number);
    field.show();
    auto *edit = field.findChild<QLineEdit *>("payerRef");
    EXPECT_EQ(field.findChild<QLabel *>("payerRefLabel")->text(), u"Payer M-PESA number *");
    EXPECT_EQ(edit->placeholderText(), u"254712345678");
    QTest::keyClicks(edit, "2547a1-2345678999");
    EXPECT_EQ(edit->text(), u"254712345678") << "digits only, at most 12";
    EXPECT_EQ(number.text(), u"254712345678");
    EXPECT_EQ(field.validate(), std::nullopt);

    number.setText(QString());
    EXPECT_EQ(edit->text(), QString());
    struct Case {
        const char *tag, *message;
    } cases[] = {{"fr", "Payer M-PESA number est requis"},
                 {"sw", "Payer M-PESA number inahitajika"},
                 {"en", "Payer M-PESA number is required"}};
    for (const Case &c : cases) {
        runTask(locale.setLocale(c.tag));
        EXPECT_EQ(field.validate(), QString::fromUtf8(c.message)) << c.tag;
        EXPECT_EQ(field.findChild<QLabel *>("payerRefError")->text(), QString::fromUtf8(c.message)) << c.tag;
    }
    AppServices::remove<LocaleController>();
}

TEST_F(PayerWidgetsTest, TargetPickerIsADropDownOnNarrowWindows)
{
    QList<MpesaTarget> chosen;
    QWidget wide;
    wide.resize(500, 200);
    auto *picker = new MpesaTargetPicker(MpesaTarget::phone, [&](MpesaTarget t) { chosen << t; }, &wide);
    wide.show();
    EXPECT_TRUE(picker->showsSegments());
    EXPECT_TRUE(picker->findChild<QToolButton *>("mpesaTargetPhone")->isChecked());
    picker->findChild<QToolButton *>("mpesaTargetPaybill")->click();
    EXPECT_EQ(chosen, QList<MpesaTarget>{MpesaTarget::paybill});

    wide.resize(340, 200);
    // The picker follows the window's width and shows the drop-down a turn of the event loop later.
    auto *combo = picker->findChild<QComboBox *>("mpesaTargetCombo");
    ASSERT_TRUE(combo);
    ASSERT_TRUE(test::waitUntil([&] { return !picker->showsSegments() && combo->isVisible(); }));
    EXPECT_FALSE(picker->showsSegments());
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->itemText(1), u"Till");
}

TEST_F(PayerWidgetsTest, CollectInstructionsFollowTheTarget)
{
    struct Case {
        MpesaTarget target;
        const char *shortCode;
        std::optional<QString> account;
        QStringList chips;
        const char *heading;
        const char *note;
    } cases[] = {
        {MpesaTarget::till, " 512345 ", std::nullopt, {"512345"}, "Ask the customer to pay to your Till",
         "The receipt will auto-match on the amount within a 10-minute window."},
        {MpesaTarget::paybill, "400200", QString("  "), {"400200", "—"}, "Ask the customer to pay to your Paybill",
         "The receipt will auto-match on the amount within a 10-minute window."},
        {MpesaTarget::paybill, "", QString("INV-7"), {"—", "INV-7"}, "Ask the customer to pay to your Paybill",
         "The receipt will auto-match on the Account number."},
    };
    for (const Case &c : cases) {
        MpesaCollectInstructions card(c.shortCode, c.account, c.target);
        QStringList chips;
        for (QLabel *chip : card.findChildren<QLabel *>("mpesaNumberChip"))
            chips << chip->property("chipValue").toString();
        EXPECT_EQ(chips, c.chips) << c.heading;
        EXPECT_EQ(card.findChild<QLabel *>("mpesaInstructionsHeading")->text(), QString::fromUtf8(c.heading));
        EXPECT_EQ(card.findChild<QLabel *>("mpesaInstructionsNote")->text(), QString::fromUtf8(c.note));
        EXPECT_EQ(card.findChildren<QLabel *>("mpesaStep").size(), 3);
    }
    MpesaCollectInstructions paybill("400200", QString("A1"), MpesaTarget::paybill);
    const auto chips = paybill.findChildren<QLabel *>("mpesaNumberChip");
    EXPECT_EQ(chips[0]->property("chipLabel").toString(), u"Business no.");
    EXPECT_EQ(chips[1]->property("chipLabel").toString(), u"Account no.");
    EXPECT_EQ(paybill.findChildren<QLabel *>("mpesaStep")[1]->text(),
              u"2. Enter the Business number, then the Account number shown below");
}

} // namespace vando::payertest
