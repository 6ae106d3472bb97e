#include "onboarding_test_support.h"

#include "vando_business/features/auth/onboarding_rules.h"
#include "vando_business/features/auth/tenant_onboarding_page.h"
#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_core/src/storage/kv_store.h"

#include <QListWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::auth::authtest {

TEST(SeedTenantIdentity, ProposesACodeAndUrlNameFromTheBusinessName)
{
    EXPECT_EQ(toBase36(35), "z");
    EXPECT_EQ(toBase36(36 * 36), "100");
    const qint64 now = 1765940000000; // a present-day time: eight base-36 digits
    const QString suffix = toBase36(now).mid(4);
    ASSERT_EQ(suffix.size(), 4);
    struct Case {
        const char *company;
        QString slug;
        QString code;
    };
    const Case cases[] = {
        {"Acme Trading Ltd.", "acme-trading-ltd-" + suffix, "VANDO-ACMET-" + suffix},
        {"!!! ???", "workspace-" + suffix, "VANDO-WORKS-" + suffix},
        {"AB", "ab-" + suffix, "VANDO-AB-" + suffix},
        {"The Very Long Name Of A Business Co-operative", "the-very-long-name-of-a-busi-" + suffix,
         QString("VANDO-THEVE-" + suffix).left(16)},
        {"Kilima --- Farms", "kilima-farms-" + suffix, "VANDO-KILIM-" + suffix},
        {"Ushirika wa 27-ko", "ushirika-wa-27-ko-" + suffix, "VANDO-USHIR-" + suffix},
    };
    for (const Case &c : cases) {
        const TenantIdentity identity = seedTenantIdentity(QString::fromUtf8(c.company), now);
        EXPECT_EQ(identity.slug, c.slug) << c.company;
        EXPECT_EQ(identity.code, c.code) << c.company;
    }
    // A slug base cut at 28 characters drops the hyphens it ends with.
    EXPECT_EQ(seedTenantIdentity("abcdefghijklmnopqrstuvwxyza bcd", now).slug, "abcdefghijklmnopqrstuvwxyza-" + suffix);
    EXPECT_EQ(seedTenantIdentity("abcdefghijklmnopqrstuvwxyz0 bcd", now).slug, "abcdefghijklmnopqrstuvwxyz0-" + suffix);
}

TEST(ServiceModesFromDraft, TakesTheFirstValidEntryOfEachOfferedService)
{
    const Json saved = Json::array({Json{{"service", "email"}, {"mode", "managed"}},
                                    Json{{"service", "email"}, {"mode", "tenant"}},
                                    Json{{"service", "fax"}, {"mode", "managed"}},
                                    Json{{"service", "sms"}, {"mode", "premium"}}, "payments"});
    const auto modes = serviceModesFromDraft({"email", "sms", "payments"}, saved);
    EXPECT_EQ(modes.value("email"), "managed");
    EXPECT_EQ(modes.value("sms"), "none");
    EXPECT_EQ(modes.value("payments"), "none");
    EXPECT_FALSE(modes.contains("fax"));
    EXPECT_EQ(serviceModesFromDraft({"sms"}, Json("not a list")).value("sms"), "none");
}

class TenantOnboardingPageTest : public OnboardingPagesTest {
protected:
    void SetUp() override
    {
        OnboardingPagesTest::SetUp();
        gw.reset();
        scriptLoad();
    }

    static Json owner()
    {
        return Json{{"id", "o1"}, {"name", "Amina Wanjiru Otieno"}, {"email", "owner@acme.example"},
                    {"phone", "+254711000000"}, {"company", "Acme Trading"}, {"companyAddress", "1 Moi Avenue"},
                    {"country", "KE"}};
    }

