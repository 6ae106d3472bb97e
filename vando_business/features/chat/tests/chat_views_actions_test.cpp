#include "vando_business/features/chat/tests/chat_views_test_support.h"

#include "vando_business/features/chat/chat_views_group.h"
#include "vando_business/features/chat/chat_views_input.h"
#include "vando_l10n/src/locale_controller.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace vando::chat::viewstest {

TEST(ChatMessageMenu, EntriesDependOnAuthorAndConversation)
{
    using A = MessageAction;
    const QList<A> common{A::Copy, A::Share, A::Forward, A::React, A::Reply};
    struct Case {
        bool own, group;
        QList<A> tail;
    } cases[] = {
        {true, true, {A::Edit, A::Delete}},
        {true, false, {A::Edit, A::Delete}},
        {false, true, {A::ReplyPrivately, A::Report}},
        {false, false, {A::Report}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messageActionsFor(c.own, c.group), common + c.tail) << c.own << c.group;
}

class ChatActionsTest : public ChatViewsTest {
protected:
    void openGroup(const Json &messages)
    {
        conversations(Json::array({chatConv("c1", 0, "group"), chatConv("c2"), Json{{"id", "c3"}, {"other_user_name", "Baraka"}}}));
        messagesOf("c1", messages);
        open();
        select("c1");
    }
    int rowOf(const QString &id) { return page->messageList()->messageModel()->rowOf(id); }
    // Opens the menu of a message and taps one entry.
    void choose(const QString &messageId, const QString &entry)
    {
        page->openMessageActions(rowOf(messageId));
        ASSERT_TRUE(waitUntil([this] { return dialog<ChatActionsSheet>() != nullptr; }));
        ASSERT_TRUE(click(entry)) << entry.toStdString();
        settle();
    }
};

TEST_F(ChatActionsTest, SheetListsTheEntriesOfTheMessage)
{
    openGroup(Json::array({chatMsg("m1", "amina", "theirs"), chatMsg("m2", "u-me", "mine")}));
    page->openMessageActions(rowOf("m1"));
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatActionsSheet>() != nullptr; }));
    EXPECT_TRUE(find("chatActionReplyPrivately"));
    EXPECT_TRUE(find("chatActionReport"));
    EXPECT_FALSE(find("chatActionEdit"));
    EXPECT_FALSE(find("chatActionDelete"));
    dialog<ChatActionsSheet>()->reject();
    settle();

    // Reply from the menu sets the pending reply; Edit fills the field.
    choose("m1", "chatActionReply");
    ASSERT_TRUE(waitUntil([this] { return page->state()->replyTo().has_value(); }));
    EXPECT_EQ(page->state()->replyTo()->id, "m1");
    choose("m2", "chatActionEdit");
    ASSERT_TRUE(waitUntil([this] {
        return page->state()->editing().has_value() && page->inputBar()->field()->toPlainText() == "mine";
    }));
    EXPECT_EQ(page->inputBar()->field()->toPlainText(), "mine");
}

TEST_F(ChatActionsTest, ForwardOffersOtherConversationsFilteredByName)
{
    openGroup(Json::array({chatMsg("m1", "amina", "forward me")}));
    choose("m1", "chatActionForward");
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatForwardDialog>() != nullptr; }));
    ChatForwardDialog *d = dialog<ChatForwardDialog>();
    EXPECT_EQ(d->shownNames(), (QStringList{"Conv c2", "Baraka"})) << "the open conversation is not a target";
    d->setFilter("BAR");
    EXPECT_EQ(d->shownNames(), QStringList{"Baraka"});
    d->setFilter("nothing");
    EXPECT_TRUE(d->shownNames().isEmpty());
    EXPECT_TRUE(find("chatForwardNone"));
    d->setFilter("");
    gw.on("POST", kChatApi + "/chat/conversations/c3/messages", FakeReply::json(201, {{"data", Json::object()}}));
    d->choose(1);
    ASSERT_TRUE(waitUntil([this] {
        return snackText() == "Message forwarded." && conversationId(page->state()->conversations().first()) == "c3";
    }));
    const RecordedRequest sent = gw.requests("POST", kChatApi + "/chat/conversations/c3/messages").first();
    EXPECT_EQ(json::text(sent.json(), "content"), "forward me");
    EXPECT_EQ(conversationId(page->state()->conversations().first()), "c3") << "the target moves to the top";
}

