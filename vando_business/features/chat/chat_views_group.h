#pragma once

#include "vando_business/features/chat/chat_records.h"
#include "vando_business/features/chat/chat_views_dialogs.h"
#include "vando_ui/src/kit/bottom_dialog.h"

#include <QDialog>
#include <QCoro/QCoroTask>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vando::chat {

class ChatPageState;
class ChatUserSearch;
class ChatUserSearchField;

// The member-count line: "n member(s)" / "n membre(s)" / "wanachama n".
QString memberCountText(int count);
// The viewer may manage the group when their own member entry's role is "owner" or "admin".
bool canManageGroup(const QList<Json> &members, const QString &myUserId);
// The entries of a member row's menu: "promote" or "demote", then "remove"; none for the viewer's
// own row, for the owner's, or when the viewer may not manage.
QStringList memberMenuEntries(const Json &member, const QString &myUserId, bool mayManage);

// The group-information sheet: the members, "Add" for owners and admins, the row menus and
// "Exit Group" for everyone.
class ChatGroupInfoSheet : public VandoBottomDialog {
    Q_OBJECT
public:
    ChatGroupInfoSheet(ChatPageState *state, Json conversation, QList<Json> members, QWidget *parent);

    const QList<Json> &members() const { return m_members; }
    bool mayManage() const { return m_mayManage; }
    QString groupName() const { return m_name; }
    QString countText() const;
    // The rows as shown: title (with the own suffix), badge text, online line.
    struct Row {
        QString userId, title, badge, subtitle;
        QStringList menu;
    };
    QList<Row> rows() const;

    // The operations; each reloads the members after a 2xx answer and changes nothing otherwise.
    QCoro::Task<> refresh();
    QCoro::Task<> promoteMember(QString userId, QString role);
    QCoro::Task<> removeMember(QString userId);
    QCoro::Task<> addMember();
    QCoro::Task<> exitGroup();
    // True once the viewer has left through this sheet.
    bool hasLeft() const { return m_left; }

private:
    void render();
    QWidget *buildRow(const Json &member);

    QPointer<ChatPageState> m_state;
    Json m_conversation;
    QString m_conversationId;
    QString m_name;
    QList<Json> m_members;
    bool m_mayManage = false;
    bool m_left = false;
    QLabel *m_count = nullptr;
    QLabel *m_barCount = nullptr;
    QPushButton *m_add = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

// "Add Member": the chat's user search without the current members; Add with the picked user.
class ChatAddMemberDialog : public ChatPickUserDialog {
    Q_OBJECT
public:
    ChatAddMemberDialog(ChatUserSearch *search, QWidget *parent);
    QPushButton *addButton() const { return confirmButton(); }
};

// Opens the sheet for a group or channel conversation; anything else opens nothing.
QCoro::Task<> showGroupInfo(QWidget *page, ChatPageState *state, Json conversation);

} // namespace vando::chat