    void scriptLoad(const Json &services = Json::array(), const Json &workspaces = Json::array())
    {
        hosted(true);
        gw.on("GET", "/api/v1/public/lookups/currencies",
              FakeReply::json(200, {{"data", Json::array({Json{{"code", "KES"}, {"name", "Kenyan Shilling"}},
                                                          Json{{"code", "USD"}, {"name", "US Dollar"}},
                                                          Json{{"code", ""}, {"name", "Nothing"}}})}}));
        gw.on("GET", "/api/v1/public/lookups/timezones",
              FakeReply::json(200, Json::array({Json{{"name", "Europe/Paris"}}, Json{{"name", "Africa/Nairobi"}},
                                                Json{{"name", "America/New_York"}}, Json{{"name", "Africa/Nairobi"}}})));
        gw.on("GET", "/api/v1/public/lookups/countries",
              FakeReply::json(200, {{"data", Json::array({Json{{"code", "KE"}, {"name", "Kenya"}},
                                                          Json{{"code", "NG"}, {"name", "Nigeria"}}})}}));
        gw.on("GET", "/api/v1/tenant/services/catalog", FakeReply::json(200, {{"data", {{"services", services}}}}));
        gw.on("GET", "/api/v1/tenant/services/managed-configuration",
              FakeReply::json(200, {{"data", {{"paystack_percentage", 1.5}}}}));
        gw.on("GET", "/api/v1/tenant/workspaces", FakeReply::json(200, {{"data", {{"workspaces", workspaces}}}}));
    }

    TenantOnboardingPage *open(const Json &user = owner(), const QString &password = QStringLiteral("Regist3r pass"),
                               std::optional<QString> step = QStringLiteral("workspace"))
    {
        storeSession(user, password);
        runTask(TenantOnboardingApi::saveWorkspaceDetails(user));
        router->go(QStringLiteral("/tenant-onboarding/") + step.value_or(QString()));
        page = std::make_unique<TenantOnboardingPage>(step);
        page->resize(900, 1200);
        page->show();
        EXPECT_TRUE(waitUntil([this] { return !page->isLoading() || location() == "/login" || location() == "/register"; }));
        return page.get();
    }
    template <typename T = QLineEdit>
    T *find(const QString &name)
    {
        return child<T>(page.get(), name);
    }
    QString fieldMessage(const char *key)
    {
        QLabel *label = page->findChild<QLabel *>(QStringLiteral("message-") + QString::fromLatin1(key));
        return label && !label->isHidden() ? label->text() : QString();
    }
    Json storedUser() { return runTask(TenantOnboardingApi::user()); }
    void submit()
    {
        find<QPushButton>("onboarding-submit")->click();
        EXPECT_TRUE(waitUntil([this] { return !page->isBusy(); }));
    }

    std::unique_ptr<TenantOnboardingPage> page;
};