TEST_F(ChatActionsTest, ForwardWithNoOtherConversationOnlySaysSo)
{
    conversations(Json::array({chatConv("c1")}));
    messagesOf("c1", Json::array({chatMsg("m1", "amina", "x")}));
    open();
    select("c1");
    choose("m1", "chatActionForward");
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Start another conversation before forwarding a message."; }));
    EXPECT_EQ(dialog<ChatForwardDialog>(), nullptr);
}

TEST_F(ChatActionsTest, ReportNeedsAReasonAndStaysOpenWhenRefused)
{
    openGroup(Json::array({chatMsg("m1", "amina", "spam")}));
    choose("m1", "chatActionReport");
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatReportDialog>() != nullptr; }));
    ChatReportDialog *d = dialog<ChatReportDialog>();
    d->reasonField()->setPlainText("   ");
    ASSERT_TRUE(click("chatReportSubmit"));
    EXPECT_TRUE(waitUntil([d] { return d->errorText() == "Reason (required)"; }));
    settle(); // nothing may be sent
    EXPECT_EQ(d->errorText(), "Reason (required)");
    EXPECT_EQ(gw.count("POST", kChatApi + "/chat/messages/m1/reports"), 0);

    gw.on("POST", kChatApi + "/chat/messages/m1/reports", FakeReply::json(422, {{"message", "Already reported"}}));
    d->reasonField()->setPlainText("  rude words  ");
    ASSERT_TRUE(click("chatReportSubmit"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Already reported" && !d->isSubmitting(); }));
    settle(); // the dialog must not close
    ASSERT_EQ(dialog<ChatReportDialog>(), d) << "a refused report keeps the dialog and its text";
    EXPECT_EQ(d->reasonField()->toPlainText(), "  rude words  ");
    EXPECT_FALSE(d->isSubmitting());
    EXPECT_EQ(json::text(gw.requests("POST", kChatApi + "/chat/messages/m1/reports").first().json(), "reason"), "rude words");

    gw.on("POST", kChatApi + "/chat/messages/m1/reports", FakeReply::json(201, {}));
    ASSERT_TRUE(click("chatReportSubmit"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Message reported."; }));
    EXPECT_TRUE(waitUntil([this] { return dialog<ChatReportDialog>() == nullptr; }));
}

TEST_F(ChatActionsTest, DeleteAsksFirstAndRemovesOnlyWhatTheServerAccepted)
{
    openGroup(Json::array({chatMsg("m1", "u-me", "one"), chatMsg("m2", "u-me", "two")}));
    struct Case {
        const char *id;
        const char *button; // confirmCancel or confirmOk
        int status;
        bool gone;
    } cases[] = {
        {"m1", "confirmCancel", 200, false},
        {"m1", "confirmOk", 400, false},
        {"m2", "confirmOk", 200, true},
    };
    for (const Case &c : cases) {
        const QString path = kChatApi + "/chat/messages/" + c.id;
        const bool sent = QByteArray(c.button) == "confirmOk";
        if (sent)
            gw.on("DELETE", path, FakeReply::json(c.status, {{"message", "Not your message"}}));
        const int before = gw.count("DELETE", path);
        choose(c.id, "chatActionDelete");
        ASSERT_TRUE(waitUntil([this] { return find("confirmOk") != nullptr; })) << c.id;
        ASSERT_TRUE(click(c.button));
        settle(100);
        if (sent) {
            ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", path) == before + 1; })) << c.id;
            // The answer is handled a moment after it was asked for: the row goes, or the refusal shows.
            ASSERT_TRUE(waitUntil([&] {
                return c.gone ? rowOf(c.id) < 0 : c.status < 400 || snackText() == "Not your message";
            })) << c.id;
        }
        settle(50);
        EXPECT_EQ(gw.count("DELETE", path), before + (sent ? 1 : 0)) << c.id;
        EXPECT_EQ(rowOf(c.id) < 0, c.gone) << c.id << " " << c.status;
        if (sent && c.status >= 400) {
            EXPECT_TRUE(waitUntil([this] { return snackText() == "Not your message"; })) << "a refusal shows the server's message";
        }
    }
}

TEST_F(ChatActionsTest, ReactionsCountOnlyWhenAccepted)
{
    openGroup(Json::array({chatMsg("m1", "amina", "nice")}));
    gw.on("POST", kChatApi + "/chat/messages/m1/reactions", FakeReply::json(201, {}));
    for (int i = 0; i < 2; ++i) {
        choose("m1", "chatActionReact");
        ASSERT_TRUE(waitUntil([this] { return dialog<ChatReactionPicker>() != nullptr; }));
        dialog<ChatReactionPicker>()->choose(ChatReactionPicker::emoji().at(1));
        ASSERT_TRUE(waitUntil([&] { return page->state()->messageById("m1")->reactionCount == i + 1; }));
    }
    ASSERT_TRUE(waitUntil([&] {
        return page->messageList()->messageModel()->item(rowOf("m1")).message.reactionCount == 2
            && !page->messageList()->partRect(rowOf("m1"), &ChatBubbleGeometry::chipRect).isNull();
    }));
    EXPECT_EQ(json::text(gw.requests("POST", kChatApi + "/chat/messages/m1/reactions").first().json(), "emoji"),
              QString::fromUtf8("❤️"));
    EXPECT_EQ(page->messageList()->messageModel()->item(rowOf("m1")).message.reactionCount, 2);
    EXPECT_FALSE(page->messageList()->partRect(rowOf("m1"), &ChatBubbleGeometry::chipRect).isNull());

    gw.on("POST", kChatApi + "/chat/messages/m1/reactions", FakeReply::json(400, {{"message", "Reactions are off"}}));
    choose("m1", "chatActionReact");
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatReactionPicker>() != nullptr; }));
    dialog<ChatReactionPicker>()->choose(ChatReactionPicker::emoji().at(0));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Reactions are off"; }));
    EXPECT_EQ(page->state()->messageById("m1")->reactionCount, 2);
}

