#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_business/features/feature_pages.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/command_palette.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/storage/kv_backend.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/vando_core_bootstrap.h"
#include "vando_ui/src/theme/theme_controller.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

namespace {

using namespace vando;

// The demo administrator, signed in to the sandbox back end running in this process.
AuthController *shellBenchAdmin()
{
    static AuthController *auth = [] {
        KvStore::instance().setBackend(std::make_unique<MemoryKvBackend>());
        QSettings().clear();
        auto *server = new sandbox::SandboxServer({}, qApp);
        server->listen();
        AppEnv env = AppEnv::business();
        env.defaultGatewayUrl = server->origin();
        test::runTask(VandoCore::initialize(env));
        auto *a = new AuthController(qApp);
        AppServices::put<AuthController>(a);
        AppServices::put<VandoAuthController>(a);
        test::runTask(a->login(QStringLiteral("admin"), QStringLiteral("Admin#2024")));
        test::waitUntil([a] { return !a->permissions().isEmpty(); }, 5000);
        AppServices::put<ThemeController>(new ThemeController(qApp));
        return a;
    }();
    return auth;
}

// One keystroke of the palette: rank every visible command for the query so far.
void BM_PaletteRanksAllCommands(benchmark::State &state)
{
    shellBenchAdmin();
    const QList<nav::NavCommand> commands = nav::visibleNavCommands();
    const QStringList recent{QStringLiteral("/hrm/employees"), QStringLiteral("/crm/leads")};
    const QStringList queries{QStringLiteral("p"), QStringLiteral("pu"), QStringLiteral("pur"), QStringLiteral("purchase o"),
                              QStringLiteral("purchase orders"), QStringLiteral("add branch"), QStringLiteral("")};
    int i = 0;
    for (auto _ : state) {
        auto ranked = rankCommands(commands, queries[i++ % queries.size()], recent);
        benchmark::DoNotOptimize(ranked);
    }
    state.counters["commands"] = double(commands.size());
    state.counters["permissions"] = double(shellBenchAdmin()->permissions().size());

}
BENCHMARK(BM_PaletteRanksAllCommands)->Unit(benchmark::kMillisecond);

// One keystroke in the open palette: ranking and the shown rows rebuilt.
void BM_PaletteKeystrokeInTheDialog(benchmark::State &state)
{
    shellBenchAdmin();
    QWidget window;
    window.resize(1280, 800);
    window.show();
    auto *dialog = new CommandPaletteDialog({.commands = nav::visibleNavCommands(), .recentRoutes = {}, .canAsk = false}, &window);
    const QStringList queries{QStringLiteral("p"), QStringLiteral("pu"), QStringLiteral("pur"), QStringLiteral("purc")};
    int i = 0;
    for (auto _ : state) {
        dialog->setQuery(queries[i++ % queries.size()]);
        QCoreApplication::processEvents();
    }
    dialog->dismiss();
}
BENCHMARK(BM_PaletteKeystrokeInTheDialog)->Unit(benchmark::kMillisecond);

// A sidebar choice that moves to another module: the router's new page in the main layout, the
// sidebar rebuilt for the new location, and everything painted once.
void BM_SidebarSwitchesModules(benchmark::State &state)
{
    shellBenchAdmin();
    SignInSnapshot s;
    s.isServerConfigured = true;
    s.isLoggedIn = true;
    s.activeRole = QStringLiteral("admin");
    StaticSignInSource signIn(s);
    AppRouter router(appRouteTable(), &signIn);
    AppServices::put<AppRouter>(&router);
    PageRegistry pages;
    registerFeaturePages(pages);
    RouterView view(&router, pages, createMainLayout);
    view.resize(1280, 800);
    view.show();
    router.go(QStringLiteral("/hrm/employees"));
    QCoreApplication::processEvents();
    auto *layout = qobject_cast<MainLayout *>(view.shellHost());
    const QString routes[] = {QStringLiteral("/crm/contacts"), QStringLiteral("/hrm/employees")};
    int i = 0;
    for (auto _ : state) {
        layout->sidebar()->navigate(routes[i++ % 2]);
        QCoreApplication::processEvents();
        view.repaint();
    }
    AppServices::remove<AppRouter>();
}
BENCHMARK(BM_SidebarSwitchesModules)->Unit(benchmark::kMillisecond);

// The sidebar's own part of a switch: its rows rebuilt for the new location.
void BM_SidebarRebuildsForALocation(benchmark::State &state)
{
    shellBenchAdmin();
    AppSidebar sidebar({.collapsed = false});
    sidebar.resize(260, 800);
    sidebar.show();
    const QString routes[] = {QStringLiteral("/crm/contacts"), QStringLiteral("/hrm/employees")};
    int i = 0;
    for (auto _ : state) {
        sidebar.setLocation(routes[i++ % 2]);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SidebarRebuildsForALocation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vando-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
