#pragma once

#include "vando_business/features/auth/auth_layout.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QLabel;
class QPushButton;

namespace vando {
class PageAction;
}

namespace vando::auth {

// Names the gateway the client talks to: normalises what the user typed, checks it against the
// gateway rules, probes its health endpoint and stores it only when the server answers 200.
class ServerConnectionPage : public QWidget {
    Q_OBJECT
public:
    explicit ServerConnectionPage(std::function<void()> onConnected, QWidget *parent = nullptr);

    // Trimmed; "https://" in front when no http(s) scheme; no trailing slashes; no final
    // "/api" or "/api/v<digits>" (with any slashes after it).
    static QString normalizeUrl(const QString &text);
    // The field's message, or the empty text when the field is valid.
    static QString fieldError(const QString &text);

    bool isBusy() const;

private:
    void _connect();
    void _useNamedServer();
    void setError(const std::optional<QString> &error);

    std::function<void()> m_onConnected;
    AuthPageLayout *m_layout = nullptr;
    QLineEdit *m_url = nullptr;
    QLabel *m_urlMessage = nullptr;
    AuthErrorBox *m_error = nullptr;
    BusyButton *m_connect = nullptr;
    QPushButton *m_named = nullptr;
    PageAction *m_probe = nullptr;
};

} // namespace vando::auth
