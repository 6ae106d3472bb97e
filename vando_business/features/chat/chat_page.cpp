#include "vando_business/features/chat/chat_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_tasks.h"
#include "vando_business/features/chat/chat_views_actions.h"
#include "vando_business/features/chat/chat_views_common.h"
#include "vando_business/features/chat/chat_views_conversations.h"
#include "vando_business/features/chat/chat_views_dialogs.h"
#include "vando_business/features/chat/chat_views_group.h"
#include "vando_business/features/chat/chat_views_input.h"
#include "vando_business/features/chat/chat_views_messages.h"
#include "vando_business/features/chat/chat_views_outbox.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_fonts.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vando::chat {

namespace {

QLabel *chatCentredNote(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(VandoFonts::font(14));
    return l;
}

} // namespace

ChatPageConfig ChatPage::configFrom(const PageArgs &args)
{
    ChatPageConfig config;
    config.conversationId = args.text(QStringLiteral("conversation_id"));
    config.reply = args.flag(QStringLiteral("reply"));
    config.initialText = args.text(QStringLiteral("initialMessage"));
    return config;
}

ChatPage::ChatPage(const PageArgs &args, QWidget *parent)
    : ChatPage(new ChatPageState(configFrom(args)), parent)
{
}

ChatPage::ChatPage(ChatPageState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("chatPage"));
    m_state->setParent(this);
    m_state->setNoticeView(this);
    build();
    wire();
    applyTheme();
    retranslate();
    refreshConversations();
    refreshPane();
    m_state->start();
}

ChatPage::~ChatPage()
{
    // The state goes with the page; closing first stops its timers and the connection before
    // any child view it signals is destroyed.
    m_state->dispose();
}

bool ChatPage::narrowFor(int windowWidth)
{
    return windowWidth < 700;
}

int ChatPage::panelWidthFor(int windowWidth)
{
    return windowWidth >= 900 ? 300 : 260;
}

int ChatPage::panelWidth() const
{
    return m_panel->width();
}

void ChatPage::setRouteArgs(const PageArgs &args)
{
    m_state->updateConfig(configFrom(args));
}

void ChatPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);

    m_header = new VandoPageHeader({.title = QStringLiteral("Chat"), .subtitle = QString(), .breadcrumbs = QStringList{}}, this);
    m_header->setObjectName(QStringLiteral("chatPageHeader"));
    outer->addWidget(m_header);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("chatCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_card, 1);
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Conversation panel.
    m_panel = new QWidget(m_card);
    m_panel->setObjectName(QStringLiteral("chatPanel"));
    auto *panelCol = new QVBoxLayout(m_panel);
    panelCol->setContentsMargins(0, 0, 0, 0);
    panelCol->setSpacing(0);
    m_convHeader = new ChatConvHeader(m_panel);
    panelCol->addWidget(m_convHeader);
    m_outbox = new ChatOutboxStrip(m_panel);
    panelCol->addWidget(m_outbox);
    m_panelStack = new QStackedWidget(m_panel);
    m_panelStack->setObjectName(QStringLiteral("chatPanelStack"));
    auto *spinnerBox = new QWidget(m_panelStack);
    auto *spinnerLay = new QVBoxLayout(spinnerBox);
    m_convSpinner = new VandoSpinner(32, 3, spinnerBox);
    m_convSpinner->setObjectName(QStringLiteral("chatConvSpinner"));
    spinnerLay->addWidget(m_convSpinner, 0, Qt::AlignCenter);
    m_noConversations = chatCentredNote(QStringLiteral("chatNoConversations"), m_panelStack);
    // A list that could not be loaded says why, with Retry, rather than passing for an empty one.
    m_listError = new QWidget(m_panelStack);
    m_listError->setObjectName(QStringLiteral("chatConversationsFailed"));
    auto *errorCol = new QVBoxLayout(m_listError);
    errorCol->setContentsMargins(16, 16, 16, 16);
    errorCol->addStretch(1);
    m_listErrorText = chatCentredNote(QStringLiteral("chatConversationsError"), m_listError);
    m_listErrorText->setTextFormat(Qt::PlainText);
    m_listErrorText->setWordWrap(true);
    errorCol->addWidget(m_listErrorText);
    m_listRetry = new QPushButton(m_listError);
    m_listRetry->setObjectName(QStringLiteral("chatConversationsRetry"));
    errorCol->addWidget(m_listRetry, 0, Qt::AlignHCenter);
    errorCol->addStretch(1);
    m_convList = new QListView(m_panelStack);
    m_convList->setObjectName(QStringLiteral("chatConversationList"));
    m_convModel = new ChatConversationListModel(m_convList);
    m_convDelegate = new ChatConversationDelegate(m_convList);
    m_convList->setModel(m_convModel);
    m_convList->setItemDelegate(m_convDelegate);
    m_convDelegate->attach(m_convList);
    m_convList->setUniformItemSizes(true);
    m_convList->setFrameShape(QFrame::NoFrame);
    m_convList->setMouseTracking(true);
    m_convList->setSelectionMode(QAbstractItemView::NoSelection);
    m_convList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_convList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_panelStack->addWidget(spinnerBox);
    m_panelStack->addWidget(m_noConversations);
    m_panelStack->addWidget(m_convList);
    m_panelStack->addWidget(m_listError);
    panelCol->addWidget(m_panelStack, 1);
    row->addWidget(m_panel);

    m_divider = new QWidget(m_card);
    m_divider->setObjectName(QStringLiteral("chatDivider"));
    m_divider->setFixedWidth(1);
    m_divider->setAttribute(Qt::WA_StyledBackground);
    row->addWidget(m_divider);

    // Conversation pane.
    m_pane = new QStackedWidget(m_card);
    m_pane->setObjectName(QStringLiteral("chatPane"));
    m_empty = new ChatEmptyState(m_pane);
    m_conversation = new QWidget(m_pane);
    m_conversation->setObjectName(QStringLiteral("chatConversation"));
    auto *col = new QVBoxLayout(m_conversation);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_topBar = new ChatConvTopBar(m_conversation);
    m_typing = new ChatTypingBar(m_conversation);
    m_messageStack = new QStackedWidget(m_conversation);
    m_messageStack->setObjectName(QStringLiteral("chatMessageStack"));
    m_messageStack->setAutoFillBackground(true);
    auto *msgSpinnerBox = new QWidget(m_messageStack);
    auto *msgSpinnerLay = new QVBoxLayout(msgSpinnerBox);
    m_messagesSpinner = new VandoSpinner(32, 3, msgSpinnerBox);
    m_messagesSpinner->setObjectName(QStringLiteral("chatMessagesSpinner"));
    msgSpinnerLay->addWidget(m_messagesSpinner, 0, Qt::AlignCenter);
    m_noMessages = chatCentredNote(QStringLiteral("chatNoMessages"), m_messageStack);
    m_messages = new ChatMessageListView(m_messageStack);
    m_messageStack->addWidget(msgSpinnerBox);
    m_messageStack->addWidget(m_noMessages);
    m_messageStack->addWidget(m_messages);
    m_replyBanner = new ChatComposeBanner(ChatComposeBanner::Kind::Reply, m_conversation);
    m_editBanner = new ChatComposeBanner(ChatComposeBanner::Kind::Edit, m_conversation);
    m_input = new ChatInputBar(m_conversation);
    col->addWidget(m_topBar);
    col->addWidget(m_typing);
    col->addWidget(m_messageStack, 1);
    col->addWidget(m_replyBanner);
    col->addWidget(m_editBanner);
    col->addWidget(m_input);
    m_typing->hide();
    m_replyBanner->hide();
    m_editBanner->hide();
    m_pane->addWidget(m_empty);
    m_pane->addWidget(m_conversation);
    row->addWidget(m_pane, 1);
}

