#pragma once

#include "vando_core/src/auth/auth_service.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vando {

class PageAction;
class VandoAuthController;

// One membership of the chooser: the organisation's logo (or initials), its name and handle.
class _TenantTile : public QPushButton {
    Q_OBJECT
public:
    explicit _TenantTile(const TenantMembership &membership, QWidget *parent = nullptr);
    const TenantMembership &membership() const { return m_membership; }

private:
    TenantMembership m_membership;
};

// The organisation chooser of a user whose account belongs to several organisations: lists the
// memberships the sign-in controller holds, applies the chosen one's brand and signs in again for
// it. What follows a sign-in that needs nothing more is the caller's `onSelected`.
class VandoTenantSelectPage : public QWidget {
    Q_OBJECT
public:
    using OnSelected = std::function<QCoro::Task<>(QWidget *context, VandoAuthController *auth)>;

    VandoTenantSelectPage(QWidget *logo, QString title, OnSelected onSelected,
                          VandoAuthController *auth, QWidget *parent = nullptr);

    QList<_TenantTile *> tiles() const;
    bool isSigningIn() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void choose(const TenantMembership &membership);
    void retranslate();

    QPointer<VandoAuthController> m_auth;
    OnSelected m_onSelected;
    QLabel *m_heading = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_list = nullptr;
    PageAction *m_action = nullptr;
};

} // namespace vando
