#include "vando_business/features/chat/chat_views_group.h"

#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_tasks.h"
#include "vando_business/features/chat/chat_views_common.h"
#include "vando_business/features/chat/chat_views_dialogs.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::chat {

namespace {

const QColor kChatExitRed(0xFF4D4F);

QString chatMemberName(const Json &member)
{
    const Json *name = json::find(member, "username");
    if (name && !name->is_null())
        return json::textForm(*name).value_or(QString());
    return json::text(member, "user_id");
}

QCoro::Task<QList<Json>> chatLoadMembers(ChatPageState *state, QString conversationId)
{
    QCoro::Task<ApiResponse> call = state->api().members(conversationId);
    const ApiResponse answer = co_await std::move(call);
    co_return ChatApi::membersFrom(answer);
}

QLabel *chatBadge(const QString &text, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("chatMemberBadge"));
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,0.15); border-radius: 6px; padding: 1px 6px; font-size: 11px; font-weight: 700; }")
                         .arg(color.name())
                         .arg(color.red())
                         .arg(color.green())
                         .arg(color.blue()));
    return l;
}

QString chatRoleBadgeText(const QString &role)
{
    if (role == QLatin1String("owner"))
        return tr3("Owner", "Propriétaire", "Mmiliki");
    if (role == QLatin1String("admin"))
        return tr3("Admin", "Admin", "Msimamizi");
    return {};
}

QString chatMenuLabel(const QString &entry)
{
    if (entry == QLatin1String("promote"))
        return tr3("Make Admin", "Rendre admin", "Fanya Msimamizi");
    if (entry == QLatin1String("demote"))
        return tr3("Remove Admin", "Retirer admin", "Ondoa Msimamizi");
    return tr3("Remove from group", "Retirer du groupe", "Ondoa kutoka kwenye kikundi");
}

} // namespace

QString memberCountText(int n)
{
    return tr3(QString::number(n) + QStringLiteral(" member") + (n == 1 ? QString() : QStringLiteral("s")),
               QString::number(n) + QStringLiteral(" membre") + (n == 1 ? QString() : QStringLiteral("s")),
               QStringLiteral("wanachama ") + QString::number(n));
}

bool canManageGroup(const QList<Json> &members, const QString &myUserId)
{
    for (const Json &m : members) {
        if (json::text(m, "user_id") == myUserId) {
            const QString role = memberRole(m);
            return role == QLatin1String("owner") || role == QLatin1String("admin");
        }
    }
    return false;
}

QStringList memberMenuEntries(const Json &member, const QString &myUserId, bool mayManage)
{
    const QString role = memberRole(member);
    if (!mayManage || json::text(member, "user_id") == myUserId || role == QLatin1String("owner"))
        return {};
    return {role == QLatin1String("admin") ? QStringLiteral("demote") : QStringLiteral("promote"), QStringLiteral("remove")};
}

// ---------------------------------------------------------------------------------------------

ChatGroupInfoSheet::ChatGroupInfoSheet(ChatPageState *state, Json conversation, QList<Json> members, QWidget *parent)
    : VandoBottomDialog(parent)
    , m_state(state)
    , m_conversation(std::move(conversation))
    , m_members(std::move(members))
{
    setObjectName(QStringLiteral("chatGroupInfo"));
    setMaxWidth(560);
    m_conversationId = conversationId(m_conversation);
    const QString name = json::text(m_conversation, "name");
    m_name = name.isEmpty() ? tr3("Group", "Groupe", "Kundi") : name;
    m_mayManage = canManageGroup(m_members, state->myUserId());
    setDraggableHeight(0.7, 0.4, 0.95);

    auto *col = contentLayout();

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    QPixmap px(48, 48);
    px.fill(Qt::transparent);
    {
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x455A64));
        p.drawEllipse(0, 0, 48, 48);
        VandoIcons::paint(&p, QRectF(0, 0, 48, 48), QStringLiteral("group"), Qt::white, 26);
    }
    icon->setPixmap(px);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(m_name, this);
    title->setObjectName(QStringLiteral("chatGroupInfoName"));
    title->setFont(VandoFonts::font(18, 700));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("chatGroupInfoCount"));
    titles->addWidget(title);
    titles->addWidget(m_count);
    head->addWidget(icon);
    head->addLayout(titles, 1);
    col->addLayout(head);

    auto *bar = new QHBoxLayout;
    m_barCount = new QLabel(this);
    m_barCount->setFont(VandoFonts::font(13, 600));
    m_add = new QPushButton(VandoIcons::icon(QStringLiteral("person_add"), QColor(0x5F63F2), 20), tr3("Add", "Ajouter", "Ongeza"), this);
    m_add->setObjectName(QStringLiteral("chatGroupAdd"));
    m_add->setFlat(true);
    m_add->setVisible(m_mayManage);
    bar->addWidget(m_barCount, 1);
    bar->addWidget(m_add);
    col->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_list);
    col->addWidget(scroll, 1);

    auto *exit = new QPushButton(VandoIcons::icon(QStringLiteral("exit_to_app"), kChatExitRed, 22),
                                 tr3("Exit Group", "Quitter le groupe", "Toka Kikundi"), this);
    exit->setObjectName(QStringLiteral("chatGroupExit"));
    exit->setFlat(true);
    exit->setStyleSheet(QStringLiteral("QPushButton { color: #FF4D4F; text-align: left; padding: 10px; }"));
    col->addWidget(exit);

    connect(m_add, &QPushButton::clicked, this, [this] { chatDetached(addMember()); });
    connect(exit, &QPushButton::clicked, this, [this] { chatDetached(exitGroup()); });
    render();
}