void ChatPage::wire()
{
    ChatPageState *s = m_state;
    connect(s, &ChatPageState::conversationsChanged, this, &ChatPage::refreshConversations);
    connect(s, &ChatPageState::conversationsChanged, this, &ChatPage::refreshOutbox);
    connect(s, &ChatPageState::pendingChanged, this, &ChatPage::refreshOutbox);
    connect(s, &ChatPageState::convFilterChanged, this, &ChatPage::refreshConversations);
    connect(s, &ChatPageState::selectedChanged, this, [this] {
        refreshConversations();
        refreshPane();
        refreshOutbox();
    });
    connect(s, &ChatPageState::loadingChanged, this, [this] {
        refreshConversations();
        refreshMessages();
    });
    connect(s, &ChatPageState::messagesChanged, this, &ChatPage::refreshMessages);
    connect(s, &ChatPageState::pendingChanged, this, &ChatPage::refreshMessages);
    connect(s, &ChatPageState::uploadingChanged, this, [this] { m_input->setUploading(m_state->uploading()); });
    connect(s, &ChatPageState::typingUsersChanged, this, &ChatPage::refreshTyping);
    connect(s, &ChatPageState::connectionChanged, this, [this](bool connected) { m_convHeader->setConnected(connected); });
    connect(s, &ChatPageState::replyChanged, this, &ChatPage::refreshBanners);
    connect(s, &ChatPageState::editingChanged, this, &ChatPage::refreshBanners);
    connect(s, &ChatPageState::inputTextChanged, this, [this](const QString &text) { m_input->setText(text); });
    connect(s, &ChatPageState::focusInputRequested, this, [this] { m_input->field()->setFocus(Qt::OtherFocusReason); });
    connect(s, &ChatPageState::scrollToBottomRequested, this, [this](bool jump) {
        // After the next frame, when the new rows have their places.
        QPointer<ChatMessageListView> list(m_messages);
        QTimer::singleShot(0, this, [list, jump] {
            if (list && list->isVisible())
                list->scrollToEnd(jump);
        });
    });
    connect(s, &ChatPageState::newConversationRequested, this, [this] {
        chatDetached(showNewConvDialog(this, m_state));
    });

    connect(m_convHeader, &ChatConvHeader::newChatRequested, this, [this] { m_state->showNewConvDialog(); });
    connect(m_listRetry, &QPushButton::clicked, this, [this] { chatDetached(m_state->retryConversations()); });
    connect(m_outbox, &ChatOutboxStrip::removeRequested, this, [this](const QString &localId) { m_state->removePending(localId); });
    connect(m_outbox, &ChatOutboxStrip::openRequested, this, [this](const QString &id) {
        for (const Json &c : m_state->conversations())
            if (conversationId(c) == id) {
                chatDetached(m_state->selectConversation(c));
                return;
            }
    });
    connect(m_convHeader, &ChatConvHeader::filterChanged, this, [this](const QString &text) { m_state->setConvFilter(text); });
    connect(m_convList, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            chatDetached(m_state->selectConversation(m_convModel->conversation(index.row())));
    });
    connect(m_topBar, &ChatConvTopBar::refreshRequested, this, [this] {
        if (m_state->selected())
            chatDetached(m_state->selectConversation(*m_state->selected()));
    });
    connect(m_topBar, &ChatConvTopBar::backRequested, this, [this] { m_state->closeConversation(); });
    connect(m_topBar, &ChatConvTopBar::groupInfoRequested, this, &ChatPage::openGroupInfo);

    connect(m_input, &ChatInputBar::typingChanged, this, [this](const QString &text) {
        m_state->setInputText(text);
        m_state->onTypingChanged(text);
    });
    connect(m_input, &ChatInputBar::sendRequested, this, [this] {
        m_state->setInputText(m_input->text());
        chatDetached(m_state->sendOrEdit());
    });
    connect(m_input, &ChatInputBar::attachRequested, this, [this] {
        if (!m_state->uploading())
            chatDetached(m_state->pickAndSendFile());
    });
    connect(m_replyBanner, &ChatComposeBanner::cancelRequested, this, [this] { m_state->setReplyTo(std::nullopt); });
    connect(m_editBanner, &ChatComposeBanner::cancelRequested, this, [this] {
        m_state->cancelEdit();
        m_input->setText(QString());
        m_state->setInputText(QString());
    });

    connect(m_messages, &ChatMessageListView::actionsRequested, this, &ChatPage::openMessageActions);
    connect(m_messages, &ChatMessageListView::reactRequested, this, [this](int row) {
        const ChatListItem &item = m_messages->messageModel()->item(row);
        chatDetached(reactPicker(this, m_state, item.message));
    });
    connect(m_messages, &ChatMessageListView::downloadRequested, this, &ChatPage::downloadRow);
    connect(m_messages, &ChatMessageListView::removePendingRequested, this,
            [this](const QString &localId) { m_state->removePending(localId); });
}

