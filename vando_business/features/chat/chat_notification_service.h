#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QGraphicsOpacityEffect;

namespace vando {
struct PushMessage;
}

namespace vando::chat {

// The banner of a chat message that arrived while the chat page was not on screen: it slides in
// at the top of the window, stays 5 s, and opens the conversation when tapped or answered.
class ChatBanner : public QFrame {
    Q_OBJECT
public:
    ChatBanner(const QString &title, const QString &content, QWidget *host);
    ~ChatBanner() override;

    std::function<void()> onTap;
    std::function<void()> onReply;
    // Called once the banner has slid away (its owner removes it then).
    std::function<void()> onDismiss;

    // Slides the banner away; a second call while it leaves does nothing more.
    void dismiss();
    bool isDismissing() const { return m_dismissing; }
    QString title() const;
    QString content() const;

    // Tests shorten the times (show 5 s, slide 300 ms).
    static void setTimesForTests(int showMs, int slideMs);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    int restingY() const;

    QPointer<QWidget> m_host;
    QLabel *m_title = nullptr;
    QLabel *m_content = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QTimer m_autoDismiss;
    bool m_dismissing = false;
};

// Push messages that arrive while the application is in the foreground: a chat message for a
// conversation not on screen becomes a banner; a chat message while the chat page is shown is
// left to the page's live connection; any other push becomes a snack bar for 5 s.
class ChatNotificationService : public QObject {
    Q_OBJECT
public:
    // What the service needs of the application's shell; the root view provides it.
    struct Shell {
        std::function<QWidget *()> overlayHost;                   // the window banners cover; null: none yet
        std::function<std::optional<QString>()> currentLocation; // absent when it cannot be read
        std::function<void(const QString &)> go;                 // navigation, replacing the location
    };

    // Starts the local-notification set-up and listens to the push service's foreground messages.
    explicit ChatNotificationService(QObject *parent = nullptr);
    ~ChatNotificationService() override;

    void setShell(Shell shell);
    void onMessage(const vando::PushMessage &message);

    // The titles shown in this run, for tests and diagnostics.
    const QStringList &shown() const { return m_shown; }
    // The banners standing now, oldest first.
    QList<ChatBanner *> banners() const;

private:
    void showBanner(const QString &conversationId, const QString &content, const QString &title);
    void showSnackbar(const QString &title, const QString &body);

    Shell m_shell;
    QList<QPointer<ChatBanner>> m_banners;
    QStringList m_shown;
};

} // namespace vando::chat