TEST_F(ChatActionsTest, FileLinksOpenOnlyForWebAddressesAndDownloadThroughTheClient)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    Json local = chatMsg("m1", "amina", "report.pdf");
    local["message_type"] = "file";
    local["file_name"] = "report.pdf";
    local["file_url"] = "/files/report.pdf";
    Json hostile = chatMsg("m2", "amina", "x");
    hostile["message_type"] = "file";
    hostile["file_name"] = "evil.exe";
    hostile["file_url"] = "file:///etc/passwd";
    openGroup(Json::array({local, hostile}));
    gw.on("GET", kChatApi + "/files/report.pdf", FakeReply::text(200, "%PDF-1.4 body", "application/pdf"));

    page->messageList()->downloadRequested(rowOf("m2"));
    EXPECT_TRUE(waitUntil([this] { return snackText() == "This file link cannot be opened."; }));
    settle(60); // nothing may be opened
    EXPECT_TRUE(opened.isEmpty()) << "a file: link is never handed to the system";
    EXPECT_EQ(snackText(), "This file link cannot be opened.");

    page->messageList()->downloadRequested(rowOf("m1"));
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty() && snackText().startsWith("File saved: "); }));
    const RecordedRequest fetched = gw.requests("GET", kChatApi + "/files/report.pdf").first();
    EXPECT_EQ(fetched.header("X-User-Token"), "Bearer tok-1") << "the file comes through the signed-in client";
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_FALSE(opened.first().toLocalFile().endsWith(".pdf")) << "the folder is opened, never the file";
    EXPECT_TRUE(snackText().startsWith("File saved: "));
    QFile saved(QDir(opened.first().toLocalFile()).filePath("report.pdf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "%PDF-1.4 body");
    saved.remove();
}

// ---------------------------------------------------------------------------------------------

TEST_F(ChatViewsTest, UserSearchWaitsForQuietAndDropsChosenUsers)
{
    conversations(Json::array({chatConv("c1")}));
    open();
    gw.on("GET", kChatApi + "/auth/users",
          FakeReply::json(200, {{"data", {{"users", Json::array({
                                                       Json{{"id", "u1"}, {"first_name", "Amina"}, {"username", "amina"}, {"email", "a@x.io"}},
                                                       Json{{"id", "u2"}, {"username", "baraka"}, {"email", "b@x.io"}},
                                                       Json{{"email", "noid@x.io"}},
                                                   })}}}}));
    page->state()->showNewConvDialog();
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatNewConvChooser>() != nullptr; }));
    dialog<ChatNewConvChooser>()->choose("group");
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatGroupDialog>() != nullptr; }));
    ChatGroupDialog *d = dialog<ChatGroupDialog>();
    EXPECT_EQ(d->createButton()->text(), "Create");
    EXPECT_FALSE(d->createButton()->isEnabled());
    d->nameField()->setText("   ");
    EXPECT_FALSE(d->createButton()->isEnabled()) << "a name of blanks";

    QTest::keyClicks(d->field()->edit(), "amina");
    ASSERT_TRUE(waitUntil([d] { return !d->search()->isSearching(); }));
    EXPECT_EQ(gw.count("GET", kChatApi + "/auth/users"), 1) << "five quick keys, one search";
    EXPECT_EQ(gw.requests("GET", kChatApi + "/auth/users").first().query.queryItemValue("q"), "amina");
    ASSERT_EQ(d->search()->results().size(), 2) << "users without id are never listed";
    d->addResult(0);
    d->addResult(0); // after the first pick the results are empty: nothing happens
    QTest::keyClicks(d->field()->edit(), "a");
    ASSERT_TRUE(waitUntil([d] { return !d->search()->isSearching(); }));
    ASSERT_EQ(d->search()->results().size(), 1) << "a chosen member is not offered again";
    d->addResult(0);
    EXPECT_EQ(d->chipNames(), (QStringList{"Amina", "baraka"}));
    EXPECT_EQ(d->createButton()->text(), "Create (3)");
    d->nameField()->setText("Ops");
    ASSERT_TRUE(d->createButton()->isEnabled());

    gw.on("POST", kChatApi + "/chat/conversations/group", FakeReply::json(400, {{"message", "Name taken"}}));
    d->createButton()->click();
    ASSERT_TRUE(waitUntil([this] { return gw.count("POST", kChatApi + "/chat/conversations/group") == 1; }));
    const Json body = gw.requests("POST", kChatApi + "/chat/conversations/group").first().json();
    EXPECT_EQ(json::text(body, "name"), "Ops");
    EXPECT_EQ(json::textList(json::list(body, "member_ids")), (QStringList{"u1", "u2"}));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Name taken"; }));
}

