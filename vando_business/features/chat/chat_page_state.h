#pragma once

#include "vando_business/features/chat/chat_records.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace vando {
class ApiClient;
}

namespace vando::chat {

class ChatApi;
class ChatLiveConnection;

// What the "/chat" route hands the page.
struct ChatPageConfig {
    std::optional<QString> conversationId; // query "conversation_id"
    bool reply = false;                    // query "reply" == "true"
    std::optional<QString> initialText;    // the navigation's extra text

    bool operator==(const ChatPageConfig &) const = default;
};

// A text message the user sent that the server has not echoed back yet. It stays visible (and
// is sent again when the connection returns, unless the server turns out to have stored it) until
// its echo arrives or the user removes it.
struct ChatPendingMessage {
    enum class State { Waiting, Sent };

    // Unique per message; it goes with the message as "client_message_id" and the server sends it
    // back in the echo and the stored message. A server that ignores it still takes the message.
    QString localId;
    QString conversationId;
    QString content;
    QString replyToId;
    State state = State::Waiting; // Waiting: not written yet; Sent: written, no echo yet

    bool operator==(const ChatPendingMessage &) const = default;
};

// One file the user chose to send.
struct ChatPickedFile {
    QString name;
    QByteArray bytes;
};

// The chat page's state: the conversation list, the open conversation and its messages, the
// pending reply and edit, the typing users, the connection flag, and every operation that changes
// them. The views read its fields and call its operations; they learn of changes through its
// signals. Every result that arrives after dispose() is dropped.
class ChatPageState : public QObject {
    Q_OBJECT
public:
    explicit ChatPageState(ChatPageConfig config, QObject *parent = nullptr);
    ChatPageState(ChatPageConfig config, ApiClient &api, QObject *parent = nullptr);
    ~ChatPageState() override;

    // ---- fields (read by the views)
    const ChatPageConfig &config() const { return m_config; }
    const QString &inputText() const { return m_input; }
    bool wsConnected() const { return m_wsConnected; }
    const QList<Json> &conversations() const { return m_conversations; }
    const QList<ChatMessage> &messages() const { return m_messages; }
    // The open conversation (a copy of its list entry, or a local object), absent when none.
    const std::optional<Json> &selected() const { return m_selected; }
    QString selectedId() const;
    const QString &myUsername() const { return m_myUsername; }
    const QString &myUserId() const { return m_myUserId; }
    bool loadingConversations() const { return m_loadingConversations; }
    // Why the last load of the conversation list failed (the connection sentence, or the server's
    // message for a refused list); absent once a load succeeded.
    const std::optional<QString> &conversationsError() const { return m_conversationsError; }
    bool loadingMessages() const { return m_loadingMessages; }
    bool uploading() const { return m_uploading; }
    // user id -> name of the users typing now
    const QMap<QString, QString> &typingUsers() const { return m_typingUsers; }
    // Their names in the order in which they started typing.
    QStringList typingNames() const;
    bool isTyping() const { return m_isTyping; }
    const QString &convFilter() const { return m_convFilter; }
    const std::optional<ChatMessage> &editing() const { return m_editing; }
    const std::optional<ChatMessage> &replyTo() const { return m_replyTo; }
    // Messages not yet echoed by the server, oldest first; pendingFor() those of one conversation,
    // pendingElsewhere() those of every conversation but the open one.
    const QList<ChatPendingMessage> &pendingMessages() const { return m_pending; }
    QList<ChatPendingMessage> pendingFor(const QString &conversationId) const;
    QList<ChatPendingMessage> pendingElsewhere() const;
    // The first message of the open conversation with that id.
    std::optional<ChatMessage> messageById(const QString &id) const;
    bool isOpen() const { return !m_disposed; }
    bool isMine(const ChatMessage &message) const;

    ChatApi &api() { return *m_api; }
    ChatLiveConnection *live() const { return m_live; }

    // ---- lifecycle
    // Puts initialText into the input and starts init() (not waited for).
    void start();
    // The route changed while the page is shown.
    void updateConfig(ChatPageConfig config);
    // Stops timers, closes the connection; every later result is dropped.
    void dispose();
    // The widget whose snack-bar host shows the notices (none: notices are only signalled).
    void setNoticeView(QWidget *view);

    // ---- operations
    QCoro::Task<> init();
    // False when the list could not be loaded (conversationsError says why). The first list that
    // loads goes on where the start stopped: the conversation the route named, then the live
    // connection.
    QCoro::Task<bool> loadConversations();
    // Retry after a failed load; nothing while a load runs.
    QCoro::Task<> retryConversations();
    QCoro::Task<> openRequestedConversation();
    QCoro::Task<> selectConversation(Json conversation);
    void scrollToBottom(bool jump = false);
    QCoro::Task<> sendOrEdit();
    QCoro::Task<> pickAndSendFile();
    // The upload steps after the chooser (pickAndSendFile ends here).
    QCoro::Task<> sendFile(ChatPickedFile file);
    void onTypingChanged(const QString &text);
    QCoro::Task<> replyPrivately(ChatMessage message);
    void messageNotice(const QString &text);
    void showNewConvDialog(); // asks the views (newConversationRequested)

    // The input's text as the user typed it (the view calls this on every change, then
    // onTypingChanged); setInputText from the state's side signals inputTextChanged.
    void setInputText(const QString &text);
    void setConvFilter(const QString &filter);
    void setReplyTo(std::optional<ChatMessage> message);
    // Sets the pending edit and puts its content into the input; cancelEdit clears it.
    void startEdit(const ChatMessage &message);
    void cancelEdit();

