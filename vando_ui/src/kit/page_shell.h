#pragma once

#include <QList>
#include <QWidget>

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

Q_SIGNALS:
    // The back button asks whoever navigates to close this page; nothing happens when nobody
    // listens or the page is the first one.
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