TEST_F(ChatViewsTest, DirectDialogPicksOneUserAndStartsTheConversation)
{
    conversations(Json::array({chatConv("c1")}));
    open();
    gw.on("GET", kChatApi + "/auth/users",
          FakeReply::json(200, {{"data", {{"users", Json::array({Json{{"id", "u1"}, {"first_name", " Amina "}, {"last_name", "Njeri"}, {"email", "a@x.io"}}})}}}}));
    QCoro::Task<> flow = directDialog(page, page->state());
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatDirectDialog>() != nullptr; }));
    ChatDirectDialog *d = dialog<ChatDirectDialog>();
    QTest::keyClicks(d->field()->edit(), "am");
    ASSERT_TRUE(waitUntil([d] { return d->search()->results().size() == 1; }));
    d->pick(0);
    EXPECT_EQ(d->field()->edit()->text(), "a@x.io");
    EXPECT_EQ(d->pickedLine(), QString::fromUtf8("✔ Amina Njeri  •  a@x.io"));
    EXPECT_TRUE(d->startButton()->isEnabled());
    QTest::keyClicks(d->field()->edit(), "x");
    EXPECT_FALSE(d->picked()) << "typing drops the pick";
    EXPECT_FALSE(d->startButton()->isEnabled());
    ASSERT_TRUE(waitUntil([d] { return !d->search()->isSearching(); }));
    d->pick(0);

    gw.on("POST", kChatApi + "/chat/conversations/direct", FakeReply::json(201, {{"data", {{"id", "c9"}}}}));
    conversations(Json::array({chatConv("c1"), chatConv("c9")}));
    d->startButton()->click();
    ASSERT_TRUE(waitUntil([this] { return page->state()->conversations().size() == 2; }));
    const Json body = gw.requests("POST", kChatApi + "/chat/conversations/direct").first().json();
    EXPECT_EQ(json::text(body, "recipient_id"), "u1");
    EXPECT_EQ(json::text(body, "recipient_name"), "Amina Njeri");
    EXPECT_FALSE(page->state()->selected()) << "the new conversation is listed, not opened";
}

