#pragma once

#include "vando_business/features/chat/chat_records.h"
#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/popup_dialog.h"

#include <QDialog>
#include <QRect>
#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vando::chat {

class ChatPageState;

// The message a menu was opened for, and what decides its entries.
struct MessageActionContext {
    ChatMessage message;
    bool own = false;
    bool group = false;
    QRect anchor; // the row in window coordinates (the share sheet's anchor)
};

// The entries of a message's menu, in order: Copy, Share, Forward, React, Reply, then Reply
// privately (other people's messages in a group), Edit and Delete (own messages), Report (other
// people's messages).
enum class MessageAction { Copy, Share, Forward, React, Reply, ReplyPrivately, Edit, Delete, Report };
QList<MessageAction> messageActionsFor(bool own, bool group);
QString messageActionLabel(MessageAction action);

// The actions menu: a sheet from the bottom of the window. It closes with the chosen entry.
class ChatActionsSheet : public VandoBottomDialog {
    Q_OBJECT
public:
    ChatActionsSheet(const QList<MessageAction> &actions, QWidget *parent);
    std::optional<MessageAction> chosen() const { return m_chosen; }
    // Tests: the entry's button.
    QPushButton *button(MessageAction action) const;

private:
    std::optional<MessageAction> m_chosen;
    QList<QPair<MessageAction, QPushButton *>> m_buttons;
};

// "Forward": the other conversations, filtered by name as the user types; a tap on one closes
// the dialog with it, a click outside it closes it with none.
class ChatForwardDialog : public VandoPopupDialog {
    Q_OBJECT
public:
    ChatForwardDialog(QList<Json> candidates, QWidget *parent);
    std::optional<Json> choice() const { return m_choice; }
    // The names listed now, in order.
    QStringList shownNames() const;
    void setFilter(const QString &text);
    void choose(int shownRow);

private:
    void refresh();

    QList<Json> m_candidates;
    QList<int> m_shown;
    QString m_filter;
    std::optional<Json> m_choice;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_none;
};

// Eight emoji; a tap closes the dialog with one, a click outside it with none.
class ChatReactionPicker : public VandoPopupDialog {
    Q_OBJECT
public:
    explicit ChatReactionPicker(QWidget *parent);
    static QStringList emoji();
    std::optional<QString> chosen() const { return m_chosen; }
    void choose(const QString &emoji);

private:
    std::optional<QString> m_chosen;
};

// "Report": one reason field, required; Submit runs the request and closes only on success. A
// click outside does not close it: the reason typed so far stays.
class ChatReportDialog : public QDialog {
    Q_OBJECT
public:
    // submit answers true when the report was accepted.
    ChatReportDialog(std::function<QCoro::Task<bool>(QString reason)> submit, QWidget *parent);
    QPlainTextEdit *reasonField() const { return m_reason; }
    QString errorText() const;
    bool isSubmitting() const { return m_submitting; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QCoro::Task<> onSubmit();
    void setSubmitting(bool submitting);

    std::function<QCoro::Task<bool>(QString)> m_submit;
    QPlainTextEdit *m_reason;
    QLabel *m_counter;
    QLabel *m_error;
    QPushButton *m_cancel;
    QPushButton *m_send;
    bool m_submitting = false;
};

// Opens the menu of one message and runs the chosen action.
QCoro::Task<> showMessageActions(QWidget *page, ChatPageState *state, MessageActionContext context);
// The reaction picker of a message (also opened from its reaction chip).
QCoro::Task<> reactPicker(QWidget *page, ChatPageState *state, ChatMessage message);
QCoro::Task<> forwardMessage(QWidget *page, ChatPageState *state, ChatMessage message);
QCoro::Task<> reportMessage(QWidget *page, ChatPageState *state, ChatMessage message);
QCoro::Task<> deleteMessage(QWidget *page, ChatPageState *state, ChatMessage message);
// Hands the message's text to the desktop's form of a share sheet: a text file in the Downloads
// folder, whose folder is then opened.
QCoro::Task<> shareMessage(QWidget *page, ChatPageState *state, ChatMessage message, QRect anchor);
// A file of a message, downloaded by the page state; then its folder is opened (the file itself
// is never run).
QCoro::Task<> downloadMessageFile(QWidget *page, ChatPageState *state, ChatMessage message);

// Where links and folders are opened; tests record them instead.
void setChatUrlOpenerForTests(std::function<bool(const QUrl &)> opener);

} // namespace vando::chat
