// ChatMessage::fromJson and the conversation readers over any JSON value the server may send:
// only ChatTypeError is thrown, counts (file size, reactions, unread) stay within 0 … 2^63−1.
#include "fuzz/fuzz_input.h"
#include "vando_business/features/chat/chat_records.h"
#include "vando_core/src/json/json_count.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    using namespace vando::chat;
    fuzz::FuzzInput in(data, size);
    const std::optional<Json> value = json::parse(QByteArrayView(in.rest()));
    if (!value)
        return 0;
    for (const Json *item : {&*value, &json::object(*value, "data")}) {
        try {
            const ChatMessage message = ChatMessage::fromJson(*item);
            VANDO_FUZZ_CHECK(message.fileSize >= 0 && message.reactionCount >= 0);
        } catch (const ChatTypeError &) {
            VANDO_FUZZ_CHECK(!ChatMessage::tryFromJson(*item));
        }
        VANDO_FUZZ_CHECK(unreadCount(*item) >= 0);
        const std::optional<QList<ChatMessage>> messages = messagesFromJson(*item);
        VANDO_FUZZ_CHECK(messages.has_value() == item->is_array());
        if (messages)
            for (const ChatMessage &m : *messages)
                VANDO_FUZZ_CHECK(m.fileSize >= 0 && m.reactionCount >= 0);
        if (item->is_object())
            for (auto it = item->begin(); it != item->end(); ++it)
                if (const std::optional<qint64> n = json::countOf(it.value()))
                    VANDO_FUZZ_CHECK(*n >= 0 && it.value().is_number());
    }
    return 0;
}
