#include "vando_business/testing/running_app.h"

#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"
#include "vando_business/core/app/app_startup.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/app_entry/engine_view.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_core/src/services/last_route_store.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/vando_core_bootstrap.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/theme_controller.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include <utility>

namespace vando::testing {

namespace {

// What the offscreen platform says about every window, whatever the application does.
bool isPlatformNoise(const QString &message)
{
    return message.contains(QLatin1String("does not support propagateSizeHints"));
}

} // namespace

struct RunningApp::State {
    explicit State(RunningAppOptions options) : server(options.sandbox), gatewayKnown(options.gatewayKnown) {}

    sandbox::SandboxServer server;
    bool gatewayKnown = true;
    AppEnv env;
    EngineView window;
    std::unique_ptr<AppStartup> startup;
    VandoBusinessApp *app = nullptr;

    // Activity that keeps a page from counting as settled.
    QElapsedTimer sinceActivity;
    QList<SandboxAnswer> *answers = nullptr;
    QStringList *warnings = nullptr;
    QStringList otherWarnings; // logged outside a visit: while starting and signing in
    QtMessageHandler previousHandler = nullptr;

    static State *current;
    static void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (current && type != QtDebugMsg && type != QtInfoMsg && !isPlatformNoise(message)) {
            const QString category = context.category && qstrcmp(context.category, "default") != 0
                ? QString::fromLatin1(context.category) + QStringLiteral(": ")
                : QString();
            (current->warnings ? *current->warnings : current->otherWarnings).append(category + message);
        }
        if (current && current->previousHandler)
            current->previousHandler(type, context, message);
    }

    bool busyIndicatorShown() const
    {
        for (const VandoSpinner *spinner : window.findChildren<VandoSpinner *>())
            if (spinner->isVisible())
                return true;
        for (const QProgressBar *bar : window.findChildren<QProgressBar *>())
            if (bar->isVisible() && bar->maximum() == 0)
                return true;
        // A fade or a slide still on its way: what it shows is not what stays.
        for (const QAbstractAnimation *animation : window.findChildren<QAbstractAnimation *>())
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
                return true;
        return false;
    }

    QWidget *find(const char *name) const
    {
        QWidget *page = app ? app->routerView()->currentPage() : nullptr;
        if (!page)
            return nullptr;
        if (page->objectName() == QLatin1String(name))
            return page;
        return page->findChild<QWidget *>(QString::fromLatin1(name));
    }

    QImage grabScreen();

    bool reaches(const std::function<bool(const QString &)> &where)
    {
        return test::waitUntil([&] { return app && where(app->router()->location()); });
    }
};

RunningApp::State *RunningApp::State::current = nullptr;

RunningApp::RunningApp(RunningAppOptions options) : d(std::make_unique<State>(std::move(options)))
{
    State::current = d.get();
    d->previousHandler = qInstallMessageHandler(&State::onMessage);
    d->sinceActivity.start();
    d->server.setAnswerObserver([state = d.get()](const QByteArray &method, const QString &path, int status) {
        state->sinceActivity.restart();
        if (state->answers)
            state->answers->append({method, path, status});
    });
}

RunningApp::~RunningApp()
{
    if (d->app && d->app->authController() && d->app->authController()->isLoggedIn())
        signOut();
    d->window.setRootContent(nullptr);
    d->startup.reset();
    test::pumpEvents(20);
    AppServices::clear();
    VandoCore::resetForTests();
    qInstallMessageHandler(d->previousHandler);
    State::current = nullptr;
}

bool RunningApp::start(QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // A fresh start: nothing stored, no session, no remembered route.
    KvStore::instance().setBackend(std::make_unique<MemoryKvBackend>());
    QSettings().clear();
    VandoCore::resetForTests();
    AppServices::clear();
    LastRouteStore::resetForTests();
    DeploymentModeService::resetForTests();
    TenantBrand::resetForTests();
    ApiClient::instance().resetSessionState();
    AuthController::resetPushStateForTests();
    FirebaseBootstrap::setPlatform(nullptr);
    if (d->server.listen() == 0)
        return fail(QStringLiteral("the sandbox did not start: ") + d->server.errorString());

    d->env = AppEnv::business();
    d->env.defaultGatewayUrl = d->gatewayKnown ? d->server.origin() : QString();
    d->startup = std::make_unique<AppStartup>([this](QWidget *root) { d->window.setRootContent(root); }, d->env);
    d->window.resize(1366, 820);
    d->window.show();
    d->startup->start();
    if (!test::waitUntil([this] { return d->startup->isFinished(); }))
        return fail(QStringLiteral("the application did not finish starting"));
    d->app = d->startup->app();
    if (!d->app)
        return fail(QStringLiteral("the application failed to start"));
    if (!test::waitUntil([this] { return !d->app->authController()->isCheckingSession(); }))
        return fail(QStringLiteral("the session check did not end"));
    const QString first = d->gatewayKnown ? QStringLiteral("/login") : QStringLiteral("/connect");
    if (!d->reaches([first](const QString &l) { return QUrl(l).path() == first; }))
        return fail(QStringLiteral("the first page did not show: ") + d->app->router()->location());
    return true;
}

