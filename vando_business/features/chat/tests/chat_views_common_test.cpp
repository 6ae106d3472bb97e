#include "vando_business/features/chat/chat_views_common.h"

#include "test_support/src/run_task.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/tests/core_fixture.h"
#include "vando_l10n/src/locale_controller.h"

#include <gtest/gtest.h>

namespace vando::chatviewstest {

using namespace vando::chat;

TEST(ChatSenderColor, IsAStableHashOfTheName)
{
    struct Case {
        const char *name;
        int index;
        QRgb rgb;
    } cases[] = {
        {"abc", 3, 0xFF2196F3},
        {"Chat", 5, 0xFF4CAF50},
        // The empty name hashes to 0, which the rule turns into 1.
        {"", 1, 0xFF9C27B0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(senderColorIndex(QString::fromUtf8(c.name)), c.index) << c.name;
        EXPECT_EQ(senderColor(QString::fromUtf8(c.name)).rgba(), c.rgb) << c.name;
    }
    // Non-Latin names hash their UTF-16 units and stay in the palette.
    const int index = senderColorIndex(QString::fromUtf8("Wanjiků 😊"));
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 8);
    EXPECT_EQ(index, senderColorIndex(QString::fromUtf8("Wanjiků 😊")));
}

TEST(ChatConversationName, FallsBackThroughOtherUserAndDisplayName)
{
    struct Case {
        Json conversation;
        const char *list, *topBar;
    } cases[] = {
        {{{"name", "Team"}, {"other_user_name", "Amina"}}, "Team", "Team"},
        {{{"name", ""}, {"other_user_name", "Amina"}}, "Amina", "Amina"},
        // Present but empty still wins over display_name in the list.
        {{{"name", nullptr}, {"other_user_name", ""}, {"display_name", "Shown"}}, "", ""},
        {{{"display_name", "Shown"}}, "Shown", "Chat"},
        {{{"name", 42}}, "42", "42"},
        {Json::object(), "fallback", "Chat"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(_conversationName(c.conversation, "fallback"), QString::fromUtf8(c.list)) << c.conversation.dump();
        EXPECT_EQ(topBarTitle(c.conversation, chatNameFallback()), QString::fromUtf8(c.topBar)) << c.conversation.dump();
    }
    EXPECT_TRUE(_isGroupType("group"));
    EXPECT_TRUE(_isGroupType("channel"));
    EXPECT_FALSE(_isGroupType("direct"));
    EXPECT_FALSE(_isGroupType("Group"));
}

TEST(ChatTimes, RowTimesDatePillsAndBubbleTimes)
{
    const QDateTime now(QDate(2025, 3, 5), QTime(10, 0), Qt::LocalTime);
    const auto iso = [](const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); };
    struct Case {
        QString text;
        const char *row, *pill, *time;
    } cases[] = {
        {iso(QDateTime(QDate(2025, 3, 5), QTime(7, 4), Qt::LocalTime)), "07:04", "Today", "07:04"},
        {iso(now.addSecs(-23 * 3600)), "Yesterday", "Yesterday", "11:00"},
        {iso(QDateTime(QDate(2025, 1, 3), QTime(18, 30), Qt::LocalTime)), "3/1", "3 Jan 2025", "18:30"},
        {iso(QDateTime(QDate(2024, 12, 25), QTime(9, 5), Qt::LocalTime)), "25/12", "25 Dec 2024", "09:05"},
        {"", "", "", ""},
        {"not a time", "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(_fmtConvTime(c.text, now), QString::fromUtf8(c.row)) << c.text.toStdString();
        EXPECT_EQ(datePillLabel(c.text, now), QString::fromUtf8(c.pill)) << c.text.toStdString();
        EXPECT_EQ(_time(c.text), QString::fromUtf8(c.time)) << c.text.toStdString();
    }
    // Local times without an offset are taken as local.
    EXPECT_EQ(_time("2025-03-05T21:07:00"), "21:07");
    EXPECT_TRUE(_sameDay("2025-03-05T01:00:00", "2025-03-05T23:00:00"));
    EXPECT_FALSE(_sameDay("2025-03-05T23:00:00", "2025-03-06T00:10:00"));
    EXPECT_FALSE(_sameDay("bad", "bad"));
}

class ChatLanguageTest : public test::CoreTest {};

TEST_F(ChatLanguageTest, MonthAbbreviationsAndYesterdayFollowTheLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), Qt::LocalTime);
    const QString march = QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::LocalTime).toString(Qt::ISODate);
    const QString august = QDateTime(QDate(2025, 8, 1), QTime(12, 0), Qt::LocalTime).toString(Qt::ISODate);
    const QString yesterday = now.addDays(-1).toString(Qt::ISODate);
    struct Case {
        const char *tag, *march, *august, *yesterday;
    } cases[] = {
        {"fr", "5 mars 2025", "1 août 2025", "Hier"},
        {"sw", "5 Mac 2025", "1 Ago 2025", "Jana"},
        {"en", "5 Mar 2025", "1 Aug 2025", "Yesterday"},
    };
    for (const Case &c : cases) {
        test::runTask(locale.setLocale(c.tag));
        EXPECT_EQ(datePillLabel(march, now), QString::fromUtf8(c.march)) << c.tag;
        EXPECT_EQ(datePillLabel(august, now), QString::fromUtf8(c.august)) << c.tag;
        EXPECT_EQ(_fmtConvTime(yesterday, now), QString::fromUtf8(c.yesterday)) << c.tag;
    }
    AppServices::remove<LocaleController>();
}

TEST(ChatFiles, SizesAndIcons)
{
    struct SizeCase {
        qint64 bytes;
        const char *label;
    } sizes[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
    for (const SizeCase &c : sizes)
        EXPECT_EQ(_fmtSize(c.bytes), QString::fromUtf8(c.label)) << c.bytes;

    struct IconCase {
        const char *name, *icon;
    } icons[] = {
        {"report.PDF", "picture_as_pdf"}, {"a.docx", "description"}, {"b.xls", "table_chart"},
        {"deck.pptx", "slideshow"},       {"x.tar.rar", "folder_zip"}, {"README", "insert_drive_file"},
        {"pdf", "picture_as_pdf"},        {"notes.", "insert_drive_file"},
    };
    for (const IconCase &c : icons)
        EXPECT_EQ(fileIconName(QString::fromUtf8(c.name)), QString::fromUtf8(c.icon)) << c.name;

}

TEST(ChatTyping, NamesTheFirstThree)
{
    struct Case {
        QStringList names;
        const char *text;
    } cases[] = {
        {{}, ""},
        {{"Amina"}, "Amina is typing..."},
        {{"Amina", "Baraka"}, "Amina, Baraka are typing..."},
        {{"A", "B", "C", "D"}, "A, B, C are typing..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typingText(c.names), QString::fromUtf8(c.text)) << c.names.join(',').toStdString();
}

} // namespace vando::chatviewstest
