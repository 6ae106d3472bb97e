#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;
class QToolButton;
class QHBoxLayout;

namespace vando {

class VandoSpinner;

// A simple page frame: optional back button, title with actions, and a body that gives way to
// a spinner while loading or to an error line.
class VandoPageShell : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title{};
        QList<QWidget *> actions{};
        QWidget *body = nullptr;
        bool loading = false;
        std::optional<QString> error{};
        QMargins padding{16, 16, 16, 16};
        bool showBackButton = false;
    };

    explicit VandoPageShell(const Config &config, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setLoading(bool loading);
    void setError(const std::optional<QString> &error);
    void setBody(QWidget *body);
    bool isLoading() const { return m_config.loading; }

    // What the content area shows now: the spinner, the error line or the body.
    enum class Content { spinner, error, body };
    Content content() const;

    void retranslate();

    // Who navigates closes the page when the back arrow is pressed: the application installs one
    // handler for every page shell (the UI kit knows no navigator).
    using BackHandler = std::function<void(VandoPageShell *shell)>;
    static void setBackHandler(BackHandler handler);

Q_SIGNALS:
    // The back button was pressed; the installed back handler closes the page when it can.
    void backRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    Config m_config;
    QLabel *m_title = nullptr;
    QToolButton *m_back = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_errorPage = nullptr;
    QWidget *m_bodyPage = nullptr;
};

} // namespace vando
