#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/auth/onboarding_rules.h"
#include "vando_business/features/auth/setup_wizard_page.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vando::auth::setuptest {

using vando::test::FakeGateway;
using vando::test::FakeReply;
using vando::test::runTask;

TEST(SetupAutoSlug, FollowsTheCompanyName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Acme Trading & Co._Ltd", "acme-trading-co-ltd"},
        {"---Foo___Bar---", "foo-bar"},
        {"  \u00C9lan Vital  ", "lan-vital"},
        {"***", ""},
        {"Two  Spaces\tand_tab", "two-spaces-and-tab"},
    };
    for (const auto &[name, slug] : cases)
        EXPECT_EQ(setupAutoSlug(QString::fromUtf8(name)), QString::fromUtf8(slug)) << name;
}

class SetupWizardPageTest : public vando::test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        page = std::make_unique<SetupWizardPage>();
        page->resize(1000, 800);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        AppServices::clear();
        CoreTest::TearDown();
    }

    template <typename T = QLineEdit>
    T *find(const char *name)
    {
        T *widget = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QString errorText() { return page->error().value_or(QString()); }

    void fillBusiness(const QString &company = QStringLiteral("  Mlima Farms  "))
    {
        find("setup-company-name")->setText(company);
        find<QPushButton>("setup-next")->click();
    }
    void fillAdmin(const QString &username, const QString &password, const QString &confirm)
    {
        find("setup-username")->setText(username);
        find("setup-password")->setText(password);
        find("setup-confirm-password")->setText(confirm);
    }

    FakeGateway gw;
    std::unique_ptr<SetupWizardPage> page;
};

TEST_F(SetupWizardPageTest, TheBusinessStepNeedsANameAndAUrlName)
{
    find<QPushButton>("setup-next")->click();
    EXPECT_EQ(errorText(), "Company name is required");
    EXPECT_EQ(page->step(), SetupWizardPage::Step::Business);

    fillBusiness(QStringLiteral("   "));
    EXPECT_EQ(errorText(), "Company name is required");

    // A name of symbols passes the name check but leaves no URL name to create.
    fillBusiness(QStringLiteral("&&&"));
    EXPECT_EQ(find("setup-slug")->text(), "");
    EXPECT_EQ(errorText(), "URL slug is required");
    EXPECT_EQ(page->step(), SetupWizardPage::Step::Business);

    fillBusiness();
    EXPECT_EQ(page->step(), SetupWizardPage::Step::Admin);
    EXPECT_EQ(page->error(), std::nullopt);

    // Back keeps what was typed; a hand-edited slug is rewritten by the next change of the name.
    find<QPushButton>("setup-back")->click();
    EXPECT_EQ(find("setup-company-name")->text(), "  Mlima Farms  ");
    find("setup-slug")->setText("custom");
    find("setup-company-name")->setText("Mlima Farms Ltd");
    EXPECT_EQ(find("setup-slug")->text(), "mlima-farms-ltd");
}

TEST_F(SetupWizardPageTest, AdminChecksStopBeforeAnyRequest)
{
    fillBusiness();
    struct Case {
        const char *username;
        const char *password;
        const char *confirm;
        const char *error;
    };
    const Case cases[] = {
        {"  ", "long-enough", "long-enough", "Username and password (min 8 chars) are required"},
        {"admin", "1234567", "1234567", "Username and password (min 8 chars) are required"},
        {"admin", "12345678", "12345679", "Passwords do not match"},
    };
    for (const Case &c : cases) {
        fillAdmin(c.username, c.password, c.confirm);
        find<QPushButton>("setup-complete")->click();
        EXPECT_EQ(errorText(), c.error) << c.username << "/" << c.password;
    }
    vando::test::pumpEvents(30);
    EXPECT_EQ(gw.count("POST", "/api/v1/setup"), 0);
}