TEST_F(TenantOnboardingPageTest, ResumesTheStoredDraft)
{
    struct Case {
        const char *name;
        Json user;
        bool editingName;
        QString email;
        QString username;
        QString currency;
        QString code; // prefix
        QString slug; // prefix
    };
    const Case cases[] = {
        {"fresh registration", Json{{"name", "A B"}, {"email", "me@x.example"}, {"phone", "+254700000001"}}, true,
         "me@x.example", "me@x.example", "USD", "VANDO-WORKS-", "workspace-"},
        {"business named", owner(), false, "owner@acme.example", "owner@acme.example", "USD", "VANDO-ACMET-",
         "acme-trading-"},
        {"draft saved earlier",
         Json{{"email", "me@x.example"}, {"company", "Mlima"}, {"companyEmail", "info@mlima.example"},
              {"currency", "kes"}, {"adminUsername", "boss"}, {"tenantCode", "X1"}, {"timezone", "Europe/Paris"}},
         false, "info@mlima.example", "boss", "kes", "X1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(TenantOnboardingApi::clear());
        open(c.user);
        ASSERT_TRUE(page->isFormReady());
        EXPECT_EQ(page->isEditingCompanyName(), c.editingName);
        EXPECT_EQ(page->value("companyEmail"), c.email);
        EXPECT_EQ(page->value("adminUsername"), c.username);
        EXPECT_EQ(page->value("currency"), c.currency);
        EXPECT_TRUE(page->value("tenantCode").startsWith(c.code)) << page->value("tenantCode").toStdString();
        if (c.slug.isEmpty())
            EXPECT_EQ(page->value("tenantSlug"), "");
        else
            EXPECT_TRUE(page->value("tenantSlug").startsWith(c.slug)) << page->value("tenantSlug").toStdString();
    }
    EXPECT_EQ(page->timezones(), (QStringList{"Africa/Nairobi", "America/New_York", "Europe/Paris"}));
    EXPECT_EQ(page->currencies().size(), 2);
    EXPECT_EQ(location(), "/tenant-onboarding/workspace");
}

TEST_F(TenantOnboardingPageTest, RestoresTheServerConfigurationOfAnUnfinishedWorkspace)
{
    gw.reset();
    scriptLoad(Json::array({"email", "sms"}), Json::array({Json{{"id", "w 1"}}}));
    gw.on("GET", "/api/v1/tenant/workspaces/w%201", FakeReply::json(200, {{"data", {{"erp_provisioned_at", nullptr}}}}));
    gw.on("GET", "/api/v1/tenant/workspaces/w%201/saas-config",
          FakeReply::json(200, {{"data", {{"config", {{"organisation", "Acme Holdings"}, {"tenantSlug", "acme-h"},
                                                      {"tenantCode", "VANDO-ACMEH"}, {"currency", "KES"},
                                                      {"managedServices", Json::array({Json{{"service", "sms"}, {"mode", "tenant"}},
                                                                                       Json{{"service", "sms"}, {"mode", "managed"}}})}}}}}}));
    open(owner(), "short");
    ASSERT_TRUE(page->isFormReady());
    EXPECT_EQ(page->workspaceRecordId(), "w 1");
    EXPECT_EQ(page->value("company"), "Acme Holdings");
    EXPECT_EQ(page->value("tenantSlug"), "acme-h");
    // A restored configuration without a time zone empties it.
    EXPECT_EQ(page->value("timezone"), "");
    EXPECT_EQ(page->value("adminUsername"), "owner@acme.example");
    EXPECT_EQ(page->serviceMode("sms"), "managed");
    EXPECT_EQ(page->serviceMode("email"), "none");
    EXPECT_TRUE(page->needsAdminPassword());
    EXPECT_EQ(find<QPushButton>("onboarding-submit")->text(), "Save details and retry workspace setup");
    EXPECT_TRUE(find<QWidget>("managed-sms-managed")->isVisibleTo(page.get()));
}

TEST_F(TenantOnboardingPageTest, LeavesOrShowsTheLoadFailure)
{
    // On premises: sign-in. No stored session: registration.
    gw.reset();
    hosted(false);
    open();
    EXPECT_TRUE(waitUntil([this] { return location() == "/login"; }));
    DeploymentModeService::resetForTests();
    gw.reset();
    hosted(true);
    runTask(TenantOnboardingApi::clear());
    page = std::make_unique<TenantOnboardingPage>(QStringLiteral("workspace"));
    EXPECT_TRUE(waitUntil([this] { return location() == "/register"; }));

    // A look-up without a list fails the load with the server's words; "Retry" starts again.
    gw.reset();
    gw.on("GET", "/api/v1/public/lookups/currencies", FakeReply::json(200, {{"data", {{"rows", 1}}}, {"message", "No list"}}));
    scriptLoad();
    open();
    EXPECT_FALSE(page->isFormReady());
    EXPECT_EQ(page->error(), "No list");
    EXPECT_TRUE(find<QWidget>("onboarding-load-error")->isVisibleTo(page.get()));
    find<QPushButton>("onboarding-retry")->click();
    ASSERT_TRUE(waitUntil([this] { return page->isFormReady(); }));
    EXPECT_EQ(page->error(), std::nullopt);

    // A catalogue the client cannot reach gives the onboarding client's sentence.
    gw.reset();
    // (The network layer may try a dropped connection once more.)
    gw.on("GET", "/api/v1/tenant/services/catalog", FakeReply::dropped());
    gw.on("GET", "/api/v1/tenant/services/catalog", FakeReply::dropped());
    scriptLoad();
    open();
    EXPECT_EQ(page->error(), "Unable to connect to the server. Please retry.");
}

TEST_F(TenantOnboardingPageTest, TheLocationFollowsTheState)
{
    open(owner(), "Regist3r pass", QStringLiteral("elsewhere"));
    EXPECT_TRUE(waitUntil([this] { return location() == "/tenant-onboarding/workspace"; }));
    EXPECT_FALSE(page->isActivated());

    gw.reset();
    scriptLoad(Json::array(), Json::array({Json{{"id", "w1"}}}));
    gw.on("GET", "/api/v1/tenant/workspaces/w1", FakeReply::json(200, {{"data", {{"erp_provisioned_at", "2026-12-01"}}}}));
    open(owner(), "Regist3r pass", QStringLiteral("workspace"));
    EXPECT_TRUE(waitUntil([this] {
        auto *title = page->findChild<QLabel *>("onboarding-title");
        return location() == "/tenant-onboarding/complete" && title && title->text() == "Your workspace is ready";
    }));
    EXPECT_TRUE(page->isActivated());
    EXPECT_EQ(find<QLabel>("onboarding-title")->text(), "Your workspace is ready");
    EXPECT_EQ(gw.count("GET", "/api/v1/tenant/workspaces/w1/saas-config"), 0);

    // A step that does not match is put right after the current frame.
    page->setRouteArgs([] {
        PageArgs args;
        args.set("step", QStringLiteral("workspace"));
        return args;
    }());
    vando::test::pumpEvents(); // the queued correction runs
    EXPECT_TRUE(waitUntil([this] { return location() == "/tenant-onboarding/complete"; }));
}

TEST_F(TenantOnboardingPageTest, InvalidFieldsStopTheSubmissionBeforeAnyRequest)
{
    open();
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *field;
        const char *message;
    };
    const Case cases[] = {
        {"e-mail without a dot", [this] { find("onboarding-company-email")->setText("a@b"); }, "companyEmail", "Divoruza Email"},
        {"e-mail with two @", [this] { find("onboarding-company-email")->setText("a@b@c.example"); }, "companyEmail",
         "Divoruza Email"},
        {"short code", [this] { find("onboarding-tenant-code")->setText(" X "); }, "tenantCode",
         "Enter a workspace code with at least 2 characters."},
        {"short URL name", [this] { find("onboarding-tenant-slug")->setText("ab "); }, "tenantSlug",
         "Enter a URL name with at least 3 characters."},
        {"typed time zone not chosen", [this] { find(QStringLiteral("timezone-Africa/Nairobi"))->setText("Nairobi"); },
         "timezone", "Enter your time zone."},
        {"blank address", [this] { find<QPlainTextEdit>("onboarding-company-address")->setPlainText("  "); },
         "companyAddress", "Divoruza Address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(TenantOnboardingApi::clear());
        open();
        c.change();
        gw.clearRequests();
        submit();
        EXPECT_EQ(fieldMessage(c.field), c.message);
        EXPECT_EQ(gw.requests().size(), 0);
    }
}

TEST_F(TenantOnboardingPageTest, TimeZoneFieldOffersMatchingNames)
{
    open();
    EXPECT_EQ(page->timezoneOptions(" nai "), QStringList{"Africa/Nairobi"});
    EXPECT_EQ(page->timezoneOptions("new york"), QStringList{"America/New_York"});
    EXPECT_EQ(page->timezoneOptions("").size(), 3);
    // Choosing the country picks its currency only when the look-up offers it.
    auto *country = find<CountryPickerField>("onboarding-country");
    country->pick({"NG", "Nigeria"});
    EXPECT_EQ(page->value("country"), "NG");
    EXPECT_EQ(page->value("currency"), "USD");
    country->pick({"KE", "Kenya"});
    EXPECT_EQ(page->value("currency"), "KES");
}

TEST_F(TenantOnboardingPageTest, ProvisioningStatesEndWhereTheyShould)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool activated;
        QString error;
    };
    const Case cases[] = {
        {"provisioned", FakeReply::json(200, {{"erpProvisionStatus", "provisioned"}}), true, {}},
        {"queued", FakeReply::json(202, {{"erpProvisionStatus", "queued"}, {"erpProvisionError", "Being prepared"}}), false,
         "Being prepared"},
        {"failed with reason", FakeReply::json(200, {{"erpProvisionStatus", "failed"}, {"erpProvisionError", "URL taken"}}),
         false, "URL taken"},
        {"refused without reason", FakeReply::json(500, {{"message", "Provisioning is down"}}), false, "Provisioning is down"},
        {"success status, other state", FakeReply::json(200, {{"data", {{"erpProvisionStatus", "provisioned"}}}}), false,
         "Unknown error"},
        {"no connection", FakeReply::dropped(), false, "Unable to connect to the server. Please retry."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(TenantOnboardingApi::clear());
        gw.reset();
        scriptLoad();
        gw.on("POST", "/api/v1/tenant/workspaces", FakeReply::json(201, {{"data", {{"id", "w1"}}}}));
        gw.on("PUT", "/api/v1/tenant/workspaces/w1/saas-config", FakeReply::json(200, {{"data", Json::object()}}));
        gw.on("POST", "/api/v1/tenant/workspaces/w1/deployment-mode", FakeReply(c.reply).after(60));
        open(owner(), " Eight+ch ");
        find("onboarding-tenant-code")->setText(" vando-acme-1 ");
        find("onboarding-tenant-slug")->setText(" Acme-HQ ");
        find("onboarding-admin-username")->setText("");
        find<QPushButton>("onboarding-submit")->click();
        EXPECT_TRUE(page->isBusy());
        find<QPushButton>("onboarding-submit")->click();
        const QString expectedLocation = c.activated ? "/tenant-onboarding/complete" : "/tenant-onboarding/workspace";
        ASSERT_TRUE(waitUntil([&] {
            return !page->isBusy() && page->isActivated() == c.activated
                && page->error().value_or(QString()) == c.error && location() == expectedLocation;
        }));
        EXPECT_EQ(page->isActivated(), c.activated);
        EXPECT_EQ(page->error().value_or(QString()), c.error);
        EXPECT_EQ(location(), c.activated ? "/tenant-onboarding/complete" : "/tenant-onboarding/workspace");
        EXPECT_EQ(gw.count("PUT", "/api/v1/tenant/workspaces/w1/saas-config"), 1);
        if (!c.activated) {
            EXPECT_EQ(find<QPushButton>("onboarding-submit")->text(), "Save details and retry workspace setup");
            EXPECT_TRUE(find<QPushButton>("onboarding-submit")->isEnabled());
            EXPECT_EQ(find("onboarding-tenant-code")->text(), " vando-acme-1 ");
        } else {
            EXPECT_EQ(find<QLabel>("onboarding-title")->text(), "Your workspace is ready");
        }
    }
    // The workspace configuration, and the provisioning request built on it.
    const Json config = gw.requests("PUT", "/api/v1/tenant/workspaces/w1/saas-config").last().json();
    const Json expected{{"organisation", "Acme Trading"}, {"companyEmail", "owner@acme.example"},
                        {"companyPhone", "+254711000000"}, {"companyAddress", "1 Moi Avenue"},
                        {"tenantCode", "VANDO-ACME-1"}, {"tenantSlug", "acme-hq"}, {"country", "KE"},
                        {"timezone", "Africa/Nairobi"}, {"currency", "USD"}, {"adminFirstName", "Amina"},
                        {"adminMiddleName", ""}, {"adminLastName", "Otieno"}, {"adminEmail", "owner@acme.example"},
                        {"adminPhone", "+254711000000"}, {"adminUsername", "owner@acme.example"},
                        {"managedServices", Json::array()}};
    EXPECT_EQ(config, expected);
    Json provisioning = expected;
    provisioning.erase("managedServices");
    provisioning["adminPasswordMode"] = "set";
    provisioning["adminPassword"] = " Eight+ch ";
    provisioning["managedServices"] = Json::array();
    const auto sent = gw.requests("POST", "/api/v1/tenant/workspaces/w1/deployment-mode").last().json();
    EXPECT_EQ(sent, (Json{{"deploymentMode", "saas"}, {"saasProvisioning", provisioning}}));
    // The local record keeps the code as typed (trimmed), never a password.
    const Json stored = storedUser();
    EXPECT_EQ(stored.value("tenantCode", ""), "vando-acme-1");
    EXPECT_EQ(stored.dump().find("Eight+ch"), std::string::npos);
}

