// The sandbox's request handling: any method, path, query, token, content type and body, signed in
// or not. Flags bits 6-7 choose the content type: none, JSON, or multipart/form-data with a fixed
// boundary ("vandofuzz") or one of the input's, so that uploads (bulk import, chat files) are
// reached. "@c" in the path stands for a chat conversation of the signed-in user.
#include "fuzz/sandbox_fuzz.h"

#include <QUrlQuery>

namespace {

using namespace vando::sandbox;

using Sandbox = vando::fuzz::SignedInSandbox;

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
