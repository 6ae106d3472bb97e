#include "vando_business/features/chat/chat_views_actions.h"

#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_tasks.h"
#include "vando_business/features/chat/chat_views_common.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::chat {

namespace {

const QColor kChatDeleteRed(0xFF4D4F);
constexpr int kChatReasonMax = 2000;

std::function<bool(const QUrl &)> &chatUrlOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

bool chatOpenUrl(const QUrl &url)
{
    if (chatUrlOpener())
        return chatUrlOpener()(url);
    return QDesktopServices::openUrl(url);
}

QString chatErrorPrefix()
{
    return tr3("Error: ", "Erreur : ", "Kosa: ");
}

QString chatActionIcon(MessageAction a)
{
    switch (a) {
    case MessageAction::Copy: return QStringLiteral("content_copy");
    case MessageAction::Share: return QStringLiteral("share");
    case MessageAction::Forward: return QStringLiteral("forward");
    case MessageAction::React: return QStringLiteral("add_reaction");
    case MessageAction::Reply: return QStringLiteral("reply");
    case MessageAction::ReplyPrivately: return QStringLiteral("person");
    case MessageAction::Edit: return QStringLiteral("edit");
    case MessageAction::Delete: return QStringLiteral("delete");
    case MessageAction::Report: return QStringLiteral("outlined_flag");
    }
    return {};
}

QString chatActionName(MessageAction a)
{
    switch (a) {
    case MessageAction::Copy: return QStringLiteral("chatActionCopy");
    case MessageAction::Share: return QStringLiteral("chatActionShare");
    case MessageAction::Forward: return QStringLiteral("chatActionForward");
    case MessageAction::React: return QStringLiteral("chatActionReact");
    case MessageAction::Reply: return QStringLiteral("chatActionReply");
    case MessageAction::ReplyPrivately: return QStringLiteral("chatActionReplyPrivately");
    case MessageAction::Edit: return QStringLiteral("chatActionEdit");
    case MessageAction::Delete: return QStringLiteral("chatActionDelete");
    case MessageAction::Report: return QStringLiteral("chatActionReport");
    }
    return {};
}

} // namespace

void setChatUrlOpenerForTests(std::function<bool(const QUrl &)> opener)
{
    chatUrlOpener() = std::move(opener);
}

QList<MessageAction> messageActionsFor(bool own, bool group)
{
    QList<MessageAction> out{MessageAction::Copy, MessageAction::Share, MessageAction::Forward, MessageAction::React,
                             MessageAction::Reply};
    if (!own && group)
        out.append(MessageAction::ReplyPrivately);
    if (own) {
        out.append(MessageAction::Edit);
        out.append(MessageAction::Delete);
    } else {
        out.append(MessageAction::Report);
    }
    return out;
}

QString messageActionLabel(MessageAction a)
{
    switch (a) {
    case MessageAction::Copy: return tr3("Copy", "Copier", "Nakili");
    case MessageAction::Share: return tr3("Share", "Partager", "Shiriki");
    case MessageAction::Forward: return tr3("Forward", "Transférer", "Sambaza");
    case MessageAction::React: return tr3("React", "Réagir", "Jibu kwa hisia");
    case MessageAction::Reply: return tr3("Reply", "Répondre", "Jibu");
    case MessageAction::ReplyPrivately: return tr3("Reply privately", "Répondre en privé", "Jibu kwa faragha");
    case MessageAction::Edit: return tr3("Edit", "Modifier", "Hariri");
    case MessageAction::Delete: return tr3("Delete", "Supprimer", "Futa");
    case MessageAction::Report: return tr3("Report", "Rapport", "Ripoti");
    }
    return {};
}

// ---------------------------------------------------------------------------------------------

ChatActionsSheet::ChatActionsSheet(const QList<MessageAction> &actions, QWidget *parent)
    : VandoBottomDialog(parent)
{
    setObjectName(QStringLiteral("chatActionsSheet"));
    setMaxWidth(520);
    setClosesOnOutsideClick();
    for (MessageAction a : actions) {
        auto *b = new QPushButton(messageActionLabel(a), this);
        b->setObjectName(chatActionName(a));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        const bool red = a == MessageAction::Delete;
        const QColor color = red ? kChatDeleteRed : palette().color(QPalette::WindowText);
        b->setIcon(VandoIcons::icon(chatActionIcon(a), color, 22));
        b->setIconSize(QSize(22, 22));
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; border: none; font-size: 15px; %1 }"
                                        "QPushButton:hover { background: rgba(0,0,0,0.05); }")
                             .arg(red ? QStringLiteral("color: #FF4D4F;") : QString()));
        contentLayout()->addWidget(b);
        m_buttons.append({a, b});
        connect(b, &QPushButton::clicked, this, [this, a] {
            m_chosen = a;
            accept();
        });
    }
}