QString ChatGroupInfoSheet::countText() const
{
    return memberCountText(int(m_members.size()));
}

QList<ChatGroupInfoSheet::Row> ChatGroupInfoSheet::rows() const
{
    QList<Row> out;
    const QString me = m_state ? m_state->myUserId() : QString();
    for (const Json &m : m_members) {
        Row r;
        r.userId = json::text(m, "user_id");
        r.title = chatMemberName(m) + (r.userId == me ? tr3(" (You)", " (Vous)", " (Wewe)") : QString());
        r.badge = chatRoleBadgeText(memberRole(m));
        r.subtitle = json::boolean(m, "is_online").value_or(false) ? tr3("online", "en ligne", "mtandaoni") : QString();
        r.menu = memberMenuEntries(m, me, m_mayManage);
        out.append(r);
    }
    return out;
}

QWidget *ChatGroupInfoSheet::buildRow(const Json &member)
{
    const QString me = m_state ? m_state->myUserId() : QString();
    const QString userId = json::text(member, "user_id");
    const QString name = chatMemberName(member);
    const bool own = userId == me;
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("chatMemberRow_") + userId);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(4, 4, 4, 4);
    auto *avatar = new QLabel(row);
    QPixmap px(40, 40);
    px.fill(Qt::transparent);
    {
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(senderColor(name));
        p.drawEllipse(0, 0, 40, 40);
        p.setPen(Qt::white);
        p.setFont(VandoFonts::font(16, 700));
        p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    }
    avatar->setPixmap(px);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(name + (own ? tr3(" (You)", " (Vous)", " (Wewe)") : QString()), row);
    title->setTextFormat(Qt::PlainText);
    title->setFont(VandoFonts::font(14, own ? 700 : 500));
    titleRow->addWidget(title);
    const QString role = memberRole(member);
    // A badge keeps its own small height beside the name.
    if (role == QLatin1String("owner"))
        titleRow->addWidget(chatBadge(chatRoleBadgeText(role), QColor(0x6200EA), row), 0, Qt::AlignVCenter);
    else if (role == QLatin1String("admin"))
        titleRow->addWidget(chatBadge(chatRoleBadgeText(role), QColor(0x2FC6F6), row), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    if (json::boolean(member, "is_online").value_or(false)) {
        auto *online = new QLabel(tr3("online", "en ligne", "mtandaoni"), row);
        online->setStyleSheet(QStringLiteral("color: #2E7D32; font-size: 12px;"));
        texts->addWidget(online);
    }
    lay->addWidget(avatar);
    lay->addLayout(texts, 1);
    const QStringList entries = memberMenuEntries(member, me, m_mayManage);
    if (!entries.isEmpty()) {
        auto *more = new QToolButton(row);
        more->setObjectName(QStringLiteral("chatMemberMenu_") + userId);
        more->setAutoRaise(true);
        more->setIcon(VandoIcons::icon(QStringLiteral("more_vert"), QColor(0x667781), 20));
        more->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(more);
        for (const QString &entry : entries) {
            QAction *a = menu->addAction(chatMenuLabel(entry));
            a->setObjectName(QStringLiteral("chatMember_") + entry);
            if (entry == QLatin1String("remove"))
                a->setIcon(VandoIcons::icon(QStringLiteral("remove_circle_outline"), kChatExitRed, 18));
            connect(a, &QAction::triggered, this, [this, entry, userId] {
                if (entry == QLatin1String("promote"))
                    chatDetached(promoteMember(userId, QStringLiteral("admin")));
                else if (entry == QLatin1String("demote"))
                    chatDetached(promoteMember(userId, QStringLiteral("member")));
                else
                    chatDetached(removeMember(userId));
            });
        }
        more->setMenu(menu);
        lay->addWidget(more);
    }
    return row;
}

void ChatGroupInfoSheet::render()
{
    m_count->setText(countText());
    m_barCount->setText(countText());
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const Json &m : m_members)
        m_listLayout->addWidget(buildRow(m));
    m_listLayout->addStretch(1);
}

QCoro::Task<> ChatGroupInfoSheet::refresh()
{
    QPointer<ChatGroupInfoSheet> self(this);
    if (!m_state)
        co_return;
    QCoro::Task<QList<Json>> load = chatLoadMembers(m_state, m_conversationId);
    const QList<Json> members = co_await std::move(load);
    if (!self)
        co_return;
    m_members = members;
    render();
}

