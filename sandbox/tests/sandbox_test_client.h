#pragma once

#include "sandbox/src/sandbox_server.h"
#include "sandbox/src/sandbox_store.h"
#include "test_support/src/run_task.h"

#include <QByteArray>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace vando::sandbox {

// What a test reads of a sandbox answer: the status, the body parsed as JSON (discarded when
// it is not JSON) and the bytes as sent (files).
struct SandboxCallReply {
    int status = 0;
    Json body;
    QByteArray bytes;
    QByteArray contentType;
};

// One request as the application sends it: JSON in, the session token in "X-User-Token" when
// there is one.
inline QCoro::Task<SandboxCallReply> sendSandboxRequest(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body,
                                                        QByteArray token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("X-User-Token", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    SandboxCallReply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false), bytes,
                            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    reply->deleteLater();
    co_return answer;
}

// The demo administrator signed in to a sandbox of its own, kept in memory for the test.
class SandboxAdminTest : public ::testing::Test {
protected:
    // The sandbox's settings before it starts (a test's clock).
    virtual void configure(SandboxOptions &) {}

    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        configure(options);
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0);
        const SandboxCallReply login = call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}});
        ASSERT_EQ(login.status, 200);
        m_token = QByteArray::fromStdString(login.body["access_token"].get<std::string>());
    }

    SandboxCallReply call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(sendSandboxRequest(m_nam, method, QUrl(m_server->apiBase() + path), bytes, m_token));
    }

    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
    QByteArray m_token;
};

} // namespace vando::sandbox
