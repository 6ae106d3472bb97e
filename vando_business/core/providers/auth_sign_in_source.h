#pragma once

#include "vando_business/core/router/sign_in_snapshot.h"

#include <QPointer>

namespace vando {

class AuthController;

// The router's view of the application's sign-in controller. It copies the controller's state
// each time the controller announces a consistent update, so a redirect or guard never judges a
// session that is still being applied.
class AuthSignInSource final : public SignInSource {
    Q_OBJECT
public:
    explicit AuthSignInSource(AuthController *controller, QObject *parent = nullptr);

    SignInSnapshot snapshot() const override;
    void forgetLastRoute() override;

private:
    void capture();

    QPointer<AuthController> m_controller;
    SignInSnapshot m_session;
};

} // namespace vando
