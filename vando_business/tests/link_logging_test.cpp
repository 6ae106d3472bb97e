#include "vando_business/core/app_entry/deep_links.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/tests/router_test_support.h"
#include "vando_core/src/log/link_for_log.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace vando {
namespace {

// Collects every message written while it lives, with the links' and router's channels on.
class LogCapture {
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vando.links.info=true\nvando.router.info=true"));
        lines() = {};
        previous_ = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    QString all() const { return lines().join(u'\n'); }

private:
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

// A deep-link plug-in that started the program with a link and hands over more.
struct FakeLinkPlugin {
    QByteArray startLink;
    VandoLinkCallback listener = nullptr;
    void *context = nullptr;
    VandoDeepLinkPlugin abi{sizeof(VandoDeepLinkPlugin), this,
                            [](void *self) -> const char * {
                                auto *me = static_cast<FakeLinkPlugin *>(self);
                                return me->startLink.isEmpty() ? nullptr : me->startLink.constData();
                            },
                            [](void *self, VandoLinkCallback callback, void *context) {
                                auto *me = static_cast<FakeLinkPlugin *>(self);
                                me->listener = callback;
                                me->context = context;
                            }};
    void handOver(const char *link) { listener(context, link); }
};

TEST(LinkForLog, KeepsThePathOnly)
{
    const struct {
        const char *link;
        const char *logged;
    } cases[] = {
        {"vando-business://payment-return?status=paid&ref=INV-7#token=abc", "vando-business://payment-return"},
        {"/sign/document#token=s3cr3t", "/sign/document"},
        {"/hrm/employees?search=Wanjiru", "/hrm/employees"},
        {"/a#b?c", "/a"},
        {"/plain/path", "/plain/path"},
        {"?only=query", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linkForLog(QString::fromUtf8(c.link)), QString::fromUtf8(c.logged)) << c.link;
    EXPECT_EQ(linksForLog({"/a?x=1", "/b#t=2", "/c"}, u" => "), "/a => /b => /c");
}

TEST(LinkLogging, DeepLinksAreLoggedWithoutQueryOrFragment)
{
    LogCapture log;
    FakeLinkPlugin plugin;
    plugin.startLink = "vando-business://payment-return?status=paid&session=START-SECRET#token=T1";
    DeepLinks links(&plugin.abi);
    plugin.handOver("vando-business://payment-return?ref=HANDED-SECRET#token=T2");

    // The application still gets the whole links; only the log is cut.
    EXPECT_EQ(links.initialLink(), QString::fromLatin1(plugin.startLink));
    EXPECT_EQ(links.latestLink(), "vando-business://payment-return?ref=HANDED-SECRET#token=T2");
    const QString logged = log.all();
    EXPECT_TRUE(logged.contains("vando-business://payment-return")) << logged.toStdString();
    for (const char *secret : {"START-SECRET", "HANDED-SECRET", "T1", "T2", "token=", "status="})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret << ": " << logged.toStdString();
}

TEST(LinkLogging, UnresolvedLocationsAreLoggedByPathOnly)
{
    LogCapture log;
    StaticSignInSource signIn{test::adminState()};
    AppRouter router{appRouteTable(), &signIn};
    router.go(QStringLiteral("/no/such/page?invite=CODE-123#token=SIGNING-SECRET"));
    const QString logged = log.all();
    EXPECT_TRUE(logged.contains("/no/such/page")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("CODE-123")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("SIGNING-SECRET")) << logged.toStdString();
}

} // namespace
} // namespace vando
