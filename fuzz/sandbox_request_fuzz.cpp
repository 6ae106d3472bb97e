// The sandbox's request handling: any method, path, query, token, content type and body, signed in
// or not. Flags bits 6-7 choose the content type: none, JSON, or multipart/form-data with a fixed
// boundary ("vandofuzz") or one of the input's, so that uploads (bulk import, chat files) are
// reached. "@c" in the path stands for a chat conversation of the signed-in user.
#include "fuzz/fuzz_input.h"
#include "sandbox/src/demo_data.h"
#include "sandbox/src/jwt_signer.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"

#include <QUrlQuery>

namespace {

using namespace vando::sandbox;

struct Sandbox {
    SandboxOptions options;
    SandboxStore store;
    std::unique_ptr<JwtSigner> signer;
    std::unique_ptr<SandboxApi> api;
    QByteArray adminToken;
    QString conversationId;

    Sandbox()
    {
        vando::fuzz::ensureApplication();
        options.clock = [] { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); };
        QString error;
        if (!store.open(options.databasePath, &error))
            std::abort();
        seedDemoData(store, options.clock());
        signer = std::make_unique<JwtSigner>(QByteArray("fuzzing-secret-of-32-bytes-long!"));
        api = std::make_unique<SandboxApi>(store, *signer, options);
        SandboxRequest login;
        login.method = "POST";
        login.path = QStringLiteral("/api/v1/auth/user/login");
        login.body = R"({"username":"admin","password":"Admin#2024"})";
        const SandboxReply reply = api->handle(login);
        adminToken = QByteArray::fromStdString(reply.body.value("access_token", std::string()));
        SandboxRequest create;
        create.method = "POST";
        create.path = QStringLiteral("/api/v1/chat/conversations/group");
        create.headers.append({"X-User-Token", "Bearer " + adminToken});
        create.body = R"({"name":"fuzz"})";
        conversationId = QString::fromStdString(api->handle(create).body["data"].value("id", std::string()));
    }
};

const char *const kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Sandbox sandbox;
    vando::fuzz::FuzzInput in(data, size);
    const quint8 flags = in.byte();
    SandboxRequest request;
    request.method = kMethods[flags % std::size(kMethods)];
    request.path = QStringLiteral("/api/v1/") + in.text().replace(QLatin1String("@c"), sandbox.conversationId);
    request.query = QUrlQuery(in.text());
    if (flags & 0x10)
        request.headers.append({"X-User-Token", "Bearer " + sandbox.adminToken});
    else if (flags & 0x20)
        request.headers.append({"Authorization", "Bearer " + in.piece()});
    switch (flags >> 6) {
    case 1:
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        break;
    case 2:
        request.headers.append({QByteArray("Content-Type"), QByteArray("multipart/form-data; boundary=vandofuzz")});
        break;
    case 3:
        request.headers.append({QByteArray("Content-Type"), QByteArray("multipart/form-data; " + in.piece())});
        break;
    }
    request.body = in.rest();
    const SandboxReply reply = sandbox.api->handle(request);
    VANDO_FUZZ_CHECK(reply.status >= 200 && reply.status < 600);
    VANDO_FUZZ_CHECK(reply.body.is_object() || reply.body.is_array());
    (void)reply.body.dump();
    return 0;
}
