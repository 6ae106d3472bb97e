#include "vando_business/core/services/push/push_routes.h"
#include "vando_business/features/chat/chat_push.h"

#include <gtest/gtest.h>

namespace vando::signintest {

TEST(PushRoutes, RouteOfPushData)
{
    struct Case {
        const char *name;
        Json data;
        std::optional<QString> route;
    };
    const QList<Case> cases{
        {"web address keeps path and query only",
         {{"route", "https://app.example.com:8443/hrm/leave/7?tab=history#top"}},
         QString("/hrm/leave/7?tab=history")},
        {"web address without path", {{"url", "https://example.com"}}, QString("/")},
        {"missing leading slash", {{"route", "crm/leads"}}, QString("/crm/leads")},
        {"plain path", {{"path", "/scm/products?page=2"}}, QString("/scm/products?page=2")},
        {"first non-null key wins", {{"route", nullptr}, {"link", "/b"}, {"url", "/c"}}, QString("/b")},
        {"blank route leaves the decision to other keys",
         {{"route", "   "}, {"conversation_id", "c 1"}},
         QString("/chat?conversation_id=c+1")},
        {"module and resource normalised, id encoded",
         {{"module", "Human Resources"}, {"resource", "Leave_Requests"}, {"resource_id", "a b/c"}},
         QString("/human-resources/leave-requests/a%20b%2Fc")},
        {"numeric id", {{"module_slug", "crm"}, {"entity", "lead"}, {"id", 42}}, QString("/crm/lead/42")},
        {"resource without module", {{"resource_type", "invoice"}}, QString("/invoice")},
        {"only a notification id", {{"notification_id", "n1"}}, QString("/dashboard")},
        {"module without resource and no ids", {{"module", "crm"}}, std::nullopt},
        {"nothing usable", {{"title", "Hello"}}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PushRoutes::extractRouteFromPushData(c.data), c.route) << c.name;
}

TEST(PushRoutes, OnlyInAppPathsAreOpened)
{
    for (const char *ok : {"/dashboard", "/chat?conversation_id=a", "/hrm/leave/7"})
        EXPECT_TRUE(PushRoutes::isSafeInAppRoute(ok)) << ok;
    for (const char *bad : {"//evil.example/x", "/a/../admin", "/a/%2E%2E/b", "relative", "/\\evil", "/./x"})
        EXPECT_FALSE(PushRoutes::isSafeInAppRoute(bad)) << bad;
    // A link that names another host keeps only its path.
    EXPECT_EQ(PushRoutes::extractRouteFromPushData({{"link", "//evil.example/steal"}}), QString("/steal"));
}

TEST(PushRoutes, FailureTexts)
{
    const QString body301(301, QLatin1Char('x'));
    EXPECT_EQ(PushRoutes::formatFailure({.statusCode = 500, .response = std::nullopt, .data = Json(body301.toStdString()), .text = "e"}),
              "status=500 body=" + body301.left(300) + "...");
    EXPECT_EQ(PushRoutes::formatFailure({.statusCode = std::nullopt,
                                         .response = Json{{"statusCode", 404}, {"data", {{"m", 1}}}},
                                         .data = std::nullopt,
                                         .text = "e"}),
              R"(status=404 body={"m":1})");
    EXPECT_EQ(PushRoutes::formatFailure({.statusCode = 401, .response = std::nullopt, .data = std::nullopt, .text = "nope"}),
              "status=401 error=nope");
    EXPECT_EQ(PushRoutes::formatFailure({.statusCode = std::nullopt, .response = std::nullopt, .data = std::nullopt,
                                         .text = "Bad state: HTTP 500: down"}),
              "Bad state: HTTP 500: down");
}

TEST(ChatPushTest, DetectionAndRoute)
{
    EXPECT_TRUE(chat::isChatPush({{"module", "chat"}}));
    EXPECT_TRUE(chat::isChatPush({{"event_type", "chat_message"}}));
    EXPECT_FALSE(chat::isChatPush({{"module", "Chat"}}));
    EXPECT_FALSE(chat::isChatPush({{"module", "crm"}}));
    EXPECT_EQ(chat::chatPushRoute({{"conversation_id", 12}}), "/chat?conversation_id=12&reply=true");
    EXPECT_EQ(chat::chatPushRoute({{"module", "chat"}}), "/chat?conversation_id=&reply=true");
}

} // namespace vando::signintest
