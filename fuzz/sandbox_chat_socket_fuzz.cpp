// The frames that the sandbox's chat WebSocket reads from a signed-in client, any number of them
// one after the other: each is answered with at most one frame that is a JSON object with a type,
// the socket's joined conversations stay conversations of the user, and the store stays readable.
// Input: NUL-separated frames; "@c" in a frame stands for a group conversation of the user and
// "@u" for the user's id.
#include "fuzz/sandbox_fuzz.h"
#include "sandbox/src/handlers/chat_handlers.h"
#include "sandbox/src/sandbox_chat_sockets.h"

namespace {

using namespace vando::sandbox;

struct ChatSocketSandbox : vando::fuzz::SignedInSandbox {
    SandboxSession session;
    int delivered = 0;

    ChatSocketSandbox()
    {
        const std::optional<SandboxSession> signedIn = api->sessionForToken(adminToken);
        if (!signedIn)
            std::abort();
        session = *signedIn;
        // Events go nowhere but are counted, as the sockets' sink would send them.
        vando::sandbox::chatback::setChatSink(&store, {[this](const chatback::ChatEvent &event) {
                                                           VANDO_FUZZ_CHECK(event.frame.is_object());
                                                           (void)event.frame.dump();
                                                           ++delivered;
                                                       },
                                                       [](const QString &, const QString &) { return true; }});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ChatSocketSandbox sandbox;
    vando::fuzz::FuzzInput in(data, size);
    QSet<QString> joined;
    const QDateTime now = sandbox.options.clock();
    for (int frames = 0; !in.empty() && frames < 64; ++frames) {
        QString text = in.text();
        text.replace(QLatin1String("@c"), sandbox.conversationId).replace(QLatin1String("@u"), sandbox.session.user.id);
        const std::optional<Json> answer = chatback::socketFrame(sandbox.store, sandbox.session, joined, text, now);
        if (answer) {
            VANDO_FUZZ_CHECK(answer->is_object() && answer->contains("type") && (*answer)["type"].is_string());
            (void)answer->dump();
        }
    }
    for (const QString &id : std::as_const(joined))
        VANDO_FUZZ_CHECK(chatback::conversationFor(sandbox.store, sandbox.session.tenantId, id, sandbox.session.user.id));
    return 0;
}