TEST_F(TenantOnboardingPageTest, AShortRegistrationPasswordIsAskedForAgain)
{
    open(owner(), "7 chars");
    EXPECT_TRUE(page->needsAdminPassword());
    EXPECT_TRUE(find("onboarding-admin-password")->isVisibleTo(page.get()));
    find("onboarding-admin-password")->setText("1234567");
    submit();
    EXPECT_EQ(fieldMessage("password"), "Password");
    find("onboarding-admin-password")->setText("12345678");
    find("onboarding-confirm-password")->setText("12345679");
    submit();
    EXPECT_EQ(fieldMessage("password"), "");
    EXPECT_EQ(fieldMessage("confirm"), "Confirm Divoruza ERP administrator password");

    runTask(TenantOnboardingApi::clear());
    open(owner(), "8 chars!");
    EXPECT_FALSE(page->needsAdminPassword());
    EXPECT_FALSE(find("onboarding-admin-password")->isVisibleTo(page.get()));
}

TEST_F(TenantOnboardingPageTest, ManagedServicesNeedAcceptedChargesAndALinkedAccount)
{
    gw.reset();
    scriptLoad(Json::array({"email", "payments"}));
    gw.on("GET", "/api/v1/tenant/services/paystack/subaccount", FakeReply::json(404, {{"message", "none"}}));
    gw.on("GET", "/api/v1/tenant/services/paystack/countries",
          FakeReply::json(200, {{"data", Json::array({Json{{"name", "Kenya"}, {"iso_code", "ke"}}, Json{{"name", ""}},
                                                      Json{{"name", "Ghana"}, {"iso_code", "GH"}}})}}));
    gw.on("GET", "/api/v1/tenant/services/paystack/banks",
          FakeReply::json(200, {{"data", Json::array({Json{{"code", "01"}, {"name", "KCB"}}, Json{{"code", "MPESA"}, {"name", "M-PESA"}},
                                                      Json{{"name", "No code"}}})}}));
    open();

    // E-mail managed without the charges accepted: nothing is stored or sent.
    auto *email = find<QComboBox>("managed-email-none");
    email->setCurrentIndex(email->findData("managed"));
    Q_EMIT email->activated(email->currentIndex());
    ASSERT_TRUE(waitUntil([this] { return page->serviceMode("email") == "managed"; }));
    gw.clearRequests();
    submit();
    EXPECT_EQ(page->error(), "Accept the managed-service charges to continue.");
    for (const auto &request : gw.requests())
        EXPECT_EQ(request.method, "GET") << request.path.toStdString();
    EXPECT_EQ(storedUser().value("tenantCode", ""), "");

    // Payments managed: the account query answers 404, Kenya is matched by its code, its banks load.
    auto *payments = find<QComboBox>("managed-payments-none");
    payments->setCurrentIndex(payments->findData("managed"));
    Q_EMIT payments->activated(payments->currentIndex());
    ASSERT_TRUE(waitUntil([this] { return page->settlementCountry().has_value() && !page->isBusy(); }));
    EXPECT_EQ(page->settlementCountry(), "Kenya");
    EXPECT_EQ(gw.requests("GET", "/api/v1/tenant/services/paystack/banks").last().query.toString(), "country=Kenya");
    EXPECT_EQ(page->bankOptions("pes"), QList<int>{1});
    EXPECT_EQ(page->bankOptions("01"), QList<int>{0});
    EXPECT_EQ(find<QLabel>("managed-fee-line")->text(), "Platform collection fee: 1.5%.");
    auto *create = find<QPushButton>("paystack-create-subaccount");
    EXPECT_FALSE(create->isEnabled()) << "charges not accepted, no bank";
    auto *accept = find<QCheckBox>("managed-terms");
    accept->setChecked(true);
    EXPECT_FALSE(create->isEnabled()) << "no bank";

    submit();
    EXPECT_EQ(page->error(), "Create an active Paystack subaccount before enabling managed payments.");

    // Creating the account: an inactive answer keeps the typed number.
    gw.on("POST", "/api/v1/tenant/services/paystack/subaccount",
          FakeReply::json(201, {{"data", {{"status", "pending"}, {"subaccount_code", "ACCT_1"}}}}));
    gw.on("POST", "/api/v1/tenant/services/paystack/subaccount",
          FakeReply::json(201, {{"data", {{"status", "active"}, {"subaccount_code", "ACCT_1"}, {"settlement_country", "Kenya"},
                                          {"currency", "KES"}}}}));
    auto *bank = find<QLineEdit>("settlement-bank-search");
    bank->setText("m-p");
    Q_EMIT bank->textEdited("m-p");
    FloatingList *offered = nullptr;
    for (FloatingList *list : page->findChildren<FloatingList *>())
        if (list->isOpen())
            offered = list;
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->list()->count(), 1);
    Q_EMIT offered->activated(0);
    EXPECT_EQ(page->settlementBank(), "MPESA");
    EXPECT_TRUE(find<QPushButton>("paystack-create-subaccount")->isEnabled());
    find("paystack-settlement-account")->setText(" 0712345678 ");
    find<QPushButton>("paystack-create-subaccount")->click();
    ASSERT_TRUE(waitUntil([this] { return !page->isBusy(); }));
    EXPECT_EQ(page->error(), "Create an active Paystack subaccount before enabling managed payments.");
    EXPECT_EQ(find("paystack-settlement-account")->text(), " 0712345678 ");
    EXPECT_EQ(gw.requests("POST", "/api/v1/tenant/services/paystack/subaccount").last().json(),
              (Json{{"country", "Kenya"}, {"settlement_bank", "MPESA"}, {"account_number", "0712345678"}}));

    find<QPushButton>("paystack-create-subaccount")->click();
    ASSERT_TRUE(waitUntil([this] { return !page->isBusy(); }));
    EXPECT_TRUE(page->hasPaystackAccount());
    EXPECT_EQ(page->error(), std::nullopt);
    EXPECT_TRUE(find<QWidget>("paystack-linked")->isVisibleTo(page.get()));
    EXPECT_EQ(page->value("accountNumber"), "");

    // Another mode un-ticks the accepted charges.
    auto *emailAgain = find<QComboBox>("managed-email-managed");
    emailAgain->setCurrentIndex(emailAgain->findData("tenant"));
    Q_EMIT emailAgain->activated(emailAgain->currentIndex());
    ASSERT_TRUE(waitUntil([this] { return page->serviceMode("email") == "tenant"; }));
    EXPECT_FALSE(find<QCheckBox>("managed-terms")->isChecked());
}

