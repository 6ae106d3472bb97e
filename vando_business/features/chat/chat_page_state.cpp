#include "vando_business/features/chat/chat_page_state.h"

#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_live_connection.h"
#include "vando_business/features/chat/chat_tasks.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/state_error.h"
#include "vando_core/src/json/json_count.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <cmath>

namespace vando::chat {

namespace {
namespace chatstate_texts {
const Tr3 kMissing{QStringLiteral("This conversation is no longer available."),
                   QStringLiteral("Cette conversation n'est plus disponible."),
                   QStringLiteral("Mazungumzo haya hayapatikani tena.")};
const Tr3 kSomethingWrong{QStringLiteral("Something went wrong. Please try again."),
                          QString::fromUtf8("Une erreur s’est produite. Veuillez réessayer."),
                          QStringLiteral("Kuna hitilafu. Tafadhali jaribu tena.")};
const Tr3 kErrorPrefix{QStringLiteral("Error: "), QStringLiteral("Erreur : "), QStringLiteral("Kosa: ")};
const Tr3 kUploadFailed{QStringLiteral("Upload failed"), QString::fromUtf8("Échec du téléversement"),
                        QStringLiteral("Upakiaji umeshindikana")};
const Tr3 kUploadError{QStringLiteral("Upload error: "), QString::fromUtf8("Erreur de téléversement : "),
                       QStringLiteral("Hitilafu ya kupakia: ")};
const Tr3 kStartAnother{QStringLiteral("Start another conversation before forwarding a message."),
                        QString::fromUtf8("Commencez une autre conversation avant de transférer un message."),
                        QStringLiteral("Anzisha mazungumzo mengine kabla ya kusambaza ujumbe.")};
const Tr3 kForwarded{QStringLiteral("Message forwarded."), QString::fromUtf8("Message transféré."),
                     QStringLiteral("Ujumbe umesambazwa.")};
const Tr3 kCopied{QStringLiteral("Message copied."), QString::fromUtf8("Message copié."),
                  QStringLiteral("Ujumbe umenakiliwa.")};
const Tr3 kReported{QStringLiteral("Message reported."), QString::fromUtf8("Message signalé."),
                    QStringLiteral("Ujumbe umeripotiwa.")};
const Tr3 kBadLink{QStringLiteral("This file link cannot be opened."),
                   QString::fromUtf8("Ce lien de fichier ne peut pas être ouvert."),
                   QStringLiteral("Kiungo hiki cha faili hakiwezi kufunguliwa.")};
const Tr3 kDownloadFailed{QStringLiteral("Download failed"), QString::fromUtf8("Échec du téléchargement"),
                          QStringLiteral("Upakuaji umeshindikana")};
const Tr3 kFileSaved{QStringLiteral("File saved: "), QString::fromUtf8("Fichier enregistré : "),
                     QStringLiteral("Faili limehifadhiwa: ")};
const Tr3 kBadUpload{QStringLiteral("The server's answer did not describe the file."),
                     QString::fromUtf8("La réponse du serveur ne décrit pas le fichier."),
                     QStringLiteral("Jibu la seva halikueleza faili.")};
} // namespace chatstate_texts

QString chatStateErrorText(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const ConnectionFailure *>(&error))
        return failure->message();
    return QString::fromUtf8(error.what());
}

QCoro::Task<> chatStateDetachedCall(QCoro::Task<ApiResponse> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

QCoro::Task<std::optional<ChatPickedFile>> chatStateSystemChooser(QPointer<QWidget> parent)
{
    FilePickRequest request;
    const std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(parent.data(), request);
    if (!picked || picked->isEmpty())
        co_return std::nullopt;
    const PickedFile &file = picked->first();
    const std::optional<QByteArray> bytes = file.content();
    if (!bytes)
        co_return std::nullopt;
    co_return ChatPickedFile{file.name, *bytes};
}

QString chatStateNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}
} // namespace

ChatPageState::ChatPageState(ChatPageConfig config, QObject *parent)
    : ChatPageState(std::move(config), ApiClient::instance(), parent)
{
}

