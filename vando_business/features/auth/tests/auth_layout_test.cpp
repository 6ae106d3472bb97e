#include "vando_business/features/auth/auth_layout.h"

#include "test_support/src/run_task.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vando::auth {
namespace {

TEST(AuthPageLayout, BrandPanelOnlyAboveNineHundredPixels)
{
    struct Case {
        int width;
        bool shown;
    };
    const Case cases[] = {{480, false}, {900, false}, {901, true}, {1400, true}};
    AuthPageLayout page({.brand = AuthBrandContent{.title = {"VandoERP", "VandoERP", "VandoERP"}}});
    page.show();
    for (const Case &c : cases) {
        page.resize(c.width, 700);
        test::pumpEvents();
        EXPECT_EQ(page.isBrandPanelShown(), c.shown) << c.width;
        // The form column keeps its cap whatever the window does.
        EXPECT_LE(page.columnWidget()->width(), kFormColumnWidth) << c.width;
    }
    // A page without brand content never shows a panel.
    AuthPageLayout plain({.columnWidth = kWideFormColumnWidth});
    plain.resize(1400, 700);
    plain.show();
    test::pumpEvents();
    EXPECT_FALSE(plain.isBrandPanelShown());
    EXPECT_LE(plain.columnWidget()->width(), kWideFormColumnWidth);
    EXPECT_GT(plain.columnWidget()->width(), kFormColumnWidth);
}

TEST(BusyButton, SpinnerReplacesTheLabelWhileBusy)
{
    BusyButton button({"Connect", "Se connecter", "Unganisha"});
    button.resize(400, 48);
    button.show();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.text(), "Connect");

    button.setBusy(true);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(button.spinnerShown());
    EXPECT_TRUE(button.text().isEmpty());

    button.setBusyLabel({"Connecting...", "Connexion...", "Inaunganisha..."});
    EXPECT_EQ(button.text(), "Connecting...");

    button.setBusy(false);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.spinnerShown());
    EXPECT_EQ(button.text(), "Connect");
}

TEST(AuthErrorBox, ShowsOnlyWhileAMessageIsSet)
{
    QWidget form;
    auto &box = *new AuthErrorBox(&form);
    form.show();
    EXPECT_FALSE(box.isVisible());
    box.setMessage(QStringLiteral("Login failed\nYou can try again at 14:05."));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.findChild<QLabel *>("authErrorText")->text(), "Login failed\nYou can try again at 14:05.");
    // An empty text is still a message (the server may send one); only none hides the box.
    box.setMessage(QString());
    EXPECT_TRUE(box.isVisible());
    box.clear();
    EXPECT_FALSE(box.isVisible());
}

TEST(AuthPageLayout, LanguageChangeRewritesTextsAndKeepsTyping)
{
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    AuthPageLayout page({});
    auto *label = new QLabel;
    auto *edit = new QLineEdit;
    page.column()->addWidget(label);
    page.column()->addWidget(edit);
    page.texts().label(label, {"Password", "Mot de passe", "Nywila"});
    page.texts().placeholder(edit, {"Enter password", "Saisissez le mot de passe", "Weka nywila"});
    page.show();
    edit->setText(QStringLiteral("typed by the user"));

    struct Case {
        const char *tag;
        const char *label;
        const char *hint;
    };
    const Case cases[] = {{"fr", "Mot de passe", "Saisissez le mot de passe"},
                          {"sw", "Nywila", "Weka nywila"},
                          {"en", "Password", "Enter password"}};
    for (const Case &c : cases) {
        test::runTask(locale.setLocale(c.tag));
        test::pumpEvents();
        EXPECT_EQ(label->text(), c.label) << c.tag;
        EXPECT_EQ(edit->placeholderText(), c.hint) << c.tag;
        EXPECT_EQ(edit->text(), "typed by the user") << c.tag;
    }
    AppServices::remove<LocaleController>();
}

TEST(PasswordToggle, FlipsBetweenDotsAndPlainText)
{
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("password"));
    QAction *eye = addPasswordToggle(&edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    eye->trigger();
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    eye->trigger();
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

} // namespace
} // namespace vando::auth
