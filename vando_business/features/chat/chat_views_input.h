#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace vando {
class VandoChatInput;
class VandoSpinner;
}

namespace vando::chat {

// The bottom bar of the conversation: emoji button, the message field (1 to 4 lines, Enter sends,
// Shift+Enter breaks the line), the attach button (a spinner while a file uploads) and the send
// button, green, or yellow with a check while an edit is pending.
class ChatInputBar : public QWidget {
    Q_OBJECT
public:
    explicit ChatInputBar(QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_field; }
    QString text() const;
    // Replaces the text without reporting a typing change (the state set it).
    void setText(const QString &text);
    void setEditing(bool editing);
    void setUploading(bool uploading);
    void setDark(bool dark);
    void retranslate();
    bool isEditing() const { return m_editing; }

Q_SIGNALS:
    // Every change of the text by the user, with the whole text.
    void typingChanged(const QString &text);
    void sendRequested();
    void attachRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QToolButton *m_emoji;
    QWidget *m_fieldBox;
    QPlainTextEdit *m_field;
    VandoChatInput *m_keys;
    QToolButton *m_attach;
    VandoSpinner *m_spinner;
    QToolButton *m_send;
    bool m_editing = false;
    bool m_dark = false;
    bool m_settingText = false;
};

// "<names> is typing..." on a pale green strip.
class ChatTypingBar : public QWidget {
    Q_OBJECT
public:
    explicit ChatTypingBar(QWidget *parent = nullptr);
    void setNames(const QStringList &names);
    void setDark(bool dark);
    QString text() const;

private:
    QLabel *m_label;
};

// The reply and edit banners share one layout: a coloured bar, an icon, a title and one line of
// the message, and a close cross.
class ChatComposeBanner : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Reply, Edit };
    explicit ChatComposeBanner(Kind kind, QWidget *parent = nullptr);
    void setMessage(const QString &title, const QString &content);
    void setDark(bool dark);
    QString titleText() const;
    QString contentText() const;

Q_SIGNALS:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    Kind m_kind;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_content;
    QToolButton *m_close;
    QString m_fullContent;
    bool m_dark = false;
};

} // namespace vando::chat