TEST_F(TenantOnboardingPageTest, CompletionClearsTheSessionAndOpensSignInWithTheAddress)
{
    gw.reset();
    scriptLoad(Json::array(), Json::array({Json{{"id", "w1"}}}));
    gw.on("GET", "/api/v1/tenant/workspaces/w1", FakeReply::json(200, {{"data", {{"erp_provisioned_at", "2026-12-01"}}}}));
    Json user = owner();
    user["email"] = "amina+owner@acme.example";
    open(user);
    ASSERT_TRUE(page->isActivated());
    find<QPushButton>("onboarding-continue-sign-in")->click();
    ASSERT_TRUE(waitUntil([this] { return location().startsWith("/login"); }));
    EXPECT_EQ(location(), "/login?email=amina%2Bowner%40acme.example");
    EXPECT_FALSE(hasSession());
    EXPECT_EQ(TenantOnboardingApi::registrationPassword(), std::nullopt);
}

TEST_F(TenantOnboardingPageTest, TypingSavesTheDraftAfterAPauseWithoutPasswords)
{
    open(owner(), "short");
    QElapsedTimer sinceTyping;
    sinceTyping.start();
    find("onboarding-tenant-slug")->setText("my-shop");
    find("onboarding-admin-password")->setText("S3cret-typed");
    vando::test::pumpEvents(100);
    const Json early = storedUser();
    // Only a look within the pause can tell; a run held up past it checks nothing here.
    if (sinceTyping.elapsed() < TenantOnboardingPage::kDraftSaveMs) {
        EXPECT_NE(early.value("tenantSlug", ""), "my-shop") << "saved before the pause";
    }
    EXPECT_TRUE(waitUntil([this] { return storedUser().value("tenantSlug", "") == "my-shop"; }));
    const Json stored = storedUser();
    EXPECT_EQ(stored.dump().find("S3cret-typed"), std::string::npos);
    EXPECT_EQ(stored["managedServices"], Json::array());
    EXPECT_EQ(stored["managedTermsAccepted"], false);

    // A change within the pause of closing is dropped with the page.
    find("onboarding-tenant-slug")->setText("my-other-shop");
    page.reset();
    vando::test::pumpEvents(600);
    EXPECT_EQ(storedUser().value("tenantSlug", ""), "my-shop");
}