QPushButton *ChatActionsSheet::button(MessageAction action) const
{
    for (const auto &[a, b] : m_buttons)
        if (a == action)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

ChatForwardDialog::ChatForwardDialog(QList<Json> candidates, QWidget *parent)
    : VandoPopupDialog(parent)
    , m_candidates(std::move(candidates))
{
    setObjectName(QStringLiteral("chatForwardDialog"));
    setWindowTitle(tr3("Forward", "Transférer", "Sambaza"));
    resize(400, 360);
    auto *col = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setFont(VandoFonts::font(18, 600));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("chatForwardSearch"));
    m_search->setPlaceholderText(tr3("Search or start new chat", "Rechercher ou commencer une discussion",
                                     "Tafuta au anza mazungumzo mapya"));
    m_search->addAction(VandoIcons::icon(QStringLiteral("search"), QColor(0x8696A0), 18), QLineEdit::LeadingPosition);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("chatForwardList"));
    m_none = new QLabel(tr3("No conversations", "Aucune conversation", "Hakuna mazungumzo"), this);
    m_none->setObjectName(QStringLiteral("chatForwardNone"));
    m_none->setAlignment(Qt::AlignCenter);
    auto *cancel = new QPushButton(cancelText(), this);
    cancel->setObjectName(QStringLiteral("chatForwardCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    col->addWidget(title);
    col->addWidget(m_search);
    col->addWidget(m_list, 1);
    col->addWidget(m_none, 1);
    col->addLayout(buttons);
    connect(m_search, &QLineEdit::textChanged, this, &ChatForwardDialog::setFilter);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

void ChatForwardDialog::setFilter(const QString &text)
{
    m_filter = text.toLower();
    refresh();
}

void ChatForwardDialog::refresh()
{
    m_list->clear();
    m_shown.clear();
    for (int i = 0; i < m_candidates.size(); ++i) {
        const QString name = _conversationName(m_candidates.at(i));
        if (!name.toLower().contains(m_filter))
            continue;
        m_shown.append(i);
        m_list->addItem(name);
    }
    m_list->setVisible(!m_shown.isEmpty());
    m_none->setVisible(m_shown.isEmpty());
}

QStringList ChatForwardDialog::shownNames() const
{
    QStringList out;
    for (int i : m_shown)
        out.append(_conversationName(m_candidates.at(i)));
    return out;
}

void ChatForwardDialog::choose(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_shown.size())
        return;
    m_choice = m_candidates.at(m_shown.at(shownRow));
    accept();
}

// ---------------------------------------------------------------------------------------------

QStringList ChatReactionPicker::emoji()
{
    return {QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"), QStringLiteral("😮"),
            QStringLiteral("😢"), QStringLiteral("😡"), QStringLiteral("🎉"), QStringLiteral("🙏")};
}

ChatReactionPicker::ChatReactionPicker(QWidget *parent)
    : VandoPopupDialog(parent)
{
    setObjectName(QStringLiteral("chatReactionPicker"));
    auto *flow = new FlowLayout(this);
    int i = 0;
    for (const QString &e : emoji()) {
        auto *b = new QPushButton(e, this);
        b->setObjectName(QStringLiteral("chatReaction%1").arg(i++));
        b->setFlat(true);
        b->setFixedSize(52, 52);
        b->setStyleSheet(QStringLiteral("QPushButton { font-size: 28px; border: none; } QPushButton:hover { background: rgba(0,0,0,0.06); border-radius: 26px; }"));
        b->setCursor(Qt::PointingHandCursor);
        flow->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, e] { choose(e); });
    }
    // Two rows of four. The height follows the wrapping at this width: a window sized from the
    // layout's one-row hint would cut the second row off.
    const int width = 4 * 60 + 24;
    setFixedSize(width, flow->heightForWidth(width));
}

