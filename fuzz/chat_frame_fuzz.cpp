// The chat's live frames as the socket hands them over, and what the page reads out of them:
// frames that are not frames are refused, counts stay within 0 … 2^63−1, nothing else throws.
#include "fuzz/fuzz_input.h"
#include "vando_business/features/chat/chat_records.h"

#include <limits>

namespace {

void checkMessage(const vando::Json &data)
{
    using namespace vando::chat;
    try {
        const ChatMessage message = ChatMessage::fromJson(data);
        VANDO_FUZZ_CHECK(message.fileSize >= 0 && message.reactionCount >= 0);
        VANDO_FUZZ_CHECK(ChatMessage::tryFromJson(data) == message);
    } catch (const ChatTypeError &) {
        VANDO_FUZZ_CHECK(!ChatMessage::tryFromJson(data));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando::chat;
    vando::fuzz::FuzzInput in(data, size);
    const QString text = QString::fromUtf8(in.rest());
    const std::optional<ChatFrame> frame = ChatFrame::fromText(text);
    if (!frame)
        return 0;
    VANDO_FUZZ_CHECK(frame->data.is_object());
    // Every frame type reads these; a "new_message" frame is a message.
    checkMessage(frame->data);
    const qint64 unread = unreadCount(frame->data);
    VANDO_FUZZ_CHECK(unread >= 0);
    VANDO_FUZZ_CHECK(countPlusOne(unread) >= unread);
    (void)conversationId(frame->data);
    (void)isGroupConversation(frame->data);
    (void)memberRole(frame->data);
    (void)userEntriesFromJson(frame->data);
    if (const auto messages = messagesFromJson(vando::json::list(frame->data, "messages")))
        for (const ChatMessage &m : *messages)
            VANDO_FUZZ_CHECK(m.fileSize >= 0 && m.reactionCount >= 0);
    return 0;
}
