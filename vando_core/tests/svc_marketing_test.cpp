#include "core_fixture.h"

#include "vando_core/src/errors/state_error.h"
#include "vando_core/src/marketing/marketing_links_service.h"
#include "vando_core/src/services/checkout_launcher.h"

namespace vando::svctest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;

class MarketingLinksTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        MarketingLinksService::instance().resetForTests();
        AppEnv env = AppEnv::business();
        env.defaultGatewayUrl = gw.origin();
        env.websiteBaseUrl = QStringLiteral("https://www.vando.example//");
        runTask(VandoCore::initialize(env));
    }
    void TearDown() override
    {
        MarketingLinksService::instance().resetForTests();
        CoreTest::TearDown();
    }

    static MarketingLinks links() { return runTask(MarketingLinksService::instance().links()); }

    const MarketingLinks fallback{"https://www.vando.example/terms", "https://www.vando.example/privacy"};
    FakeGateway gw;
};

TEST_F(MarketingLinksTest, ServerLinksAreKeptForTheRun)
{
    gw.on("GET", "/api/v1/public/marketing/links",
          FakeReply::json(200, {{"website", "https://v.example"}, {"terms", "https://v.example/t"}}));
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(links(), (MarketingLinks{"https://v.example/t", fallback.privacy})) << "call " << call;
    EXPECT_EQ(gw.count("GET", "/api/v1/public/marketing/links"), 1);

    // A plain request: no application or session headers.
    const auto request = *gw.last();
    EXPECT_FALSE(request.hasHeader("X-App-ID"));
    EXPECT_FALSE(request.hasHeader("X-User-Token"));
    EXPECT_FALSE(request.hasHeader("X-Public-Session"));
}

TEST_F(MarketingLinksTest, AnyOtherAnswerGivesTheFallbackAndAsksAgain)
{
    const FakeReply answers[] = {
        FakeReply::json(201, {{"terms", "https://v.example/t"}, {"privacy", "https://v.example/p"}}),
        FakeReply::json(200, Json::array({"x"})),
        FakeReply::json(200, {{"terms", 5}, {"privacy", "https://v.example/p"}}),
        FakeReply::text(200, "<html>maintenance</html>", "text/html"),
        FakeReply::dropped(),
        FakeReply::hanging(),
    };
    int asked = 0;
    for (const FakeReply &answer : answers) {
        gw.reset();
        gw.on("GET", "/api/v1/public/marketing/links", answer);
        EXPECT_EQ(links(), fallback) << "answer " << asked;
        ++asked;
        // Qt's network layer may resend a request whose connection dropped.
        EXPECT_GE(gw.count("GET", "/api/v1/public/marketing/links"), 1);
    }
}

TEST_F(MarketingLinksTest, MissingBuildEnvironmentIsRaised)
{
    VandoCore::resetForTests();
    EXPECT_THROW(links(), StateError);
}

class CheckoutLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExternalUrlLauncher::setOpenerForTests([this](const QUrl &url) {
            opened.append(url.toString());
            return platformAnswer;
        });
    }
    void TearDown() override { ExternalUrlLauncher::resetForTests(); }

    QStringList opened;
    bool platformAnswer = true;
};

TEST_F(CheckoutLauncherTest, OnlyWebAddressesLeaveTheApplication)
{
    struct Case {
        const char *address;
        bool opens;
    };
    const Case cases[] = {
        {"https://checkout.example/pay/123", true},
        {"HTTP://checkout.example/pay", true},
        {"mailto:billing@example.com", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"/pay/123", false},
        {"pay/123", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case &c : cases) {
        opened.clear();
        EXPECT_EQ(runTask(openCheckoutUrl(QString::fromLatin1(c.address))), c.opens) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
    }
}

TEST_F(CheckoutLauncherTest, ThePlatformsAnswerIsReturned)
{
    const CheckoutLaunch launch = CheckoutLaunch::prepare();
    platformAnswer = false;
    EXPECT_FALSE(runTask(launch.open("https://checkout.example/pay")));
    EXPECT_EQ(opened, QStringList{"https://checkout.example/pay"});
}

} // namespace vando::svctest