TEST_F(TenantOnboardingPageTest, ALanguageChangeClearsTheErrorAndReloadsCurrencyNames)
{
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    gw.reset();
    scriptLoad(Json::array({"sms"}));
    open();
    auto *sms = find<QComboBox>("managed-sms-none");
    sms->setCurrentIndex(sms->findData("managed"));
    Q_EMIT sms->activated(sms->currentIndex());
    ASSERT_TRUE(waitUntil([this] { return page->serviceMode("sms") == "managed"; }));
    EXPECT_TRUE(find<QLabel>("managed-charges")->isVisibleTo(page.get()));
    EXPECT_EQ(page->findChild<QLabel *>("managed-fee-line"), nullptr);
    submit();
    EXPECT_EQ(page->error(), "Accept the managed-service charges to continue.");
    const int asked = gw.count("GET", "/api/v1/public/lookups/currencies");

    runTask(locale.setLocale("fr"));
    EXPECT_TRUE(waitUntil([this] {
        return page->error() == std::nullopt
            && find<QLabel>("onboarding-title")->text() == "Configurer votre espace de travail";
    }));
    EXPECT_EQ(page->error(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/public/lookups/currencies") == asked + 1; }));
    EXPECT_EQ(find<QLabel>("onboarding-title")->text(), "Configurer votre espace de travail");
    submit();
    EXPECT_EQ(page->error(), "Acceptez les frais des services gérés pour continuer.");
    page.reset();
    AppServices::clear();
}

} // namespace vando::auth::authtest
