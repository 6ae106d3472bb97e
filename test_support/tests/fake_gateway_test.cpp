#include "test_support/src/fake_gateway.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

using namespace vando::test;

namespace {
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

QCoro::Task<Answer> send(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body = {})
{
    QNetworkRequest request(url);
    request.setRawHeader("X-Probe", "1");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
             reply->error()};
    reply->deleteLater();
    co_return a;
}
} // namespace

TEST(FakeGateway, AnswersScriptedRepliesInOrderAndRepeatsTheLast)
{
    FakeGateway gw;
    gw.on("GET", "/api/v1/items", FakeReply::json(200, {{"n", 1}}))
        .on("GET", "/api/v1/items", FakeReply::text(500, "boom"));
    QNetworkAccessManager nam;
    const QUrl url(gw.apiBase() + "/items?search=a%20b");
    EXPECT_EQ(runTask(send(nam, "GET", url)).body, QByteArray(R"({"n":1})"));
    EXPECT_EQ(runTask(send(nam, "GET", url)).status, 500);
    EXPECT_EQ(runTask(send(nam, "GET", url)).body, QByteArray("boom"));
    ASSERT_EQ(gw.count("GET", "/api/v1/items"), 3);
    EXPECT_EQ(gw.requests().first().query.queryItemValue("search"), QString("a b"));
    EXPECT_EQ(gw.requests().first().header("x-probe"), QByteArray("1"));
}

TEST(FakeGateway, RecordsBodiesAndAnswersUnscriptedWith404)
{
    FakeGateway gw;
    QNetworkAccessManager nam;
    const Answer a = runTask(send(nam, "POST", QUrl(gw.apiBase() + "/x/y%2Fz"), R"({"k":"v"})"));
    EXPECT_EQ(a.status, 404);
    ASSERT_TRUE(gw.last());
    EXPECT_EQ(gw.last()->path, QString("/api/v1/x/y%2Fz"));
    EXPECT_EQ(gw.last()->json().value("k", ""), "v");
}

TEST(FakeGateway, DropsAndDelays)
{
    FakeGateway gw;
    gw.on("GET", "/drop", FakeReply::dropped());
    gw.on("GET", "/slow*", FakeReply::json(200, {{"ok", true}}).after(150));
    QNetworkAccessManager nam;
    EXPECT_NE(runTask(send(nam, "GET", QUrl(gw.origin() + "/drop"))).error, QNetworkReply::NoError);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(send(nam, "GET", QUrl(gw.origin() + "/slow/1"))).status, 200);
    EXPECT_GE(clock.elapsed(), 140);
}