ChatPageState::ChatPageState(ChatPageConfig config, ApiClient &api, QObject *parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_api(std::make_unique<ChatApi>(api)),
      m_live(new ChatLiveConnection(this)),
      m_typingTimer(new QTimer(this))
{
    m_typingTimer->setSingleShot(true);
    m_typingTimer->setInterval(2000);
    connect(m_typingTimer, &QTimer::timeout, this, [this] {
        if (!m_isTyping || m_disposed)
            return;
        m_isTyping = false;
        wsSend(ChatLiveConnection::envelope(QStringLiteral("stop_typing"), m_typingConversation));
    });
    connect(m_live, &ChatLiveConnection::textReceived, this, &ChatPageState::onWSMessage);
    connect(m_live, &ChatLiveConnection::connectedChanged, this, &ChatPageState::onLiveConnected);
}

ChatPageState::~ChatPageState()
{
    dispose();
}

QString ChatPageState::selectedId() const
{
    return m_selected ? conversationId(*m_selected) : QString();
}

QList<ChatPendingMessage> ChatPageState::pendingFor(const QString &id) const
{
    QList<ChatPendingMessage> out;
    for (const ChatPendingMessage &p : m_pending)
        if (p.conversationId == id)
            out.append(p);
    return out;
}

QList<ChatPendingMessage> ChatPageState::pendingElsewhere() const
{
    const QString open = m_selected ? selectedId() : QString();
    QList<ChatPendingMessage> out;
    for (const ChatPendingMessage &p : m_pending)
        if (!m_selected || p.conversationId != open)
            out.append(p);
    return out;
}

QStringList ChatPageState::typingNames() const
{
    QStringList names;
    for (const QString &userId : m_typingOrder)
        names.append(m_typingUsers.value(userId));
    return names;
}

std::optional<ChatMessage> ChatPageState::messageById(const QString &id) const
{
    for (const ChatMessage &m : m_messages)
        if (m.id == id)
            return m;
    return std::nullopt;
}

bool ChatPageState::isMine(const ChatMessage &message) const
{
    return isOwnMessage(message, m_myUserId, m_myUsername);
}

void ChatPageState::start()
{
    m_input = m_config.initialText.value_or(QString());
    Q_EMIT inputTextChanged(m_input);
    chatDetached(init());
}

void ChatPageState::updateConfig(ChatPageConfig config)
{
    const ChatPageConfig old = m_config;
    m_config = std::move(config);
    if (m_config.conversationId != old.conversationId || m_config.reply != old.reply)
        chatDetached(openRequestedConversation());
    if (m_config.initialText != old.initialText && m_config.initialText) {
        m_input = *m_config.initialText;
        Q_EMIT inputTextChanged(m_input);
    }
}

void ChatPageState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_typingTimer->stop();
    m_live->close();
}

void ChatPageState::setNoticeView(QWidget *view)
{
    m_noticeView = view;
}

QCoro::Task<> ChatPageState::init()
{
    QPointer<ChatPageState> self(this);
    std::optional<Json> profile;
    try {
        profile = co_await TokenStorage::getUserProfile();
    } catch (...) {
    }
    if (!self || m_disposed)
        co_return;
    if (profile) {
        m_myUsername = json::text(*profile, "username");
        m_myUserId = json::text(*profile, "id");
    }
    co_await loadConversations();
}

QCoro::Task<> ChatPageState::continueStart()
{
    QPointer<ChatPageState> self(this);
    if (m_started)
        co_return;
    m_started = true;
    if (m_config.conversationId)
        co_await openRequestedConversation();
    if (!self || m_disposed)
        co_return;
    connectWS();
}

QCoro::Task<> ChatPageState::retryConversations()
{
    if (m_disposed || m_loadingConversations)
        co_return;
    co_await loadConversations();
}