// ---------------------------------------------------------------------------------------------

TEST(ChatGroupMembers, CountsRolesAndMenus)
{
    EXPECT_EQ(memberCountText(1), "1 member");
    EXPECT_EQ(memberCountText(2), "2 members");
    const QList<Json> members{
        Json{{"user_id", "u-owner"}, {"username", "Olive"}, {"role", "owner"}},
        Json{{"user_id", "u-me"}, {"username", "me"}, {"role", "admin"}},
        Json{{"user_id", "u-admin"}, {"username", "Ade"}, {"role", "admin"}},
        Json{{"user_id", "u-plain"}, {"username", "Pat"}},
        Json{{"user_id", "u-odd"}, {"role", "guest"}},
    };
    EXPECT_TRUE(canManageGroup(members, "u-me"));
    EXPECT_FALSE(canManageGroup(members, "u-plain"));
    EXPECT_FALSE(canManageGroup(members, "u-stranger"));
    struct Case {
        int index;
        QStringList menu;
    } cases[] = {
        {0, {}},
        {1, {}},
        {2, {"demote", "remove"}},
        {3, {"promote", "remove"}},
        {4, {"promote", "remove"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(memberMenuEntries(members.at(c.index), "u-me", true), c.menu) << c.index;
    for (const Json &m : members)
        EXPECT_TRUE(memberMenuEntries(m, "u-plain", false).isEmpty());
}

class ChatGroupLanguageTest : public test::CoreTest {};

TEST_F(ChatGroupLanguageTest, MemberCountInEachLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    struct Case {
        const char *tag, *one, *two;
    } cases[] = {{"fr", "1 membre", "2 membres"}, {"sw", "wanachama 1", "wanachama 2"}, {"en", "1 member", "2 members"}};
    for (const Case &c : cases) {
        runTask(locale.setLocale(c.tag));
        EXPECT_EQ(memberCountText(1), QString::fromUtf8(c.one)) << c.tag;
        EXPECT_EQ(memberCountText(2), QString::fromUtf8(c.two)) << c.tag;
    }
    AppServices::remove<LocaleController>();
}

TEST_F(ChatViewsTest, GroupSheetShowsMembersAndLeavingClosesTheConversation)
{
    conversations(Json::array({Json{{"id", "g1"}, {"type", "group"}, {"name", "Ops"}}, chatConv("c2")}));
    gw.on("GET", kChatApi + "/chat/conversations/g1/members",
          FakeReply::json(200, {{"data", Json::array({
                                             Json{{"user_id", "u-owner"}, {"username", "Olive"}, {"role", "owner"}, {"is_online", true}},
                                             Json{{"user_id", "u-me"}, {"username", "me"}, {"role", "member"}},
                                         })}}));
    open();
    select("g1");
    page->openGroupInfo();
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatGroupInfoSheet>() != nullptr; }));
    ChatGroupInfoSheet *sheet = dialog<ChatGroupInfoSheet>();
    EXPECT_EQ(sheet->groupName(), "Ops");
    EXPECT_EQ(sheet->countText(), "2 members");
    EXPECT_FALSE(sheet->mayManage());
    EXPECT_FALSE(find("chatGroupAdd")) << "a plain member cannot add";
    const auto rows = sheet->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].badge, "Owner");
    EXPECT_EQ(rows[0].subtitle, "online");
    EXPECT_EQ(rows[1].title, "me (You)");
    EXPECT_TRUE(rows[0].menu.isEmpty() && rows[1].menu.isEmpty());

    // Leaving: confirm, DELETE the own membership, close the sheet, drop the conversation.
    gw.on("DELETE", kChatApi + "/chat/conversations/g1/members/u-me", FakeReply::json(200, {}));
    ASSERT_TRUE(click("chatGroupExit"));
    ASSERT_TRUE(waitUntil([this] { return find("confirmOk") != nullptr; }));
    EXPECT_EQ(find<QLabel>("confirmText")->text(), "Leave \"Ops\"? You will no longer receive messages from this group.");
    ASSERT_TRUE(click("confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return !page->state()->selected() && page->state()->conversations().size() == 1; }));
    EXPECT_EQ(page->state()->conversations().size(), 1);
    EXPECT_TRUE(waitUntil([this] { return dialog<ChatGroupInfoSheet>() == nullptr; }));
    EXPECT_TRUE(waitUntil([this] { return find("chatEmptyState") != nullptr; }));
    EXPECT_TRUE(find("chatEmptyState"));

    // A direct conversation opens no sheet.
    select("c2");
    page->openGroupInfo();
    settle(60);
    EXPECT_EQ(dialog<ChatGroupInfoSheet>(), nullptr);
}

TEST_F(ChatViewsTest, AdminAddsAMemberFoundBySearch)
{
    conversations(Json::array({Json{{"id", "g1"}, {"type", "channel"}, {"name", "Ops"}}}));
    const Json before = Json::array({Json{{"user_id", "u-me"}, {"username", "me"}, {"role", "admin"}},
                                     Json{{"user_id", "u2"}, {"username", "Pat"}}});
    gw.on("GET", kChatApi + "/chat/conversations/g1/members", FakeReply::json(200, {{"data", before}}));
    gw.on("GET", kChatApi + "/auth/users",
          FakeReply::json(200, {{"data", {{"users", Json::array({Json{{"id", "u2"}, {"username", "Pat"}},
                                                                 Json{{"id", "u3"}, {"username", "Zawadi"}, {"email", "z@x.io"}}})}}}}));
    open();
    select("g1");
    page->openGroupInfo();
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatGroupInfoSheet>() != nullptr; }));
    ChatGroupInfoSheet *sheet = dialog<ChatGroupInfoSheet>();
    ASSERT_TRUE(sheet->mayManage());
    EXPECT_EQ(sheet->rows()[1].menu, (QStringList{"promote", "remove"}));
    ASSERT_TRUE(click("chatGroupAdd"));
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatAddMemberDialog>() != nullptr; }));
    ChatAddMemberDialog *add = dialog<ChatAddMemberDialog>();
    EXPECT_FALSE(add->addButton()->isEnabled());
    QTest::keyClicks(add->field()->edit(), "a");
    ASSERT_TRUE(waitUntil([add] { return !add->search()->isSearching(); }));
    ASSERT_EQ(add->search()->results().size(), 1) << "members already in the group are not offered";
    // Each result shows its letter avatar beside the name and e-mail.
    ASSERT_EQ(add->resultsList()->count(), 1);
    EXPECT_FALSE(add->resultsList()->item(0)->icon().isNull());
    EXPECT_EQ(add->resultsList()->item(0)->text(), "Zawadi\nz@x.io");
    add->pick(0);
    ASSERT_TRUE(add->addButton()->isEnabled());

    gw.on("POST", kChatApi + "/chat/conversations/g1/members", FakeReply::json(200, {}));
    Json after = before;
    after.push_back(Json{{"user_id", "u3"}, {"username", "Zawadi"}});
    gw.on("GET", kChatApi + "/chat/conversations/g1/members", FakeReply::json(200, {{"data", after}}));
    add->addButton()->click();
    ASSERT_TRUE(waitUntil([sheet] { return sheet->members().size() == 3; }));
    EXPECT_EQ(json::textList(json::list(gw.requests("POST", kChatApi + "/chat/conversations/g1/members").first().json(), "user_ids")),
              QStringList{"u3"});

    // A refused role change changes nothing.
    gw.on("PATCH", kChatApi + "/chat/conversations/g1/members/u2/role", FakeReply::json(403, {}));
    runTask(sheet->promoteMember("u2", "admin"));
    EXPECT_EQ(sheet->members().size(), 3);
    EXPECT_EQ(json::text(gw.requests("PATCH", kChatApi + "/chat/conversations/g1/members/u2/role").first().json(), "role"), "admin");
}

} // namespace vando::chat::viewstest
