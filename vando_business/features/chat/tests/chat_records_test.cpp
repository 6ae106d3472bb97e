#include "vando_business/features/chat/chat_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vando::chat::recordstest {

TEST(ChatMessageFromJson, ReadsEveryFieldWithItsFallback)
{
    const struct {
        const char *name;
        Json in;
        ChatMessage expected;
    } cases[] = {
        {"only a numeric id", Json{{"id", 7}}, ChatMessage{.id = "7"}},
        {"nulls read as missing",
         Json{{"id", "m1"}, {"message_type", nullptr}, {"file_size", nullptr}, {"content", nullptr}},
         ChatMessage{.id = "m1"}},
        {"every key",
         Json{{"id", "m2"},
              {"sender_id", "u1"},
              {"sender_name", "Amina"},
              {"content", "hello"},
              {"message_type", "image"},
              {"reply_to_id", "m0"},
              {"file_url", "/files/a.png"},
              {"file_name", "a.png"},
              {"file_size", 1536.9},
              {"is_edited", true},
              {"reaction_count", 3},
              {"created_at", "2026-01-02T03:04:05Z"},
              {"client_message_id", "7f1c"}},
         ChatMessage{.id = "m2",
                     .senderId = "u1",
                     .senderName = "Amina",
                     .content = "hello",
                     .messageType = "image",
                     .replyToId = "m0",
                     .fileUrl = "/files/a.png",
                     .fileName = "a.png",
                     .fileSize = 1536,
                     .isEdited = true,
                     .reactionCount = 3,
                     .createdAt = "2026-01-02T03:04:05Z",
                     .clientId = "7f1c"}},
        {"edited only by the boolean true (text)", Json{{"id", "a"}, {"is_edited", "true"}}, ChatMessage{.id = "a"}},
        {"edited only by the boolean true (number)", Json{{"id", "a"}, {"is_edited", 1}}, ChatMessage{.id = "a"}},
        {"a negative count reads as none", Json{{"reaction_count", -2.7}}, ChatMessage{.reactionCount = 0}},
        {"text fields take any value's text form", Json{{"content", 42}, {"sender_id", 12.5}},
         ChatMessage{.senderId = "12.5", .content = "42"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatMessage::fromJson(c.in), c.expected) << c.name;
}

TEST(ChatMessageFromJson, CountersThatAreNotNumbersFail)
{
    for (const Json &in : {Json{{"file_size", "1536"}}, Json{{"reaction_count", true}}, Json{{"file_size", Json::array()}}}) {
        EXPECT_THROW(ChatMessage::fromJson(in), ChatTypeError) << in.dump();
        EXPECT_FALSE(ChatMessage::tryFromJson(in)) << in.dump();
    }
    EXPECT_THROW(ChatMessage::fromJson(Json::array()), ChatTypeError);
}

TEST(ChatCounters, ServerNumbersAreClampedIntoRange)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const struct {
        Json value;
        qint64 count;
    } cases[] = {
        {3, 3},
        {4.8, 4},
        {-2, 0},
        {-2.7, 0},
        {std::numeric_limits<qint64>::min(), 0},
        {1e300, most},
        {-1e300, 0},
        {std::numeric_limits<double>::infinity(), most},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {most, most},
        {std::uint64_t(most) + 1, most},
        {std::numeric_limits<std::uint64_t>::max(), most},
        {9223372036854775808.0, most},
        {9.2e18, 9200000000000000000},
    };
    for (const auto &c : cases) {
        const ChatMessage m = ChatMessage::fromJson(Json{{"file_size", c.value}, {"reaction_count", c.value}});
        EXPECT_EQ(m.fileSize, c.count) << c.value.dump();
        EXPECT_EQ(m.reactionCount, c.count) << c.value.dump();
        EXPECT_EQ(unreadCount(Json{{"unread_count", c.value}}), c.count) << c.value.dump();
    }
}

TEST(ChatMessagesFromJson, KeepsTheGoodMessagesOfAnArray)
{
    EXPECT_FALSE(messagesFromJson(Json::object()));
    EXPECT_FALSE(messagesFromJson(Json("x")));
    const auto list = messagesFromJson(Json::array({{{"id", "a"}}, {{"id", "b"}, {"file_size", "big"}}, 5, {{"id", "c"}}}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).id, "a");
    EXPECT_EQ(list->at(1).id, "c");
}

TEST(ChatConversationKeys, ReadLeniently)
{
    EXPECT_EQ(conversationId(Json{{"id", 9}}), "9");
    EXPECT_EQ(unreadCount(Json{{"unread_count", 4.8}}), 4);
    EXPECT_EQ(unreadCount(Json{{"unread_count", "4"}}), 0);
    EXPECT_EQ(unreadCount(Json::object()), 0);
    EXPECT_TRUE(isGroupConversation(Json{{"type", "group"}}));
    EXPECT_TRUE(isGroupConversation(Json{{"type", "channel"}}));
    EXPECT_FALSE(isGroupConversation(Json{{"type", "direct"}}));
    EXPECT_EQ(memberRole(Json::object()), "member");
    EXPECT_EQ(memberRole(Json{{"role", "owner"}}), "owner");
}

TEST(ChatUserEntry, DisplayNameFallsBackInOrder)
{
    const struct {
        Json user;
        QString name;
    } cases[] = {
        {Json{{"id", "1"}, {"first_name", " Amina "}, {"last_name", " Otieno "}}, "Amina Otieno"},
        {Json{{"id", "1"}, {"first_name", "Amina"}}, "Amina"},
        {Json{{"id", "1"}, {"last_name", "Otieno"}, {"username", "ao"}}, "Otieno"},
        {Json{{"id", "1"}, {"first_name", "  "}, {"username", "ao"}, {"email", "a@x"}}, "ao"},
        {Json{{"id", "1"}, {"email", "a@x"}}, "a@x"},
        {Json{{"id", "1"}}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatUserEntry::fromUserJson(c.user).displayName, c.name) << c.user.dump();

    const auto entries = userEntriesFromJson(
        Json{{"users", Json::array({{{"id", "u1"}, {"email", "a@x"}}, {{"email", "no-id@x"}}, "text", {{"id", 2}}})}});
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], (ChatUserEntry{"u1", "a@x", "a@x"}));
    EXPECT_EQ(entries[1].id, "2");
    EXPECT_TRUE(userEntriesFromJson(Json::array()).isEmpty());
}

TEST(ChatOwnMessage, MatchesTheUsersIdOrNameAndNeverAnEmptyOne)
{
    const struct {
        const char *name;
        QString senderId, senderName, myId, myName;
        bool own;
    } cases[] = {
        {"same id", "u-me", "Someone", "u-me", "me", true},
        {"same name, other id", "legacy-7", "me", "u-me", "me", true},
        {"id holding the user name", "me", "", "u-me", "me", true},
        {"someone else", "u2", "Amina", "u-me", "me", false},
        {"case differs", "U-ME", "Me", "u-me", "me", false},
        {"no profile: empty sender matches nothing", "", "", "", "", false},
        {"no user id: an empty sender id is not own", "", "Amina", "", "me", false},
        {"no user name: an empty sender name is not own", "u2", "", "u-me", "", false},
        {"only the name known", "u9", "me", "", "me", true},
    };
    for (const auto &c : cases) {
        const ChatMessage m{.id = "m", .senderId = c.senderId, .senderName = c.senderName};
        EXPECT_EQ(isOwnMessage(m, c.myId, c.myName), c.own) << c.name;
    }
}

} // namespace vando::chat::recordstest