void ChatPage::openMessageActions(int row)
{
    ChatMessageListModel *model = m_messages->messageModel();
    if (row < 0 || row >= model->rowCount())
        return;
    const ChatListItem &item = model->item(row);
    if (item.pending || item.message.messageType == QLatin1String("system"))
        return;
    MessageActionContext context{
        .message = item.message,
        .own = model->isMe(item.message),
        .group = model->isGroup(),
        .anchor = m_messages->rowRectInWindow(row),
    };
    chatDetached(showMessageActions(this, m_state, context));
}

void ChatPage::openGroupInfo()
{
    if (!m_state->selected() || !isGroupConversation(*m_state->selected()))
        return;
    chatDetached(showGroupInfo(this, m_state, *m_state->selected()));
}

void ChatPage::downloadRow(int row)
{
    const ChatListItem &item = m_messages->messageModel()->item(row);
    chatDetached(downloadMessageFile(this, m_state, item.message));
}

void ChatPage::refreshConversations()
{
    m_convHeader->setConnected(m_state->wsConnected());
    m_convHeader->setFilterText(m_state->convFilter());
    m_convModel->setConversations(m_state->conversations(), m_state->convFilter(), m_state->selected());
    if (m_state->conversationsError())
        m_listErrorText->setText(*m_state->conversationsError());
    if (m_state->loadingConversations())
        m_panelStack->setCurrentIndex(0);
    else if (m_state->conversationsError() && m_state->conversations().isEmpty())
        m_panelStack->setCurrentWidget(m_listError);
    else if (m_convModel->rowCount() == 0)
        m_panelStack->setCurrentIndex(1);
    else
        m_panelStack->setCurrentIndex(2);
}

void ChatPage::refreshOutbox()
{
    QList<ChatOutboxStrip::Item> items;
    for (const ChatPendingMessage &p : m_state->pendingElsewhere()) {
        ChatOutboxStrip::Item item{.localId = p.localId, .conversationId = p.conversationId, .content = p.content};
        item.canOpen = false;
        for (const Json &c : m_state->conversations())
            if (conversationId(c) == p.conversationId) {
                item.conversationName = _conversationName(c, chatNameFallback());
                item.canOpen = true;
                break;
            }
        if (!item.canOpen)
            item.conversationName = chatNameFallback();
        items.append(item);
    }
    m_outbox->setItems(items);
}

void ChatPage::refreshPane()
{
    const std::optional<Json> &selected = m_state->selected();
    if (selected) {
        m_topBar->setConversation(*selected);
        m_messages->messageModel()->setIdentity(m_state->myUserId(), m_state->myUsername());
        m_messages->messageModel()->setGroup(isGroupConversation(*selected));
        m_pane->setCurrentWidget(m_conversation);
    } else {
        m_pane->setCurrentWidget(m_empty);
    }
    refreshMessages();
    refreshBanners();
    refreshTyping();
    m_input->setUploading(m_state->uploading());
    applyLayout();
}

void ChatPage::refreshMessages()
{
    ChatMessageListModel *model = m_messages->messageModel();
    model->setIdentity(m_state->myUserId(), m_state->myUsername());
    const QString id = m_state->selectedId();
    model->sync(m_state->messages(), m_state->selected() ? m_state->pendingFor(id) : QList<ChatPendingMessage>());
    if (m_state->loadingMessages())
        m_messageStack->setCurrentIndex(0);
    else if (model->rowCount() == 0)
        m_messageStack->setCurrentIndex(1);
    else
        m_messageStack->setCurrentIndex(2);
}

void ChatPage::refreshBanners()
{
    const auto &reply = m_state->replyTo();
    m_replyBanner->setVisible(reply.has_value() && m_state->selected());
    if (reply)
        m_replyBanner->setMessage(reply->senderName, reply->content);
    const auto &editing = m_state->editing();
    m_editBanner->setVisible(editing.has_value() && m_state->selected());
    if (editing)
        m_editBanner->setMessage(tr3("Editing", "Modification", "Inahaririwa"), editing->content);
    m_input->setEditing(editing.has_value());
}

void ChatPage::refreshTyping()
{
    const QStringList names = m_state->typingNames();
    m_typing->setNames(names);
    m_typing->setVisible(!names.isEmpty() && m_state->selected());
}

