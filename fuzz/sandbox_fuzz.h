#pragma once

#include "fuzz/fuzz_input.h"
#include "sandbox/src/demo_data.h"
#include "sandbox/src/jwt_signer.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"

#include <cstdlib>
#include <memory>

// The sandbox the request and chat-socket targets drive: the demo workspace at a fixed time, the
// administrator signed in, and one group conversation of theirs for inputs to name.
namespace vando::fuzz {

struct SignedInSandbox {
    sandbox::SandboxOptions options;
    sandbox::SandboxStore store;
    std::unique_ptr<sandbox::JwtSigner> signer;
    std::unique_ptr<sandbox::SandboxApi> api;
    QByteArray adminToken;
    QString conversationId;

    SignedInSandbox()
    {
        ensureApplication();
        options.clock = [] { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); };
        QString error;
        if (!store.open(options.databasePath, &error))
            std::abort();
        sandbox::seedDemoData(store, options.clock());
        signer = std::make_unique<sandbox::JwtSigner>(QByteArray("fuzzing-secret-of-32-bytes-long!"));
        api = std::make_unique<sandbox::SandboxApi>(store, *signer, options);
        sandbox::SandboxRequest login;
        login.method = "POST";
        login.path = QStringLiteral("/api/v1/auth/user/login");
        login.body = R"({"username":"admin","password":"Admin#2024"})";
        adminToken = QByteArray::fromStdString(api->handle(login).body.value("access_token", std::string()));
        sandbox::SandboxRequest create;
        create.method = "POST";
        create.path = QStringLiteral("/api/v1/chat/conversations/group");
        create.headers.append({"X-User-Token", "Bearer " + adminToken});
        create.body = R"({"name":"fuzz"})";
        conversationId = QString::fromStdString(api->handle(create).body["data"].value("id", std::string()));
        if (adminToken.isEmpty() || conversationId.isEmpty())
            std::abort();
    }
};

} // namespace vando::fuzz