TEST_F(SetupWizardPageTest, SendsOneRequestWithThePasswordAsTyped)
{
    gw.on("POST", "/api/v1/setup", FakeReply::json(201, {{"data", {{"message", "Mlima Farms is ready."}}}}).after(150));
    fillBusiness();
    find("setup-currency")->setText(" kes ");
    fillAdmin(" root ", " 8 chars+ ", " 8 chars+ ");
    find("setup-email")->setText(" root@mlima.example ");
    auto *complete = find<QPushButton>("setup-complete");
    complete->click();
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(complete->isEnabled());
    complete->click();
    QTest::keyClick(find("setup-password"), Qt::Key_Return);
    ASSERT_TRUE(vando::test::waitUntil([&] {
        return page->step() == SetupWizardPage::Step::Done
            && find<QLabel>("setup-done-heading")->text() == "Mlima Farms is ready.";
    }));
    EXPECT_EQ(gw.count("POST", "/api/v1/setup"), 1);
    const auto request = gw.requests("POST", "/api/v1/setup").first();
    EXPECT_EQ(request.json(), (nlohmann::ordered_json{{"tenant_name", "Mlima Farms"}, {"tenant_slug", "mlima-farms"},
                                                      {"country", ""}, {"currency", "kes"},
                                                      {"timezone", "Africa/Nairobi"}, {"admin_username", "root"},
                                                      {"admin_password", " 8 chars+ "},
                                                      {"admin_email", "root@mlima.example"},
                                                      {"admin_first_name", ""}, {"admin_last_name", ""}}));
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("X-App-ID"));
    EXPECT_EQ(find<QLabel>("setup-done-heading")->text(), "Mlima Farms is ready.");
}

TEST_F(SetupWizardPageTest, EachAnswerLeavesTheWizardIdleWithItsMessage)
{
    struct Case {
        const char *name;
        FakeReply reply;
        SetupWizardPage::Step step;
        QString shown; // the error, or the Done heading
    };
    const QString connection = ConnectionFailure::sentence();
    const Case cases[] = {
        {"created without message", FakeReply::json(201, {{"data", nlohmann::ordered_json::object()}}),
         SetupWizardPage::Step::Done, "Setup completed!"},
        {"already done", FakeReply::json(403, {{"message", "nope"}}), SetupWizardPage::Step::Admin,
         "Setup already completed. Please log in."},
        {"refused with reason", FakeReply::json(409, {{"message", "Slug in use"}}), SetupWizardPage::Step::Admin,
         "Slug in use"},
        {"refused without reason", FakeReply::json(500, nlohmann::ordered_json::object()),
         SetupWizardPage::Step::Admin, "Setup failed"},
        {"proxy page", FakeReply::text(502, "<html>Bad gateway</html>", "text/html"), SetupWizardPage::Step::Admin,
         connection},
        {"dropped", FakeReply::dropped(), SetupWizardPage::Step::Admin, connection},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page = std::make_unique<SetupWizardPage>();
        gw.reset();
        gw.on("POST", "/api/v1/setup", c.reply);
        fillBusiness();
        fillAdmin("admin", "password1", "password1");
        find<QPushButton>("setup-complete")->click();
        ASSERT_TRUE(vando::test::waitUntil([&] {
            return !page->isBusy() && page->step() == c.step
                && (c.step == SetupWizardPage::Step::Done ? find<QLabel>("setup-done-heading")->text() : errorText()) == c.shown;
        }));
        EXPECT_EQ(page->step(), c.step);
        if (c.step == SetupWizardPage::Step::Done) {
            EXPECT_EQ(find<QLabel>("setup-done-heading")->text(), c.shown);
        } else {
            EXPECT_EQ(errorText(), c.shown);
            EXPECT_TRUE(find<QPushButton>("setup-complete")->isEnabled());
            EXPECT_EQ(find("setup-password")->text(), "password1");
        }
    }
}

TEST_F(SetupWizardPageTest, MessagesFollowTheLanguage)
{
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    const std::pair<const char *, const char *> cases[] = {
        {"fr", "Le nom de l'entreprise est obligatoire"},
        {"sw", "Jina la kampuni linahitajika"},
        {"en", "Company name is required"},
    };
    for (const auto &[tag, message] : cases) {
        runTask(locale.setLocale(tag));
        find<QPushButton>("setup-next")->click();
        EXPECT_EQ(errorText(), QString::fromUtf8(message)) << tag;
    }
    runTask(locale.setLocale("sw"));
    EXPECT_TRUE(vando::test::waitUntil([&] { return find<QPushButton>("setup-next")->text() == "Inayofuata: Akaunti ya Msimamizi"; }));
    EXPECT_EQ(find<QPushButton>("setup-next")->text(), "Inayofuata: Akaunti ya Msimamizi");
    AppServices::clear();
}

} // namespace vando::auth::setuptest