void ChatReactionPicker::choose(const QString &e)
{
    m_chosen = e;
    accept();
}

// ---------------------------------------------------------------------------------------------

ChatReportDialog::ChatReportDialog(std::function<QCoro::Task<bool>(QString)> submit, QWidget *parent)
    : QDialog(parent)
    , m_submit(std::move(submit))
{
    setObjectName(QStringLiteral("chatReportDialog"));
    const QString title = tr3("Report", "Rapport", "Ripoti");
    setWindowTitle(title);
    setMinimumWidth(380);
    auto *col = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setFont(VandoFonts::font(18, 600));
    const QString label = tr3("Reason (required)", "Motif (requis)", "Sababu (inahitajika)");
    auto *fieldLabel = new QLabel(label, this);
    m_reason = new QPlainTextEdit(this);
    m_reason->setObjectName(QStringLiteral("chatReportReason"));
    const QFontMetrics fm(m_reason->font());
    m_reason->setMinimumHeight(2 * fm.lineSpacing() + 12);
    m_reason->setMaximumHeight(5 * fm.lineSpacing() + 12);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("chatReportCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("chatReportError"));
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    m_error->hide();
    m_cancel = new QPushButton(cancelText(), this);
    m_cancel->setObjectName(QStringLiteral("chatReportCancel"));
    m_send = new QPushButton(tr3("Submit", "Soumettre", "Tuma"), this);
    m_send->setObjectName(QStringLiteral("chatReportSubmit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    col->addWidget(heading);
    col->addWidget(fieldLabel);
    col->addWidget(m_reason);
    col->addWidget(m_error);
    col->addWidget(m_counter);
    col->addLayout(buttons);
    const auto count = [this] {
        QString text = m_reason->toPlainText();
        if (text.size() > kChatReasonMax) {
            // The limit holds for pasted text too; the cursor stays at the end.
            text.truncate(kChatReasonMax);
            m_reason->setPlainText(text);
            m_reason->moveCursor(QTextCursor::End);
        }
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kChatReasonMax));
    };
    connect(m_reason, &QPlainTextEdit::textChanged, this, count);
    count();
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, [this] { chatDetached(onSubmit()); });
}

QString ChatReportDialog::errorText() const
{
    return m_error->isVisible() || !m_error->isHidden() ? m_error->text() : QString();
}

void ChatReportDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_reason->setEnabled(!submitting);
    m_cancel->setEnabled(!submitting);
    m_send->setEnabled(!submitting);
}

