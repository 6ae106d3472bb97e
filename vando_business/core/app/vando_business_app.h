#pragma once

#include "vando_core/src/json/json.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

class AppRouter;
class AuthController;
class AuthSignInSource;
class LocaleController;
class RouterView;
class ThemeController;
struct PushMessage;

// The root view: creates the application-wide controllers once, builds the router and shows it
// in the chosen theme and language, opens pages for tapped push messages and payment-return
// links, and keeps the remembered route up to date.
class VandoBusinessApp : public QWidget {
    Q_OBJECT
public:
    explicit VandoBusinessApp(QWidget *parent = nullptr);
    ~VandoBusinessApp() override;

    AppRouter *router() const;
    RouterView *routerView() const;
    AuthController *authController() const;
    // The parent of the app-wide controllers: owned by the application, never by this view.
    QObject *controllers() const { return m_controllers; }

    // A tapped push message (also the one that launched the application).
    void onPushOpened(const PushMessage &message);
    QCoro::Task<> openChatNotification(Json data);
    void onPaymentReturnLink(const QString &link);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyTheme();
    void applyBrand();
    void persistCurrentRoute();
    void listenForPaymentReturns();
    QCoro::Task<> bindPushNavigation();
    // Goes to the route on the next turn of the event loop, when this view still exists.
    void goLater(const QString &route, const QVariant &extra = {});

    QPointer<QObject> m_controllers;
    QPointer<AuthController> m_auth;
    AuthSignInSource *m_signInSource = nullptr;
    ThemeController *m_themeController = nullptr;
    QPointer<LocaleController> m_localeController;
    AppRouter *m_router = nullptr;
    RouterView *m_routerView = nullptr;
    bool m_pushBound = false;
    bool m_snackHostInstalled = false;
    bool m_routeSaveFailureShown = false;
};

} // namespace vando
