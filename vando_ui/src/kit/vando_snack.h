#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QQueue>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vando {

class ApiResponse;

class VandoThemeData;

enum class SnackTone { success, info, warning, error };

struct SnackToneStyle {
    QColor background;
    QColor foreground; // text and icon
    QString icon;      // Material icon name
    int durationMs = 3000;
};

// A bar beyond the four tones: its own colours, icon or time, and one action.
struct SnackBarSpec {
    SnackTone tone = SnackTone::info;
    QString message;
    std::optional<QColor> background; // default: the tone's
    std::optional<QColor> foreground;
    std::optional<QString> icon;
    int durationMs = 0;                // 0: the tone's time; -1: until dismissed or acted on
    QString actionLabel;               // empty: no action
    std::function<void()> onAction;    // runs after the bar has closed
    QString title;                     // in bold above the message; empty: none
};

// One floating message.
class VandoSnackBar : public QFrame {
    Q_OBJECT
public:
    VandoSnackBar(SnackTone tone, const QString &message, QWidget *parent = nullptr);
    VandoSnackBar(const SnackBarSpec &spec, QWidget *parent = nullptr);

    SnackTone tone() const { return m_tone; }
    QString message() const;
    // The bold line above the message; empty without one.
    QString title() const;
    const SnackToneStyle &toneStyle() const { return m_style; }
    // The action button; nullptr without an action.
    QPushButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void actionTriggered();

private:
    void build(const QString &message, const QString &actionLabel, const QString &title = {});

    SnackTone m_tone;
    SnackToneStyle m_style;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_action = nullptr;
};

// The overlay at the bottom of a window that shows snack bars, one at a time. The main window
// installs one; views reach it through VandoSnack.
class VandoSnackHost : public QWidget {
    Q_OBJECT
public:
    // The host of the window (created on first use). The last installed host is also the
    // application's host for callers without a view.
    static VandoSnackHost *install(QWidget *window);
    // A host for a window that covers the others for a while (a full-window sheet): its messages
    // show on top of it, and the application's host stays where it is.
    static VandoSnackHost *installLocal(QWidget *window);
    // The host on the view's window or on a window above it; nullptr when there is none.
    static VandoSnackHost *of(QWidget *view);
    static VandoSnackHost *appHost();

    // Replaces the bar showing now, if any, at once.
    void showMessage(SnackTone tone, const QString &message);
    // The same with its own display time (warnings that must outlive a page change).
    void showMessage(SnackTone tone, const QString &message, int durationMs);
    void showBar(const SnackBarSpec &spec);
    // Shows the bar after the ones showing and waiting (at once when none is showing).
    void enqueue(const SnackBarSpec &spec);
    void dismiss();
    // Bars waiting behind the current one.
    int queuedCount() const { return int(m_queue.size()); }
    VandoSnackBar *current() const { return m_current; }
    // Time left before the current bar closes by itself; -1 without a bar.
    int remainingMs() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VandoSnackHost(QWidget *window);
    void place();
    void present(VandoSnackBar *bar, int durationMs, std::function<void()> onAction);
    void removeCurrent();
    void showNextQueued();

    QPointer<VandoSnackBar> m_current;
    QTimer m_timer;
    QQueue<SnackBarSpec> m_queue;
};

// The UI kit's one way to report the outcome of an action. Every call takes the calling view;
// a view with no host above it shows nothing. Tone, colours, icon and time:
// success green 3 s, info primary 3 s, warning amber 5 s, error theme error 5 s.
class VandoSnack {
public:
    static void success(QWidget *view, const QString &message);
    static void info(QWidget *view, const QString &message);
    static void error(QWidget *view, const QString &message);
    static void show(QWidget *view, SnackTone tone, const QString &message);

    static void forResponse(QWidget *view, const ApiResponse &response, const QString &fallback);
    // The outcome of an HTTP call: 2xx success with the answer's message as it is; 4xx warning
    // and any other status error, both with pickMessage(message, fallback).
    static void forStatus(QWidget *view, int status, const QString &message,
                          const QString &fallback);
    static SnackTone toneForStatus(int status);
    static QString textForStatus(int status, const QString &message, const QString &fallback);
    // The trimmed message unless it is empty or the "Unknown error" placeholder; else the
    // fallback unchanged.
    static QString pickMessage(const QString &message, const QString &fallback);

    static SnackToneStyle styleFor(SnackTone tone);
    static SnackToneStyle styleFor(SnackTone tone, const VandoThemeData &theme);
};

} // namespace vando
