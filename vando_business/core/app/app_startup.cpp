#include "vando_business/core/app/app_startup.h"

#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/services/last_route_store.h"
#include "vando_business/core/app/startup_error_view.h"
#include "vando_business/core/services/app_date_format.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/public_session_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/vando_core_bootstrap.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/startup_loader.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

namespace vando {

Q_LOGGING_CATEGORY(lcStartup, "vando.startup")

namespace {
// The user's new language goes to the server when a session exists; nothing waits for it.
QCoro::Task<> reportPreferredLanguage(QString tag)
{
    try {
        const auto token = co_await TokenStorage::getToken();
        if (!token || token->isEmpty())
            co_return;
        Json body = Json::object();
        body["preferred_language"] = tag;
        co_await ApiClient::instance().put(QStringLiteral("/users/me"), body);
    } catch (...) {
        // The language is already in force here; the server learns it at the next change.
    }
}

// The human-verification step of a public session: this platform offers none.
QCoro::Task<std::optional<QString>> noHumanVerification(QObject *context)
{
    Q_UNUSED(context);
    (void)AppEnv::instance();
    co_return std::nullopt;
}

QString describeStartupFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void logStartupFailure(const QString &detail)
{
    qCWarning(lcStartup).noquote() << "Start-up failed:" << detail;
}
} // namespace

AppStartup::AppStartup(RootSetter setRoot, AppEnv env, QObject *parent)
    : QObject(parent), m_setRoot(std::move(setRoot)), m_env(std::move(env))
{
}

void AppStartup::showLoader()
{
    if (m_setRoot)
        m_setRoot(new VandoStartupLoader(kAppName));
}

void AppStartup::start()
{
    showLoader();
    // The loader's frame goes out first; the work starts on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { run(); });
}

QCoro::Task<> AppStartup::prepareCore()
{
    co_await VandoCore::initialize(m_env);
    co_await LastRouteStore::load();
    PublicSessionClient::instance().setVerificationHook(&noHumanVerification);
    TenantBrand::setDefaultAppName(kAppName);
    co_await TenantBrand::hydrate();

    auto *locale = AppServices::find<LocaleController>();
    if (!locale) {
        locale = new LocaleController(&reportPreferredLanguage, QCoreApplication::instance());
        AppServices::put<LocaleController>(locale);
        ApiClient::instance().setLocaleTagProvider([] {
            const auto *controller = AppServices::find<LocaleController>();
            return controller ? controller->tag() : QString::fromUtf8("en");
        });
    }
    co_await locale->hydrate();

    AppDateFormat::instance().hydrate();
    co_await FirebaseBootstrap::ensureInitialized();
    co_await VandoFonts::preload();
}

QCoro::Task<bool> AppStartup::run()
{
    if (m_running || m_finished)
        co_return m_finished;
    m_running = true;
    QPointer<AppStartup> self(this);
    std::exception_ptr failure;
    try {
        co_await prepareCore();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    m_running = false;
    if (failure) {
        showFailure(describeStartupFailure(failure));
        co_return false;
    }
    auto *app = new VandoBusinessApp;
    m_app = app;
    m_finished = true;
    if (m_setRoot)
        m_setRoot(app);
    Q_EMIT rootViewShown(app);
    co_return true;
}

void AppStartup::showFailure(const QString &detail)
{
    logStartupFailure(detail);
    if (m_setRoot)
        m_setRoot(new StartupErrorView(detail, [this] {
            showLoader();
            QTimer::singleShot(0, this, [this] { run(); });
        }));
    Q_EMIT failed(detail);
}

} // namespace vando