QCoro::Task<> ChatGroupInfoSheet::promoteMember(QString userId, QString role)
{
    QPointer<ChatGroupInfoSheet> self(this);
    if (!m_state)
        co_return;
    QCoro::Task<ApiResponse> call = m_state->api().setMemberRole(m_conversationId, userId, role);
    const ApiResponse answer = co_await std::move(call);
    if (!self || !answer.isSuccess())
        co_return;
    QCoro::Task<> reload = refresh();
    co_await std::move(reload);
}

QCoro::Task<> ChatGroupInfoSheet::removeMember(QString userId)
{
    QPointer<ChatGroupInfoSheet> self(this);
    if (!m_state)
        co_return;
    QCoro::Task<ApiResponse> call = m_state->api().removeMember(m_conversationId, userId);
    const ApiResponse answer = co_await std::move(call);
    if (!self || !answer.isSuccess())
        co_return;
    QCoro::Task<> reload = refresh();
    co_await std::move(reload);
}

QCoro::Task<> ChatGroupInfoSheet::addMember()
{
    QPointer<ChatGroupInfoSheet> self(this);
    if (!m_state)
        co_return;
    auto *search = new ChatUserSearch(chatDirectorySearch(m_state), nullptr);
    QStringList memberIds;
    for (const Json &m : m_members)
        memberIds.append(json::text(m, "user_id"));
    search->setExcluded([memberIds](const QString &id) { return memberIds.contains(id); });
    auto *dialog = new ChatAddMemberDialog(search, this);
    QPointer<QDialog> guard(dialog);
    dialog->open();
    QDialog *asDialog = dialog;
    const int result = co_await qCoro(asDialog, &QDialog::finished);
    std::optional<ChatUserEntry> picked;
    if (guard) {
        picked = dialog->picked();
        guard->deleteLater();
    }
    if (!self || !m_state || result != QDialog::Accepted || !picked)
        co_return;
    QCoro::Task<ApiResponse> call = m_state->api().addMembers(m_conversationId, QStringList{picked->id});
    const ApiResponse answer = co_await std::move(call);
    if (!self || !answer.isSuccess())
        co_return;
    QCoro::Task<> reload = refresh();
    co_await std::move(reload);
}

QCoro::Task<> ChatGroupInfoSheet::exitGroup()
{
    QPointer<ChatGroupInfoSheet> self(this);
    QPointer<ChatPageState> state = m_state;
    if (!state)
        co_return;
    const QString question = tr3(QStringLiteral("Leave \"") + m_name + QStringLiteral("\"? You will no longer receive messages from this group."),
                                 QStringLiteral("Quitter « ") + m_name + QStringLiteral(" » ? Vous ne recevrez plus de messages de ce groupe."),
                                 QStringLiteral("Ondoka \"") + m_name + QStringLiteral("\"? Hutapokea tena ujumbe kutoka kikundi hiki."));
    QCoro::Task<bool> ask = askConfirmation(this, tr3("Exit Group", "Quitter le groupe", "Toka Kikundi"), question, cancelText(),
                                            tr3("Exit", "Quitter", "Toka"), true, false, kChatExitRed);
    const bool yes = co_await std::move(ask);
    if (!yes || !state)
        co_return;
    const QString id = m_conversationId;
    QCoro::Task<ApiResponse> call = state->api().removeMember(id, state->myUserId());
    const ApiResponse answer = co_await std::move(call);
    if (!answer.isSuccess() || !state)
        co_return;
    if (self) {
        m_left = true;
        accept();
    }
    state->leftConversation(id);
}

// ---------------------------------------------------------------------------------------------

ChatAddMemberDialog::ChatAddMemberDialog(ChatUserSearch *search, QWidget *parent)
    : ChatPickUserDialog(search,
                         Look{.names = QStringLiteral("chatAddMember"),
                              .title = tr3("Add Member", "Ajouter un membre", "Ongeza Mwanachama"),
                              .confirmText = tr3("Add", "Ajouter", "Ongeza"),
                              .confirmName = QStringLiteral("Add"),
                              .resultsHeight = 200,
                              .denseResults = true,
                              .saysNoUsers = false},
                         parent)
{
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<> showGroupInfo(QWidget *page, ChatPageState *state, Json conversation)
{
    if (!isGroupConversation(conversation))
        co_return;
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    // A transport failure here means the sheet does not open.
    QCoro::Task<QList<Json>> load = chatLoadMembers(state, conversationId(conversation));
    const QList<Json> members = co_await std::move(load);
    if (!guard || !st || !st->isOpen())
        co_return;
    auto *sheet = new ChatGroupInfoSheet(state, conversation, members, page);
    QPointer<QDialog> sheetGuard(sheet);
    sheet->open();
    QDialog *asDialog = sheet;
    co_await qCoro(asDialog, &QDialog::finished);
    if (sheetGuard)
        sheetGuard->deleteLater();
}

} // namespace vando::chat
