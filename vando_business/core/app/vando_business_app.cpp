#include "vando_business/core/app/vando_business_app.h"

#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/async/page_action.h"
#include "vando_ui/src/kit/tenant_logo.h"
#include "vando_core/src/services/last_route_store.h"
#include "vando_business/core/app_entry/deep_links.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/providers/auth_sign_in_source.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/core/services/push/push_routes.h"
#include "vando_business/features/chat/chat_notification_service.h"
#include "vando_business/features/chat/chat_push.h"
#include "vando_business/features/feature_pages.h"
#include "vando_business/features/feature_shell.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_l10n_wrap.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/theme_controller.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vando {

namespace {
// What the chat banners need of this view: its window, its location and its navigation.
chat::ChatNotificationService::Shell chatShellOf(QPointer<VandoBusinessApp> app)
{
    return {
        [app]() -> QWidget * { return app ? app->window() : nullptr; },
        [app]() -> std::optional<QString> {
            if (!app || !app->router())
                return std::nullopt;
            return app->router()->location();
        },
        [app](const QString &location) {
            if (app && app->router())
                app->router()->go(location);
        },
    };
}
} // namespace

VandoBusinessApp::VandoBusinessApp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vandoBusinessApp"));

    // The app-wide controllers live as long as the application, not as long as this view: their
    // coroutines (the session check among them) may still resume after the window is closed.
    m_controllers = new QObject(QCoreApplication::instance());
    m_controllers->setObjectName(QStringLiteral("appControllers"));

    // The sign-in controller comes first: the notification controller and the router find it.
    auto *auth = new AuthController(m_controllers);
    m_auth = auth;
    AppServices::put<AuthController>(auth);
    AppServices::put<VandoAuthController>(auth);
    m_signInSource = new AuthSignInSource(auth, m_controllers);
    AppServices::put<SignInSource>(m_signInSource);
    auth->onInit();

    auto *lms = new lms::LmsInstitutionController(m_controllers);
    AppServices::put<lms::LmsInstitutionController>(lms);
    lms->onRegistered();

    auto *notifications = new notifications::InAppNotificationController(m_controllers);
    AppServices::put<notifications::InAppNotificationController>(notifications);
    notifications->onRegistered();

    m_themeController = new ThemeController(m_controllers);
    AppServices::put<ThemeController>(m_themeController);
    m_localeController = AppServices::find<LocaleController>();

    m_router = buildAppRouter(m_signInSource, this);
    connect(m_router, &AppRouter::locationChanged, this, &VandoBusinessApp::persistCurrentRoute);
    // No browser return address on the desktop: the payment provider returns through the link.
    ApiClient::instance().setPaymentReturnUrlProvider([] { return QString(); });
    listenForPaymentReturns();
    bindPushNavigation();

    registerFeaturePages(PageRegistry::instance());
    // Before the first frame is built: the shell reads the modules' parts as it builds.
    registerFeatureShell(ShellExtensions::instance());
    m_routerView = new RouterView(m_router, PageRegistry::instance(), createShellHost, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_routerView);

    applyTheme();
    connect(m_themeController, &ThemeController::themeModeChanged, this, &VandoBusinessApp::applyTheme);
    TenantLogoBrand::instance()->setNetwork(ApiClient::instance().transport().manager());
    TenantLogoBrand::instance()->setLogoUrlResolver(&TenantBrand::resolveLogoUrl);
    connect(&TenantBrand::instance(), &TenantBrand::changesChanged, this, &VandoBusinessApp::applyBrand);
    // Page actions report connection failures in the one snack bar of the main window.
    PageAction::setFailureSink([](const QString &message) {
        if (VandoSnackHost *host = VandoSnackHost::appHost())
            VandoSnack::error(host->parentWidget(), message);
    });
    // Preferences that could not be written: the choice holds for this run only, and the user
    // should know before the next start surprises them.
    QPointer<VandoBusinessApp> self(this);
    LastRouteStore::setWriteFailureReporter([self] {
        if (!self || self->m_routeSaveFailureShown)
            return;
        self->m_routeSaveFailureShown = true;
        VandoSnack::show(self, SnackTone::warning,
                         tr3(QStringLiteral("Your current page could not be remembered for your next visit."),
                             QStringLiteral("La page actuelle n'a pas pu être mémorisée pour votre prochaine visite."),
                             QStringLiteral("Ukurasa wa sasa haukuweza kukumbukwa kwa ziara yako ijayo.")));
    });
    if (m_localeController) {
        connect(m_localeController, &LocaleController::saveFailed, this, [this] {
            VandoSnack::error(this, tr3(QStringLiteral("Your language choice could not be saved; it applies until you close the application."),
                                        QStringLiteral("Votre choix de langue n'a pas pu être enregistré ; il s'applique jusqu'à la fermeture de l'application."),
                                        QStringLiteral("Chaguo lako la lugha halikuweza kuhifadhiwa; litatumika hadi utakapofunga programu.")));
        });
        VandoL10n::applyDirectionality(m_localeController->locale());
        connect(m_localeController, &LocaleController::localeChanged, this, [this] {
            if (m_localeController)
                VandoL10n::applyDirectionality(m_localeController->locale());
        });
    }
}

VandoBusinessApp::~VandoBusinessApp()
{
    LastRouteStore::setWriteFailureReporter(nullptr);
    ApiClient::instance().setPaymentReturnUrlProvider(nullptr);
}

void VandoBusinessApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyBrand();
    if (!m_snackHostInstalled) {
        m_snackHostInstalled = true;
        VandoSnackHost::install(window());
    }
}

void VandoBusinessApp::applyBrand()
{
    window()->setWindowTitle(TenantBrand::appName());
    TenantLogoBrand::instance()->apply(TenantBrand::wordmark(), TenantBrand::logoUrl());
}

void VandoBusinessApp::applyTheme()
{
    // No build colour in this build: the themes' own primary.
    VandoTheme::apply(m_themeController->isDark() ? VandoTheme::dark() : VandoTheme::light());
}

void VandoBusinessApp::persistCurrentRoute()
{
    const AuthController *auth = AppServices::find<AuthController>();
    if (!auth || auth->isCheckingSession())
        return;
    if (auth->isLoggedIn())
        LastRouteStore::remember(QUrl(m_router->location()));
    else
        LastRouteStore::clear();
}

void VandoBusinessApp::listenForPaymentReturns()
{
    DeepLinks *links = AppServices::find<DeepLinks>();
    if (!links)
        return;
    connect(links, &DeepLinks::linkReceived, this, &VandoBusinessApp::onPaymentReturnLink);
    // The newest link: the start link, or one a second start handed over while this view was
    // not there yet.
    if (const auto link = links->latestLink())
        onPaymentReturnLink(*link);
}

void VandoBusinessApp::onPaymentReturnLink(const QString &link)
{
    const auto route = routeFromPaymentReturn(QUrl(link));
    if (!route)
        return;
    QPointer<VandoBusinessApp> self(this);
    QTimer::singleShot(0, this, [self, route = *route] {
        if (self && self->m_router->location() != route)
            self->m_router->go(route);
    });
}

void VandoBusinessApp::goLater(const QString &route, const QVariant &extra)
{
    QPointer<VandoBusinessApp> self(this);
    QTimer::singleShot(0, this, [self, route, extra] {
        if (self)
            self->m_router->go(route, extra);
    });
}

QCoro::Task<> VandoBusinessApp::bindPushNavigation()
{
    QPointer<VandoBusinessApp> self(this);
    const bool ready = co_await FirebaseBootstrap::ensureInitialized();
    if (!ready)
        co_return;
    co_await chat::ChatPush::initialize();
    if (!self)
        co_return;
    // One service for the application: a second root view (a restarted start-up) takes over the
    // one that exists, so a foreground push never shows two banners.
    auto *service = AppServices::find<chat::ChatNotificationService>();
    if (!service) {
        service = new chat::ChatNotificationService(m_controllers);
        AppServices::put<chat::ChatNotificationService>(service);
    }
    service->setShell(chatShellOf(self));
    if (!m_pushBound) {
        m_pushBound = true;
        connect(&FirebaseBootstrap::platform(), &PushPlatform::messageOpened, this,
                &VandoBusinessApp::onPushOpened);
    }
    std::optional<PushMessage> launch;
    try {
        launch = co_await FirebaseBootstrap::platform().initialMessage();
    } catch (...) {
    }
    if (self && launch)
        onPushOpened(*launch);
}

void VandoBusinessApp::onPushOpened(const PushMessage &message)
{
    const Json &data = message.data;
    if (chat::isChatPush(data) && json::has(data, "tenant_id") && json::has(data, "recipient_id")) {
        openChatNotification(data);
        return;
    }
    const auto route = PushRoutes::extractRouteFromPushData(data);
    // Push data comes from outside the application: only an in-app path is opened.
    if (route && !route->isEmpty() && PushRoutes::isSafeInAppRoute(*route))
        goLater(*route);
}

QCoro::Task<> VandoBusinessApp::openChatNotification(Json data)
{
    if (!chat::isChatPush(data)) {
        onPushOpened(PushMessage{data});
        co_return;
    }
    QPointer<VandoBusinessApp> self(this);
    const auto tenant = co_await TokenStorage::getTenantId();
    const auto user = co_await TokenStorage::getUserProfile();
    if (!self)
        co_return;
    const Json *tenantValue = json::find(data, "tenant_id");
    const Json *recipient = json::find(data, "recipient_id");
    const bool sameTenant = tenant && tenantValue && tenantValue->is_string()
        && QString::fromStdString(tenantValue->get<std::string>()) == *tenant;
    const Json *userId = user ? json::find(*user, "id") : nullptr;
    const bool sameRecipient = recipient && userId && *recipient == *userId;
    if (sameTenant && sameRecipient) {
        const Json *draft = json::find(data, "draft");
        const auto draftText = draft ? json::textForm(*draft) : std::nullopt;
        m_router->go(chat::chatPushRoute(data), draftText ? QVariant(*draftText) : QVariant());
        co_return;
    }
    VandoSnack::info(this, chat::ChatPush::text({QString::fromUtf8("This conversation is no longer available."),
                                                 QString::fromUtf8("Cette conversation n'est plus disponible."),
                                                 QString::fromUtf8("Mazungumzo haya hayapatikani tena.")}));
}

AppRouter *VandoBusinessApp::router() const
{
    return m_router;
}

RouterView *VandoBusinessApp::routerView() const
{
    return m_routerView;
}

AuthController *VandoBusinessApp::authController() const
{
    return m_auth;
}

} // namespace vando
