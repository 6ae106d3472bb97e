#pragma once

#include "vando_business/core/pages/routed_page.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace vando {
class PageRegistry;
class VandoPageHeader;
class VandoSpinner;
}

namespace vando::chat {

class ChatPageState;
class ChatConversationListModel;
class ChatConversationDelegate;
class ChatConvHeader;
class ChatConvTopBar;
class ChatEmptyState;
class ChatMessageListView;
class ChatInputBar;
class ChatTypingBar;
class ChatComposeBanner;
class ChatOutboxStrip;
struct ChatPageConfig;

// Team chat at "/chat": the conversation panel beside the open conversation (one of the two at a
// time below 700 logical pixels). Everything it shows comes from its ChatPageState; the views only
// read it and call its operations.
class ChatPage : public QWidget, public RoutedPage {
    Q_OBJECT
public:
    explicit ChatPage(const PageArgs &args, QWidget *parent = nullptr);
    // Tests build the state themselves (their own client, shortened timers) before it starts.
    explicit ChatPage(ChatPageState *state, QWidget *parent = nullptr);
    ~ChatPage() override;

    static ChatPageConfig configFrom(const PageArgs &args);
    void setRouteArgs(const PageArgs &args) override;

    ChatPageState *state() const { return m_state; }
    bool isNarrow() const { return m_narrow; }
    int panelWidth() const;
    ChatMessageListView *messageList() const { return m_messages; }
    QListView *conversationList() const { return m_convList; }
    ChatConversationListModel *conversationModel() const { return m_convModel; }
    ChatInputBar *inputBar() const { return m_input; }
    ChatOutboxStrip *outbox() const { return m_outbox; }

    // The layout of a window width: narrow below 700; the panel 300 wide from 900, else 260.
    static bool narrowFor(int windowWidth);
    static int panelWidthFor(int windowWidth);

    // Opens the actions menu of a row of the message list (also what a right click does).
    void openMessageActions(int row);
    void openGroupInfo();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void wire();
    void applyLayout();
    void applyTheme();
    void applyColours();
    void retranslate();
    void refreshConversations();
    void refreshPane();
    void refreshMessages();
    void refreshBanners();
    void refreshTyping();
    void refreshOutbox();
    void downloadRow(int row);

    ChatPageState *m_state = nullptr;
    bool m_narrow = false;
    bool m_dark = false;
    bool m_themeQueued = false;
    QString m_cardCss;
    bool m_started = false;

    VandoPageHeader *m_header = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_divider = nullptr;
    ChatConvHeader *m_convHeader = nullptr;
    QStackedWidget *m_panelStack = nullptr;
    VandoSpinner *m_convSpinner = nullptr;
    QLabel *m_noConversations = nullptr;
    QWidget *m_listError = nullptr;
    QLabel *m_listErrorText = nullptr;
    QPushButton *m_listRetry = nullptr;
    ChatOutboxStrip *m_outbox = nullptr;
    QListView *m_convList = nullptr;
    ChatConversationListModel *m_convModel = nullptr;
    ChatConversationDelegate *m_convDelegate = nullptr;

    QStackedWidget *m_pane = nullptr;
    ChatEmptyState *m_empty = nullptr;
    QWidget *m_conversation = nullptr;
    ChatConvTopBar *m_topBar = nullptr;
    ChatTypingBar *m_typing = nullptr;
    QStackedWidget *m_messageStack = nullptr;
    VandoSpinner *m_messagesSpinner = nullptr;
    QLabel *m_noMessages = nullptr;
    ChatMessageListView *m_messages = nullptr;
    ChatComposeBanner *m_replyBanner = nullptr;
    ChatComposeBanner *m_editBanner = nullptr;
    ChatInputBar *m_input = nullptr;
};

void registerChatPages(PageRegistry &registry);

} // namespace vando::chat