bool RunningApp::signIn(const QString &user, const QString &password, QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!test::waitUntil([this] { return d->find("username") && d->find("password") && d->find("signIn"); }))
        return fail(QStringLiteral("no sign-in form at ") + d->app->router()->location());
    qobject_cast<QLineEdit *>(d->find("username"))->setText(user);
    qobject_cast<QLineEdit *>(d->find("password"))->setText(password);
    auto *button = qobject_cast<QAbstractButton *>(d->find("signIn"));
    if (!button || !test::waitUntil([button] { return button->isEnabled(); }))
        return fail(QStringLiteral("the sign-in button stays disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
    if (!d->reaches([](const QString &l) { return l.endsWith(QLatin1String("dashboard")); }))
        return fail(QStringLiteral("signed in but stands at ") + d->app->router()->location());
    settle();
    return true;
}

bool RunningApp::signOut()
{
    test::runTask(d->app->authController()->logout());
    return d->reaches([](const QString &l) { return l == QLatin1String("/login"); });
}

void RunningApp::setDark(bool dark)
{
    if (auto *theme = AppServices::find<ThemeController>())
        theme->setThemeMode(dark ? ThemeController::ThemeMode::dark : ThemeController::ThemeMode::light);
    test::pumpEvents();
}

bool RunningApp::isDark() const
{
    const auto *theme = AppServices::find<ThemeController>();
    return theme && theme->isDark();
}

PageVisit RunningApp::open(const QString &location, int quietMs)
{
    PageVisit visit;
    visit.location = location;
    QElapsedTimer clock;
    clock.start();
    d->warnings = &visit.warnings;
    d->answers = &visit.answers;
    // From the event loop, as a click would: what the router leaves behind is deleted later,
    // and "later" comes only for what was released inside an event.
    QMetaObject::invokeMethod(d->app->router(), [router = d->app->router(), location] { router->go(location); }, Qt::QueuedConnection);
    test::pumpEvents();
    visit.settled = settle(quietMs);
    d->warnings = nullptr;
    d->answers = nullptr;
    visit.shownLocation = d->app->router()->location();
    visit.milliseconds = clock.elapsed();
    return visit;
}

bool RunningApp::settle(int quietMs, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    d->sinceActivity.restart();
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (d->busyIndicatorShown())
            d->sinceActivity.restart();
        if (d->sinceActivity.elapsed() >= quietMs)
            return true;
    }
    return false;
}

QStringList RunningApp::takeOtherWarnings()
{
    return std::exchange(d->otherWarnings, {});
}

QWidget *RunningApp::window() const
{
    return &d->window;
}

QWidget *RunningApp::currentPage() const
{
    return d->app ? d->app->routerView()->currentPage() : nullptr;
}

VandoBusinessApp *RunningApp::app() const
{
    return d->app;
}

sandbox::SandboxServer &RunningApp::server() const
{
    return d->server;
}

ApiResponse RunningApp::apiGet(const QString &path)
{
    return test::runTask(ApiClient::instance().get(path));
}

ApiResponse RunningApp::apiPost(const QString &path, const Json &body)
{
    return test::runTask(ApiClient::instance().post(path, body));
}

QImage RunningApp::grabWindow() const
{
    return d->window.grab().toImage();
}

QImage RunningApp::grabPage() const
{
    QWidget *page = currentPage();
    if (!page || !page->isVisible())
        return grabWindow();
    const QRect area(page->mapTo(&d->window, QPoint(0, 0)), page->size());
    return grabWindow().copy(area);
}

// The window with what stands over it, as a screen shows it: dialogs, menus and popups are windows
// of their own, stacked with the popups on top.
QImage RunningApp::State::grabScreen()
{
    QImage shot = window.grab().toImage();
    QList<QWidget *> dialogs;
    QList<QWidget *> popups;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == &window || !top->isVisible())
            continue;
        const bool popup = top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip;
        const bool ours = top->parentWidget() && top->parentWidget()->window() == &window;
        if (popup)
            popups << top;
        else if (ours)
            dialogs << top;
    }
    // A screen smaller than the window (the offscreen platform's) pushes a dialog back inside it;
    // on one that holds the window, Qt centres the dialog over it.
    const bool screenHoldsWindow = window.screen() && window.screen()->availableGeometry().contains(window.geometry());
    QPainter painter(&shot);
    for (QWidget *top : dialogs) {
        const QPoint at = screenHoldsWindow ? top->geometry().topLeft() - window.geometry().topLeft()
                                            : QPoint((window.width() - top->width()) / 2, (window.height() - top->height()) / 2);
        const QRect area(at, top->size());
        // Where a window manager frames the dialog: a shadow and an outline keep it apart from
        // the page below.
        for (int spread = 1; spread <= 8; ++spread)
            painter.fillRect(area.adjusted(-spread, -spread + 3, spread, spread + 3), QColor(0, 0, 0, 6));
        painter.drawPixmap(at, top->grab());
        painter.setPen(QColor(0, 0, 0, 70));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    for (QWidget *top : popups)
        painter.drawPixmap(top->geometry().topLeft() - window.geometry().topLeft(), top->grab());
    return shot;
}

bool RunningApp::savePageShot(const QString &file, bool wholeWindow) const
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QImage shot = wholeWindow ? d->grabScreen() : grabPage();
    return !shot.isNull() && shot.save(file, "PNG");
}

qint64 RunningApp::residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace vando::testing