void ChatPage::applyLayout()
{
    const int windowWidth = window() ? window()->width() : width();
    m_narrow = narrowFor(windowWidth);
    const bool open = m_state->selected().has_value();
    m_header->setVisible(!m_narrow);
    if (m_narrow) {
        m_panel->setMinimumWidth(0);
        m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_panel->setFixedWidth(panelWidthFor(windowWidth));
    }
    m_panel->setVisible(!m_narrow || !open);
    m_divider->setVisible(!m_narrow);
    m_pane->setVisible(!m_narrow || open);
    m_topBar->setNarrow(m_narrow);
    const int radius = m_narrow ? 0 : 8;
    const QString cardCss = QStringLiteral("#chatCard { background: %1; border-radius: %2px; }").arg(chatSurface(m_dark).name()).arg(radius);
    // A new style sheet on the card re-polishes everything in it, and the re-polish gives the
    // views back the palettes they had when first polished: their colours are set again after.
    if (cardCss != m_cardCss) {
        m_cardCss = cardCss;
        m_card->setStyleSheet(cardCss);
        applyColours();
    }
    layout()->setContentsMargins(0, 0, 0, 0);
}

void ChatPage::applyTheme()
{
    m_dark = VandoTheme::current().isDark();
    m_cardCss.clear();
    applyLayout();
    m_messages->viewport()->update();
}

void ChatPage::applyColours()
{
    m_convHeader->setDark(m_dark);
    m_convDelegate->setDark(m_dark);
    m_topBar->setDark(m_dark);
    m_typing->setDark(m_dark);
    m_empty->setDark(m_dark);
    m_input->setDark(m_dark);
    m_replyBanner->setDark(m_dark);
    m_editBanner->setDark(m_dark);
    m_messages->bubbleDelegate()->setDark(m_dark);
    QPalette wall = m_messageStack->palette();
    wall.setColor(QPalette::Window, chatWallpaper(m_dark));
    wall.setColor(QPalette::Base, chatWallpaper(m_dark));
    m_messageStack->setPalette(wall);
    m_messages->setPalette(wall);
    m_messages->viewport()->setPalette(wall);
    QPalette muted = m_noMessages->palette();
    muted.setColor(QPalette::WindowText, chatMutedColor(m_dark));
    m_noMessages->setPalette(muted);
    m_noConversations->setPalette(muted);
    m_listErrorText->setPalette(muted);
    m_outbox->setDark(m_dark);
    QPalette panel = m_convList->palette();
    panel.setColor(QPalette::Base, chatSurface(m_dark));
    m_convList->setPalette(panel);
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(m_dark ? QStringLiteral("#2A3942") : QStringLiteral("#E9EDEF")));
}

void ChatPage::retranslate()
{
    const QString chat = tr3("Chat", "Chat", "Gumzo");
    m_header->setTitle(chat);
    m_header->setSubtitle(tr3("Team messaging and collaboration.", "Messagerie et collaboration d'équipe.",
                              "Ujumbe wa timu na ushirikiano."));
    m_header->setBreadcrumbs(QStringList{chat});
    m_noConversations->setText(tr3("No conversations", "Aucune conversation", "Hakuna mazungumzo"));
    m_listRetry->setText(tr3("Retry", "Réessayer", "Jaribu tena"));
    m_outbox->retranslate();
    refreshOutbox();
    m_noMessages->setText(tr3("No messages yet", "Aucun message pour le moment", "Bado hakuna ujumbe"));
    m_convHeader->retranslate();
    m_topBar->retranslate();
    m_empty->retranslate();
    m_input->retranslate();
    refreshBanners();
    refreshTyping();
    m_messages->bubbleDelegate()->clearCache();
    m_messages->doItemsLayout();
    m_convList->viewport()->update();
}

void ChatPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void ChatPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyLayout();
}

void ChatPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Installing a theme hands out the palette first and re-polishes every widget with the
        // new style sheet after, and the re-polish gives widgets back the palettes they had
        // before; a theme may also be installed twice in a row (the brand colour). The chat's
        // own palettes are therefore set again once the theme has settled, after every change.
        if (!m_themeQueued) {
            m_themeQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_themeQueued = false;
                applyTheme();
            });
        }
    }
    QWidget::changeEvent(event);
}

void registerChatPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("chat/ChatPage"),
                 [](const PageArgs &args, QWidget *parent) -> QWidget * { return new ChatPage(args, parent); });
}

} // namespace vando::chat