void ChatReportDialog::keyPressEvent(QKeyEvent *event)
{
    if (m_submitting && event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void ChatReportDialog::reject()
{
    if (m_submitting)
        return;
    QDialog::reject();
}

QCoro::Task<> ChatReportDialog::onSubmit()
{
    if (m_submitting)
        co_return;
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.isEmpty()) {
        m_error->setText(tr3("Reason (required)", "Motif (requis)", "Sababu (inahitajika)"));
        m_error->show();
        co_return;
    }
    m_error->hide();
    QPointer<ChatReportDialog> self(this);
    setSubmitting(true);
    bool ok = false;
    try {
        QCoro::Task<bool> submit = m_submit(reason);
        ok = co_await std::move(submit);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    setSubmitting(false);
    if (ok)
        accept();
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<> showMessageActions(QWidget *page, ChatPageState *state, MessageActionContext context)
{
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    auto *sheet = new ChatActionsSheet(messageActionsFor(context.own, context.group), page);
    co_await chatAwaitDialog(sheet);
    const std::optional<MessageAction> chosen = sheet->chosen();
    if (!guard || !st || !chosen)
        co_return;
    const ChatMessage message = context.message;
    switch (*chosen) {
    case MessageAction::Copy:
        st->copyMessage(message);
        break;
    case MessageAction::Share: {
        QCoro::Task<> share = shareMessage(page, state, message, context.anchor);
        co_await std::move(share);
        break;
    }
    case MessageAction::Forward: {
        QCoro::Task<> forward = forwardMessage(page, state, message);
        co_await std::move(forward);
        break;
    }
    case MessageAction::React: {
        QCoro::Task<> react = reactPicker(page, state, message);
        co_await std::move(react);
        break;
    }
    case MessageAction::Reply:
        st->setReplyTo(message);
        break;
    case MessageAction::ReplyPrivately: {
        QCoro::Task<> reply = st->replyPrivately(message);
        co_await std::move(reply);
        break;
    }
    case MessageAction::Edit:
        st->startEdit(message);
        break;
    case MessageAction::Delete: {
        QCoro::Task<> remove = deleteMessage(page, state, message);
        co_await std::move(remove);
        break;
    }
    case MessageAction::Report: {
        QCoro::Task<> report = reportMessage(page, state, message);
        co_await std::move(report);
        break;
    }
    }
}

QCoro::Task<> reactPicker(QWidget *page, ChatPageState *state, ChatMessage message)
{
    QPointer<ChatPageState> st(state);
    auto *picker = new ChatReactionPicker(page);
    co_await chatAwaitDialog(picker);
    const std::optional<QString> chosen = picker->chosen();
    if (!st || !chosen)
        co_return;
    QCoro::Task<> react = st->addReaction(message.id, *chosen);
    co_await std::move(react);
}

QCoro::Task<> forwardMessage(QWidget *page, ChatPageState *state, ChatMessage message)
{
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    QCoro::Task<std::optional<QList<Json>>> load = state->forwardCandidates();
    const std::optional<QList<Json>> candidates = co_await std::move(load);
    if (!guard || !st || !candidates)
        co_return;
    auto *dialog = new ChatForwardDialog(*candidates, page);
    co_await chatAwaitDialog(dialog);
    const std::optional<Json> target = dialog->choice();
    if (!guard || !st || !target)
        co_return;
    QCoro::Task<bool> forward = st->forwardMessage(message, *target);
    co_await std::move(forward);
}

QCoro::Task<> reportMessage(QWidget *page, ChatPageState *state, ChatMessage message)
{
    if (state->isMine(message))
        co_return;
    QPointer<ChatPageState> st(state);
    const QString id = message.id;
    auto *dialog = new ChatReportDialog(
        [st, id](QString reason) -> QCoro::Task<bool> {
            if (!st)
                co_return false;
            QCoro::Task<bool> report = st->reportMessage(id, reason);
            const bool ok = co_await std::move(report);
            co_return ok;
        },
        page);
    co_await chatAwaitDialog(dialog);
}

QCoro::Task<> deleteMessage(QWidget *page, ChatPageState *state, ChatMessage message)
{
    QPointer<ChatPageState> st(state);
    QCoro::Task<bool> ask = askConfirmation(page, tr3("Delete message", "Supprimer le message", "Futa ujumbe"),
                                            tr3("Remove this message for everyone?", "Supprimer ce message pour tous ?",
                                                "Ondoa ujumbe huu kwa kila mtu?"),
                                            cancelText(), tr3("Delete", "Supprimer", "Futa"), true,
                                            /*closeOnOutsideClick=*/true, kChatDeleteRed);
    const bool yes = co_await std::move(ask);
    if (!yes || !st)
        co_return;
    QCoro::Task<> remove = st->deleteMessage(message.id);
    co_await std::move(remove);
}

QCoro::Task<> shareMessage(QWidget *page, ChatPageState *state, ChatMessage message, QRect anchor)
{
    Q_UNUSED(anchor) // the desktop has no anchored share sheet
    QPointer<QWidget> guard(page);
    QPointer<ChatPageState> st(state);
    const QString text = ChatPageState::messageText(message);
    QString failure;
    QString path;
    try {
        const QString name = QStringLiteral("chat-message-%1.txt").arg(plainFileName(message.id));
        QCoro::Task<QString> save = saveOrShareBytes(text.toUtf8(), name);
        path = co_await std::move(save);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!guard || !st)
        co_return;
    if (!failure.isEmpty()) {
        st->messageNotice(chatErrorPrefix() + failure);
        co_return;
    }
    chatOpenUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QCoro::Task<> downloadMessageFile(QWidget *page, ChatPageState *state, ChatMessage message)
{
    QPointer<QWidget> guard(page);
    QCoro::Task<std::optional<QString>> download = state->downloadFile(std::move(message));
    const std::optional<QString> path = co_await std::move(download);
    if (!guard || !path)
        co_return;
    // The folder, not the file: a downloaded file is never run by the system's handler.
    chatOpenUrl(QUrl::fromLocalFile(QFileInfo(*path).absolutePath()));
}

} // namespace vando::chat