QCoro::Task<bool> ChatPageState::loadConversations()
{
    QPointer<ChatPageState> self(this);
    m_loadingConversations = true;
    Q_EMIT loadingChanged();
    ApiResponse answer;
    std::optional<QString> failure;
    try {
        answer = co_await m_api->listConversations();
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return false;
    // A refused list is not an empty inbox: the server's reason shows instead.
    if (!failure && !answer.isSuccess())
        failure = answer.message();
    m_loadingConversations = false;
    if (failure) {
        m_conversationsError = failure;
        Q_EMIT loadingChanged();
        // With a list on show the panel keeps it, so the failure is said in a notice; an empty
        // panel shows it itself, with Retry.
        if (!m_conversations.isEmpty())
            noticeError(*failure);
        co_return false;
    }
    m_conversationsError.reset();
    m_conversations = ChatApi::conversationsFrom(answer);
    Q_EMIT loadingChanged();
    Q_EMIT conversationsChanged();
    // Whichever load brings the first list (the start, Retry, or a reload after a new
    // conversation) opens what the route asked for and starts the live connection.
    if (!m_started)
        co_await continueStart();
    co_return true;
}

QCoro::Task<> ChatPageState::openRequestedConversation()
{
    QPointer<ChatPageState> self(this);
    if (!m_config.conversationId)
        co_return;
    const QString wanted = *m_config.conversationId;
    std::optional<Json> found;
    for (const Json &c : m_conversations)
        if (conversationId(c) == wanted) {
            found = c;
            break;
        }
    if (!found) {
        messageNotice(chatstate_texts::kMissing.text());
        co_return;
    }
    if (!m_selected || selectedId() != wanted)
        co_await selectConversation(*found);
    if (!self || m_disposed)
        co_return;
    if (m_config.reply)
        Q_EMIT focusInputRequested();
}

QCoro::Task<> ChatPageState::selectConversation(Json conversation)
{
    QPointer<ChatPageState> self(this);
    if (m_disposed)
        co_return;
    if (m_selected)
        wsSend(ChatLiveConnection::envelope(QStringLiteral("leave_conversation"), selectedId()));
    m_selected = conversation;
    m_messages.clear();
    m_loadingMessages = true;
    m_typingUsers.clear();
    m_typingOrder.clear();
    m_editing.reset();
    m_replyTo.reset();
    Q_EMIT selectedChanged();
    Q_EMIT messagesChanged();
    Q_EMIT loadingChanged();
    Q_EMIT typingUsersChanged();
    Q_EMIT editingChanged();
    Q_EMIT replyChanged();
    Q_EMIT pendingChanged();

    const QString id = conversationId(conversation);
    wsSend(ChatLiveConnection::envelope(QStringLiteral("join_conversation"), id));
    const quint64 seq = ++m_selectSeq;
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->messages(id);
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    // A later selection owns the list now: this answer is stale.
    if (!self || m_disposed || seq != m_selectSeq)
        co_return;
    m_loadingMessages = false;
    if (!failure.isEmpty()) {
        Q_EMIT loadingChanged();
        noticeError(failure);
        co_return;
    }
    adoptMessages(ChatApi::messagesFrom(answer).value_or(QList<ChatMessage>()));
    Q_EMIT loadingChanged();
    Q_EMIT messagesChanged();
    scrollToBottom(true);

    wsSend(ChatLiveConnection::envelope(QStringLiteral("mark_read"), id));
    chatStateDetachedCall(m_api->markRead(id));

    for (Json &c : m_conversations)
        if (conversationId(c) == id) {
            c["unread_count"] = 0;
            break;
        }
    if (m_selected)
        (*m_selected)["unread_count"] = 0;
    Q_EMIT conversationsChanged();
}

void ChatPageState::scrollToBottom(bool jump)
{
    if (!m_disposed)
        Q_EMIT scrollToBottomRequested(jump);
}

QCoro::Task<> ChatPageState::sendOrEdit()
{
    QPointer<ChatPageState> self(this);
    const QString text = m_input.trimmed();
    if (text.isEmpty() || !m_selected || m_disposed)
        co_return;
    const QString id = selectedId();
    m_input.clear();
    Q_EMIT inputTextChanged(m_input);
    m_isTyping = false;
    wsSend(ChatLiveConnection::envelope(QStringLiteral("stop_typing"), id));

    if (!m_editing) {
        ChatPendingMessage pending;
        pending.localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        pending.conversationId = id;
        pending.content = text;
        if (m_replyTo)
            pending.replyToId = m_replyTo->id;
        m_replyTo.reset();
        Q_EMIT replyChanged();
        m_pending.append(pending);
        flushPending();
        Q_EMIT pendingChanged();
        co_return;
    }

    const ChatMessage original = *m_editing;
    m_editing.reset();
    Q_EMIT editingChanged();
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->editMessage(original.id, text);
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return;
    if (failure.isEmpty() && answer.isSuccess()) {
        for (ChatMessage &m : m_messages)
            if (m.id == original.id) {
                m.content = text;
                m.isEdited = true;
                break;
            }
        Q_EMIT messagesChanged();
        co_return;
    }
    // Refused: the message keeps its old text, and the edit comes back so nothing typed is lost
    // (unless the user has moved on to another conversation or started typing again).
    if (selectedId() == id && m_input.isEmpty() && !m_editing) {
        m_editing = original;
        m_input = text;
        Q_EMIT editingChanged();
        Q_EMIT inputTextChanged(m_input);
    }
    if (!failure.isEmpty())
        noticeError(failure);
    else
        messageNotice(answer.message());
}

QCoro::Task<> ChatPageState::pickAndSendFile()
{
    QPointer<ChatPageState> self(this);
    if (!m_selected || m_disposed)
        co_return;
    std::optional<ChatPickedFile> file;
    if (m_chooser)
        file = co_await m_chooser();
    else
        file = co_await chatStateSystemChooser(m_noticeView);
    if (!self || m_disposed || !file || file->bytes.isEmpty())
        co_return;
    co_await sendFile(std::move(*file));
}

QCoro::Task<> ChatPageState::sendFile(ChatPickedFile file)
{
    QPointer<ChatPageState> self(this);
    if (!m_selected || m_disposed || file.bytes.isEmpty())
        co_return;
    setUploading(true);
    const QString id = selectedId();
    QString failure;
    try {
        const ApiResponse answer = co_await m_api->upload(id, file.bytes, file.name);
        if (!self || m_disposed)
            co_return;
        if (!answer.isSuccess()) {
            showSnack(chatstate_texts::kUploadFailed.text());
        } else {
            const Json *data = json::find(answer.data(), "data");
            if (!data || !data->is_object())
                throw StateError(chatstate_texts::kBadUpload.text());
            Json message = Json::object();
            const QString fileName = json::text(*data, "file_name", file.name);
            const qint64 fileSize = json::count(*data, "file_size").value_or(0);
            message["content"] = fileName;
            message["message_type"] = json::text(*data, "message_type", QStringLiteral("file"));
            message["file_url"] = json::text(*data, "file_url");
            message["file_name"] = fileName;
            message["file_size"] = fileSize;
            if (m_replyTo)
                message["reply_to_id"] = m_replyTo->id;
            m_replyTo.reset();
            Q_EMIT replyChanged();
            const ApiResponse posted = co_await m_api->postMessage(id, std::move(message));
            if (!self || m_disposed)
                co_return;
            if (!posted.isSuccess())
                showSnack(posted.message());
            const ApiResponse refreshed = co_await m_api->messages(id);
            if (!self || m_disposed)
                co_return;
            const std::optional<QList<ChatMessage>> list = ChatApi::messagesFrom(refreshed);
            if (list && selectedId() == id) {
                adoptMessages(*list);
                Q_EMIT messagesChanged();
                scrollToBottom(false);
            }
        }
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return;
    if (!failure.isEmpty())
        showSnack(chatstate_texts::kUploadError.text() + failure);
    setUploading(false);
}

void ChatPageState::onTypingChanged(const QString &text)
{
    if (!m_selected || m_disposed)
        return;
    m_typingConversation = selectedId();
    if (!text.isEmpty() && !m_isTyping) {
        m_isTyping = true;
        wsSend(ChatLiveConnection::envelope(QStringLiteral("typing"), m_typingConversation));
    }
    m_typingTimer->start();
}

QCoro::Task<> ChatPageState::replyPrivately(ChatMessage message)
{
    QPointer<ChatPageState> self(this);
    QString failure;
    try {
        const ApiResponse answer = co_await m_api->createDirect(message.senderId, message.senderName);
        if (!self || m_disposed)
            co_return;
        if (!answer.isSuccess()) {
            messageNotice(answer.message());
            co_return;
        }
        const QString id = ChatApi::createdIdFrom(answer);
        if (id.isEmpty()) {
            messageNotice(chatstate_texts::kSomethingWrong.text());
            co_return;
        }
        co_await loadConversations();
        if (!self || m_disposed)
            co_return;
        Json target;
        bool found = false;
        for (const Json &c : m_conversations)
            if (conversationId(c) == id) {
                target = c;
                found = true;
                break;
            }
        if (!found) {
            target = Json::object();
            target["id"] = id;
            target["type"] = "direct";
            target["other_user_name"] = message.senderName;
        }
        co_await selectConversation(std::move(target));
        if (!self || m_disposed)
            co_return;
        Q_EMIT focusInputRequested();
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (self && !m_disposed && !failure.isEmpty())
        noticeError(failure);
}

void ChatPageState::messageNotice(const QString &text)
{
    if (m_disposed)
        return;
    Q_EMIT noticeShown(text);
    if (!m_noticeView)
        return;
    if (VandoSnackHost *host = VandoSnackHost::of(m_noticeView)) {
        host->dismiss();
        host->showMessage(SnackTone::info, text);
    }
}

void ChatPageState::showSnack(const QString &text)
{
    if (m_disposed)
        return;
    Q_EMIT snackShown(text);
    if (!m_noticeView)
        return;
    if (VandoSnackHost *host = VandoSnackHost::of(m_noticeView))
        host->showMessage(SnackTone::info, text);
}

void ChatPageState::noticeError(const QString &text)
{
    messageNotice(chatstate_texts::kErrorPrefix.text() + text);
}

void ChatPageState::showNewConvDialog()
{
    if (!m_disposed)
        Q_EMIT newConversationRequested();
}

void ChatPageState::setInputText(const QString &text)
{
    m_input = text;
}

void ChatPageState::setConvFilter(const QString &filter)
{
    if (filter == m_convFilter)
        return;
    m_convFilter = filter;
    Q_EMIT convFilterChanged();
}

void ChatPageState::setReplyTo(std::optional<ChatMessage> message)
{
    m_replyTo = std::move(message);
    Q_EMIT replyChanged();
}

void ChatPageState::startEdit(const ChatMessage &message)
{
    m_editing = message;
    m_input = message.content;
    Q_EMIT editingChanged();
    Q_EMIT inputTextChanged(m_input);
}

void ChatPageState::cancelEdit()
{
    if (!m_editing)
        return;
    m_editing.reset();
    Q_EMIT editingChanged();
}

void ChatPageState::closeConversation()
{
    if (m_disposed || !m_selected)
        return;
    m_selected.reset();
    m_messages.clear();
    m_typingUsers.clear();
    m_typingOrder.clear();
    m_editing.reset();
    m_replyTo.reset();
    Q_EMIT selectedChanged();
    Q_EMIT messagesChanged();
    Q_EMIT typingUsersChanged();
    Q_EMIT editingChanged();
    Q_EMIT replyChanged();
}

void ChatPageState::leftConversation(const QString &id)
{
    if (m_disposed)
        return;
    m_conversations.removeIf([&](const Json &c) { return conversationId(c) == id; });
    Q_EMIT conversationsChanged();
    if (m_selected && selectedId() == id)
        closeConversation();
}

void ChatPageState::removePending(const QString &localId)
{
    const auto removed = m_pending.removeIf([&](const ChatPendingMessage &p) { return p.localId == localId; });
    if (removed)
        Q_EMIT pendingChanged();
}

QCoro::Task<> ChatPageState::addReaction(QString messageId, QString emoji)
{
    QPointer<ChatPageState> self(this);
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->react(messageId, emoji);
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return;
    if (!failure.isEmpty()) {
        noticeError(failure);
        co_return;
    }
    if (!answer.isSuccess()) {
        messageNotice(answer.message());
        co_return;
    }
    for (ChatMessage &m : m_messages)
        if (m.id == messageId) {
            m.reactionCount = countPlusOne(m.reactionCount);
            Q_EMIT messagesChanged();
            break;
        }
}

QCoro::Task<> ChatPageState::deleteMessage(QString messageId)
{
    QPointer<ChatPageState> self(this);
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->deleteMessage(messageId);
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return;
    if (!failure.isEmpty()) {
        noticeError(failure);
        co_return;
    }
    if (!answer.isSuccess()) {
        messageNotice(answer.message());
        co_return;
    }
    if (m_messages.removeIf([&](const ChatMessage &m) { return m.id == messageId; }) > 0)
        Q_EMIT messagesChanged();
}

QCoro::Task<std::optional<QList<Json>>> ChatPageState::forwardCandidates()
{
    QPointer<ChatPageState> self(this);
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->listConversations();
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return std::nullopt;
    if (!failure.isEmpty()) {
        noticeError(failure);
        co_return std::nullopt;
    }
    if (!answer.isSuccess()) {
        messageNotice(answer.message());
        co_return std::nullopt;
    }
    if (!answer.body().is_array()) {
        messageNotice(chatstate_texts::kSomethingWrong.text());
        co_return std::nullopt;
    }
    const QString open = selectedId();
    QList<Json> candidates;
    for (const Json &c : ChatApi::conversationsFrom(answer))
        if (conversationId(c) != open)
            candidates.append(c);
    if (candidates.isEmpty()) {
        messageNotice(chatstate_texts::kStartAnother.text());
        co_return std::nullopt;
    }
    co_return candidates;
}

QCoro::Task<bool> ChatPageState::forwardMessage(ChatMessage message, Json target)
{
    QPointer<ChatPageState> self(this);
    const QString targetId = conversationId(target);
    Json body = Json::object();
    body["content"] = message.content.isEmpty() ? message.fileName : message.content;
    body["message_type"] = message.messageType;
    body["file_url"] = message.fileUrl;
    body["file_name"] = message.fileName;
    body["file_size"] = message.fileSize;
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->postMessage(targetId, std::move(body));
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return false;
    if (!failure.isEmpty()) {
        noticeError(failure);
        co_return false;
    }
    if (!answer.isSuccess()) {
        messageNotice(answer.message());
        co_return false;
    }
    bumpConv(targetId, message.content);
    messageNotice(chatstate_texts::kForwarded.text());
    co_return true;
}

QCoro::Task<bool> ChatPageState::reportMessage(QString messageId, QString reason)
{
    QPointer<ChatPageState> self(this);
    ApiResponse answer;
    QString failure;
    try {
        answer = co_await m_api->report(messageId, reason);
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return false;
    if (!failure.isEmpty()) {
        noticeError(failure);
        co_return false;
    }
    if (!answer.isSuccess()) {
        messageNotice(answer.message());
        co_return false;
    }
    messageNotice(chatstate_texts::kReported.text());
    co_return true;
}

QString ChatPageState::messageText(const ChatMessage &message)
{
    QStringList parts;
    if (!message.content.isEmpty())
        parts.append(message.content);
    if (!message.fileName.isEmpty() && message.fileName != message.content)
        parts.append(message.fileName);
    if (!message.fileUrl.isEmpty())
        parts.append(ChatApi::absoluteFileUrl(message.fileUrl));
    return parts.join(QLatin1Char('\n'));
}

void ChatPageState::copyMessage(const ChatMessage &message)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(messageText(message));
    messageNotice(chatstate_texts::kCopied.text());
}

QCoro::Task<std::optional<QString>> ChatPageState::downloadFile(ChatMessage message)
{
    QPointer<ChatPageState> self(this);
    const QString url = ChatApi::absoluteFileUrl(message.fileUrl);
    if (!ChatApi::isOpenableFileUrl(url)) {
        messageNotice(chatstate_texts::kBadLink.text());
        co_return std::nullopt;
    }
    QString name = message.fileName.isEmpty() ? QUrl(url).fileName() : message.fileName;
    if (name.isEmpty())
        name = message.content;
    QString failure;
    QString saved;
    try {
        const RawResponse file = co_await m_api->download(message.fileUrl);
        if (!self || m_disposed)
            co_return std::nullopt;
        if (!file.isSuccess()) {
            const QString reason = ApiResponse::fromRaw(file).message();
            messageNotice(file.statusCode == 0 || reason == QLatin1String("Unknown error") ? chatstate_texts::kDownloadFailed.text()
                                                                                          : reason);
            co_return std::nullopt;
        }
        if (m_saver)
            saved = co_await m_saver(file.body, name);
        else
            saved = co_await saveOrShareBytes(file.body, name);
    } catch (const std::exception &error) {
        failure = chatStateErrorText(error);
    }
    if (!self || m_disposed)
        co_return std::nullopt;
    if (!failure.isEmpty()) {
        noticeError(failure);
        co_return std::nullopt;
    }
    messageNotice(chatstate_texts::kFileSaved.text() + saved);
    const std::optional<QString> where = saved;
    co_return where;
}

void ChatPageState::setFileSaver(FileSaver saver)
{
    m_saver = std::move(saver);
}

void ChatPageState::connectWS()
{
    if (m_disposed)
        return;
    chatDetached(m_live->connectWS());
}

bool ChatPageState::wsSend(const Json &frame)
{
    if (m_disposed)
        return false;
    return m_live->send(frame);
}

void ChatPageState::onLiveConnected(bool connected)
{
    if (m_disposed)
        return;
    m_wsConnected = connected;
    Q_EMIT connectionChanged(connected);
    if (!connected)
        return;
    if (m_selected)
        wsSend(ChatLiveConnection::envelope(QStringLiteral("join_conversation"), selectedId()));
    chatDetached(reconcileAndFlush());
}

QCoro::Task<> ChatPageState::reconcileAndFlush()
{
    QPointer<ChatPageState> self(this);
    if (m_reconciling) {
        m_reconcileAgain = true;
        co_return;
    }
    m_reconciling = true;
    do {
        m_reconcileAgain = false;
        // A message written just before a drop may or may not have reached the server; its
        // echo went down with the connection. The server's copy carries its client id.
        QStringList conversations;
        for (const ChatPendingMessage &p : m_pending)
            if (p.state == ChatPendingMessage::State::Sent && !conversations.contains(p.conversationId))
                conversations.append(p.conversationId);
        for (const QString &id : conversations) {
            std::optional<QList<ChatMessage>> stored;
            try {
                const ApiResponse answer = co_await m_api->messages(id);
                if (answer.isSuccess())
                    stored = ChatApi::messagesFrom(answer);
            } catch (const std::exception &) {
            }
            if (!self || m_disposed)
                co_return;
            if (stored) {
                dropStoredPending(id, *stored);
                // The open conversation catches up with what the drop kept from it, too.
                if (m_selected && selectedId() == id && !m_loadingMessages) {
                    adoptMessages(*stored);
                    Q_EMIT messagesChanged();
                }
            }
            // Not found, or the server could not say: sent again. A second copy is better than
            // a lost message.
            for (ChatPendingMessage &p : m_pending)
                if (p.conversationId == id && p.state == ChatPendingMessage::State::Sent)
                    p.state = ChatPendingMessage::State::Waiting;
        }
    } while (m_reconcileAgain);
    m_reconciling = false;
    flushPending();
    Q_EMIT pendingChanged();
}

bool ChatPageState::dropStoredPending(const QString &id, const QList<ChatMessage> &stored)
{
    QSet<QString> clientIds;
    for (const ChatMessage &m : stored)
        if (!m.clientId.isEmpty())
            clientIds.insert(m.clientId);
    if (clientIds.isEmpty())
        return false;
    const auto removed = m_pending.removeIf(
        [&](const ChatPendingMessage &p) { return p.conversationId == id && clientIds.contains(p.localId); });
    if (removed > 0)
        Q_EMIT pendingChanged();
    return removed > 0;
}

void ChatPageState::adoptMessages(QList<ChatMessage> loaded)
{
    // Live messages that came while the list loaded stay, unless the list holds them already.
    QSet<QString> ids;
    QList<ChatMessage> merged;
    merged.reserve(loaded.size());
    for (ChatMessage &m : loaded) {
        if (!m.id.isEmpty() && ids.contains(m.id))
            continue;
        ids.insert(m.id);
        merged.append(std::move(m));
    }
    for (const ChatMessage &m : std::as_const(m_messages))
        if (!m.id.isEmpty() && !ids.contains(m.id) && m_delivered.contains(m.id)) {
            ids.insert(m.id);
            merged.append(m);
        }
    m_messages = std::move(merged);
    if (m_selected)
        dropStoredPending(selectedId(), m_messages);
}

void ChatPageState::flushPending()
{
    if (!m_live->isConnected() || m_reconciling)
        return;
    for (ChatPendingMessage &p : m_pending) {
        if (p.state != ChatPendingMessage::State::Waiting)
            continue;
        Json data = Json::object();
        data["content"] = p.content;
        data["message_type"] = "text";
        if (!p.replyToId.isEmpty())
            data["reply_to_id"] = p.replyToId;
        data["client_message_id"] = p.localId;
        if (wsSend(ChatLiveConnection::envelope(QStringLiteral("send_message"), p.conversationId, std::move(data))))
            p.state = ChatPendingMessage::State::Sent;
    }
}

void ChatPageState::matchEcho(const ChatMessage &message, const QString &id)
{
    qsizetype index = -1;
    if (!message.clientId.isEmpty()) {
        for (qsizetype i = 0; i < m_pending.size() && index < 0; ++i)
            if (m_pending[i].localId == message.clientId)
                index = i;
    } else if (isMine(message)) {
        // A server that does not keep client ids: the first own message of the same text.
        for (qsizetype i = 0; i < m_pending.size() && index < 0; ++i)
            if (m_pending[i].conversationId == id && m_pending[i].content == message.content)
                index = i;
    }
    if (index < 0)
        return;
    m_pending.removeAt(index);
    Q_EMIT pendingChanged();
}

void ChatPageState::onWSMessage(const QString &text)
{
    if (m_disposed)
        return;
    const std::optional<ChatFrame> frame = ChatFrame::fromText(text);
    if (!frame)
        return;
    try {
        applyFrame(frame->type, frame->conversationId, frame->data);
    } catch (const std::exception &) {
        // A malformed frame is dropped; the connection stays.
    }
}

void ChatPageState::applyFrame(const QString &type, const QString &id, const Json &data)
{
    if (type == QLatin1String("new_message")) {
        const ChatMessage message = ChatMessage::fromJson(data);
        matchEcho(message, id);
        // A message delivered twice (a server re-sending after a reconnect) shows and counts once.
        if (!message.id.isEmpty()) {
            if (m_delivered.contains(message.id) || (m_selected && id == selectedId() && messageById(message.id)))
                return;
            m_delivered.insert(message.id);
        }
        if (m_selected && id == selectedId()) {
            m_messages.append(message);
            Q_EMIT messagesChanged();
            scrollToBottom(false);
            wsSend(ChatLiveConnection::envelope(QStringLiteral("mark_read"), id));
        }
        bumpConv(id, json::text(data, "content"));
    } else if (type == QLatin1String("message_edited")) {
        const QString messageId = json::text(data, "id");
        for (ChatMessage &m : m_messages)
            if (m.id == messageId) {
                if (const Json *content = json::find(data, "content"); content && !content->is_null())
                    m.content = json::textForm(*content).value_or(m.content);
                m.isEdited = true;
                Q_EMIT messagesChanged();
                break;
            }
    } else if (type == QLatin1String("message_deleted")) {
        const QString messageId = json::text(data, "id");
        if (m_messages.removeIf([&](const ChatMessage &m) { return m.id == messageId; }) > 0)
            Q_EMIT messagesChanged();
    } else if (type == QLatin1String("user_typing")) {
        const QString userId = json::text(data, "user_id");
        if (userId == m_myUserId || userId == m_myUsername)
            return;
        if (!m_typingUsers.contains(userId))
            m_typingOrder.append(userId);
        m_typingUsers.insert(userId, json::text(data, "username", userId));
        Q_EMIT typingUsersChanged();
        QTimer::singleShot(m_othersTypingMs, this, [this, userId] {
            if (!m_disposed && m_typingUsers.remove(userId) > 0) {
                m_typingOrder.removeAll(userId);
                Q_EMIT typingUsersChanged();
            }
        });
    } else if (type == QLatin1String("user_stop_typing")) {
        const QString userId = json::text(data, "user_id");
        if (m_typingUsers.remove(userId) > 0) {
            m_typingOrder.removeAll(userId);
            Q_EMIT typingUsersChanged();
        }
    } else if (type == QLatin1String("new_reaction")) {
        const QString messageId = json::text(data, "message_id");
        for (ChatMessage &m : m_messages)
            if (m.id == messageId) {
                m.reactionCount = countPlusOne(m.reactionCount);
                Q_EMIT messagesChanged();
                break;
            }
    }
}

void ChatPageState::bumpConv(const QString &id, const QString &text)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_conversations.size(); ++i)
        if (conversationId(m_conversations[i]) == id) {
            index = i;
            break;
        }
    if (index < 0)
        return;
    Json copy = m_conversations[index];
    copy["last_message"] = text;
    copy["last_message_at"] = chatStateNow();
    if (!m_selected || id != selectedId())
        copy["unread_count"] = countPlusOne(unreadCount(copy));
    m_conversations.removeAt(index);
    m_conversations.prepend(std::move(copy));
    Q_EMIT conversationsChanged();
}

void ChatPageState::setUploading(bool uploading)
{
    if (m_uploading == uploading)
        return;
    m_uploading = uploading;
    Q_EMIT uploadingChanged();
}

void ChatPageState::setFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

void ChatPageState::setTypingDelays(int ownIdleMs, int othersExpiryMs)
{
    m_typingTimer->setInterval(ownIdleMs);
    m_othersTypingMs = othersExpiryMs;
}

} // namespace vando::chat
