#pragma once

#include "vando_business/features/auth/auth_layout.h"
#include "vando_core/src/json/json.h"

#include <QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace vando {
class PageAction;
}

namespace vando::auth {

// The signed-in user's account as the server knows it, the way to the employee's own profile and
// the voluntary change of password.
class AccountProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit AccountProfilePage(QWidget *parent = nullptr);

    bool isBusy() const;
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &profile() const { return m_profile; }

    void _load();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QWidget *buildProfileView();

    std::optional<Json> m_profile;
    std::optional<QString> m_error;
    QStackedWidget *m_states = nullptr;
    QWidget *m_shown = nullptr;
    PageAction *m_action = nullptr;
    AuthTexts m_texts;
};

} // namespace vando::auth