    // Closes the open conversation (the narrow layout's back arrow); the list shows again.
    void closeConversation();
    // The viewer left a group: it leaves the list, and is closed when it was the open one.
    void leftConversation(const QString &conversationId);

    // A pending message the user gives up; its text is not sent again.
    void removePending(const QString &localId);

    // Message actions. Each changes the list only when the server accepted the request;
    // otherwise the server's message shows as a notice. A transport failure shows "Error: ...".
    QCoro::Task<> addReaction(QString messageId, QString emoji);
    QCoro::Task<> deleteMessage(QString messageId);
    // The conversations a message can be forwarded to (all but the open one); absent after a
    // notice (failure, bad list, nothing else to forward to).
    QCoro::Task<std::optional<QList<Json>>> forwardCandidates();
    // Posts the message to the target and bumps the target; true on success ("Message forwarded.").
    QCoro::Task<bool> forwardMessage(ChatMessage message, Json target);
    // True on success ("Message reported."); false after a notice.
    QCoro::Task<bool> reportMessage(QString messageId, QString reason);
    // The plain-text form of a message used by copy and share.
    static QString messageText(const ChatMessage &message);
    // Copies messageText to the clipboard and shows "Message copied.".
    void copyMessage(const ChatMessage &message);
    // Fetches a message's file through the signed-in client (only an http or https address with a
    // host) and saves it in the user's downloads; the notice names where it went. The file is not
    // opened: it came from another user. Answers where it was saved, or nothing after a notice.
    QCoro::Task<std::optional<QString>> downloadFile(ChatMessage message);

    // ---- live connection
    void connectWS();
    void onWSMessage(const QString &text);
    bool wsSend(const Json &frame);
    void bumpConv(const QString &conversationId, const QString &text);

    // Tests replace the chooser used by pickAndSendFile (absent: cancelled).
    using FileChooser = std::function<QCoro::Task<std::optional<ChatPickedFile>>()>;
    void setFileChooser(FileChooser chooser);
    // Tests replace where downloaded files are written (answers the saved path; throws on failure).
    using FileSaver = std::function<QCoro::Task<QString>(QByteArray bytes, QString fileName)>;
    void setFileSaver(FileSaver saver);
    // Tests shorten the chat's timers (own typing 2 s, others' typing 3 s).
    void setTypingDelays(int ownIdleMs, int othersExpiryMs);

Q_SIGNALS:
    void conversationsChanged();
    void messagesChanged();
    void selectedChanged();
    void loadingChanged();
    void uploadingChanged();
    void typingUsersChanged();
    void connectionChanged(bool connected);
    void replyChanged();
    void editingChanged();
    void pendingChanged();
    void convFilterChanged();
    // The state replaced the input's text (edit, send, route); the view shows it.
    void inputTextChanged(const QString &text);
    // A notice replacing the one on show.
    void noticeShown(const QString &text);
    // A snack bar shown on top of the current one (upload results).
    void snackShown(const QString &text);
    void focusInputRequested();
    void scrollToBottomRequested(bool jump);
    void newConversationRequested();

private:
    void applyFrame(const QString &type, const QString &conversationId, const Json &data);
    QCoro::Task<> continueStart();
    void flushPending();
    // After a reconnect: messages written before the drop whose echo never came are looked up on
    // the server; only those it did not store are sent again.
    QCoro::Task<> reconcileAndFlush();
    void matchEcho(const ChatMessage &message, const QString &conversationId);
    // Drops the pending messages the server shows stored (by client id); true when any went.
    bool dropStoredPending(const QString &conversationId, const QList<ChatMessage> &stored);
    // The loaded messages of the open conversation, keeping live messages that came meanwhile.
    void adoptMessages(QList<ChatMessage> loaded);
    void setUploading(bool uploading);
    void showSnack(const QString &text);
    void noticeError(const QString &text);
    void onLiveConnected(bool connected);

    ChatPageConfig m_config;
    std::unique_ptr<ChatApi> m_api;
    ChatLiveConnection *m_live = nullptr;
    QPointer<QWidget> m_noticeView;
    QString m_input;
    bool m_wsConnected = false;
    QList<Json> m_conversations;
    QList<ChatMessage> m_messages;
    std::optional<Json> m_selected;
    QString m_myUsername;
    QString m_myUserId;
    bool m_loadingConversations = true;
    std::optional<QString> m_conversationsError;
    bool m_started = false;          // a list loaded once: the route's conversation and the connection followed
    bool m_reconciling = false;
    bool m_reconcileAgain = false;
    QSet<QString> m_delivered;       // ids of the messages live frames brought
    bool m_loadingMessages = false;
    bool m_uploading = false;
    QMap<QString, QString> m_typingUsers;
    QStringList m_typingOrder; // user ids, first to start typing first
    QTimer *m_typingTimer = nullptr;
    QString m_typingConversation;
    bool m_isTyping = false;
    QString m_convFilter;
    std::optional<ChatMessage> m_editing;
    std::optional<ChatMessage> m_replyTo;
    QList<ChatPendingMessage> m_pending;
    quint64 m_selectSeq = 0; // the latest selection; older message loads are dropped
    int m_othersTypingMs = 3000;
    FileChooser m_chooser;
    FileSaver m_saver;
    bool m_disposed = false;
};

} // namespace vando::chat
