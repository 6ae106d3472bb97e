#include "vando_business/testing/page_checks.h"
#include "vando_business/testing/running_app.h"
#include "test_support/src/run_task.h"

#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/navigation_tree.h"
#include "vando_core/src/json/json.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>

#include <cstdio>

// Every built page opened in the running application, as a user opens it: the real window with
// the application's theme and style sheet, signed in against the local sandbox. A page is clean
// when the process lives, nothing was logged as a warning while it loaded, no error state shows
// and every text reads at 3:1 or better against what is behind it.
namespace vando::walk {
namespace {

using testing::PageVisit;
using testing::RunningApp;

constexpr double kLeastContrast = 3.0;
// Each pass may be cut in parts that ctest runs side by side (the executable's shards); one part a
// pass while a pass takes about a minute on a small machine.
constexpr int kParts = 1;

// Path parameters that are not record ids: the value to walk them with.
const QHash<QString, QString> &fixedParameters()
{
    static const QHash<QString, QString> values{
        {QStringLiteral("step"), QStringLiteral("1")},
    };
    return values;
}

// Where the id of a route's record comes from when it is not the list under the route's own path
// up to the parameter (the route's path and the API's differ).
const QHash<QString, QString> &idSources()
{
    static const QHash<QString, QString> sources{
        {QStringLiteral("/accounting/chart-of-accounts/:id"), QStringLiteral("/accounting/accounts")},
        {QStringLiteral("/scm/products/:id"), QStringLiteral("/scm/products")},
        {QStringLiteral("/scm/products/:id/edit"), QStringLiteral("/scm/products")},
        {QStringLiteral("/accounting/chart-of-accounts/:id/edit"), QStringLiteral("/accounting/accounts")},
        {QStringLiteral("/documents/:id/view"), QStringLiteral("/documents/documents")},
        {QStringLiteral("/documents/:id/edit"), QStringLiteral("/documents/documents")},
        {QStringLiteral("/notifications/:id"), QStringLiteral("/notifications/notifications")},
        {QStringLiteral("/notifications/instant-channels/:id"), QStringLiteral("/notifications/instant-message-channels")},
        {QStringLiteral("/notifications/instant-channels/:id/edit"), QStringLiteral("/notifications/instant-message-channels")},
        {QStringLiteral("/accounting/etims/credentials/:id"), QStringLiteral("/accounting/etims-credentials")},
        {QStringLiteral("/accounting/etims/items/:id/sync"), QStringLiteral("/accounting/etims-items")},
        {QStringLiteral("/accounting/etims/customers/:id/sync"), QStringLiteral("/accounting/etims-customers")},
        {QStringLiteral("/accounting/etims/invoices/:id"), QStringLiteral("/accounting/etims-invoices")},
        {QStringLiteral("/accounting/etims/transmissions/:id"), QStringLiteral("/accounting/etims-transmissions")},
        {QStringLiteral("/accounting/etims/transmissions/:id/retry"), QStringLiteral("/accounting/etims-transmissions")},
        {QStringLiteral("/payment-gateway/payouts/batch/:id"), QStringLiteral("/payment-gateway/payout-batches")},
        {QStringLiteral("/payment-gateway/channels/:id"), QStringLiteral("/payment-gateway/provider-connections")},
        {QStringLiteral("/payment-gateway/channels/:id/edit"), QStringLiteral("/payment-gateway/provider-connections")},
        {QStringLiteral("/payment-gateway/requests/:id"), QStringLiteral("/payment-gateway/payment-intents")},
        {QStringLiteral("/scm/purchase-orders/:id"), QStringLiteral("/scm/purchase-orders")},
        {QStringLiteral("/scm/purchase-orders/:id/edit"), QStringLiteral("/scm/purchase-orders")},
        {QStringLiteral("/sales/orders/:id/delivery"), QStringLiteral("/sales/sales-orders")},
        {QStringLiteral("/sales/orders/:id"), QStringLiteral("/sales/sales-orders")},
    };
    return sources;
}

struct WalkRoute {
    QString pattern;
    QString pageKey;
};

QList<WalkRoute> builtRoutes()
{
    QList<WalkRoute> routes;
    const PageRegistry &pages = PageRegistry::instance();
    for (const RouteDef &route : appRouteTable().routes())
        if (!route.page.isEmpty() && pages.contains(route.page))
            routes.append({route.pattern, route.page});
    return routes;
}

// The pattern with each parameter replaced by a real value: a record of the sandbox for ids.
// Answers nothing, with the reason, when the sandbox holds no record to open.
std::optional<QString> locationFor(RunningApp &running, const QString &pattern, QString *why)
{
    static const QRegularExpression parameter(QStringLiteral(":([A-Za-z_]+)"));
    QString location = pattern;
    for (QRegularExpressionMatch m = parameter.match(location); m.hasMatch(); m = parameter.match(location)) {
        const QString name = m.captured(1);
        QString value = fixedParameters().value(name);
        if (value.isEmpty()) {
            const QString prefix = location.left(m.capturedStart());
            QString source = idSources().value(pattern);
            if (source.isEmpty())
                source = prefix.endsWith(QLatin1Char('/')) ? prefix.chopped(1) : prefix;
            const ApiResponse answer = running.apiGet(source);
            const Json &rows = answer.list();
            if (answer.isSuccess() && rows.is_array() && !rows.empty())
                value = json::text(rows.front(), "id");
            if (value.isEmpty()) {
                *why = QStringLiteral("no record to open: GET %1 answered %2 with %3 rows")
                           .arg(source)
                           .arg(answer.statusCode())
                           .arg(rows.is_array() ? int(rows.size()) : 0);
                return std::nullopt;
            }
            value = QString::fromUtf8(QUrl::toPercentEncoding(value));
        }
        location.replace(m.capturedStart(), m.capturedLength(), value);
    }
    return location;
}

// What is wrong with the page the visit left on screen; empty when it is clean.
QStringList faultsOf(RunningApp &running, const PageVisit &visit)
{
    QStringList faults;
    if (!visit.settled)
        faults << QStringLiteral("did not settle within the bound (still asking or busy)");
    for (const QString &warning : visit.warnings)
        faults << QStringLiteral("warning: ") + warning.left(200);
    for (const QString &state : testing::errorStates(running.window()))
        faults << QStringLiteral("error state: ") + state;
    // A page that the shell gives the body's height must scroll by itself: squeezed below its
    // least height, its parts overlap.
    if (QWidget *page = running.currentPage(); page && page->isVisible()) {
        const bool shellScrolls = page->parentWidget() && qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
        const int least = page->layout() && page->layout()->hasHeightForWidth() ? page->heightForWidth(page->width())
                                                                                  : page->minimumSizeHint().height();
        if (!shellScrolls && least > page->height() + 1)
            faults << QStringLiteral("squeezed: the page needs %1 px of height and has %2; it must scroll by itself")
                          .arg(least)
                          .arg(page->height());
    }
    const QImage shot = running.grabWindow();
    for (const testing::ShownText &t : testing::measureTexts(running.window(), shot)) {
        if (t.ink.ratio < kLeastContrast)
            faults << QStringLiteral("contrast %1:1 for \"%2\" (%3 on %4) at %5")
                          .arg(t.ink.ratio, 0, 'f', 2)
                          .arg(t.text, t.ink.ink.name(), t.ink.ground.name(), t.where);
    }
    faults.removeDuplicates();
    return faults;
}

struct Pass {
    const char *name;
    const char *user;
    const char *password;
    bool dark;
    bool employee; // walks the entries of the user's own navigation
};

const Pass kPasses[] = {
    {"light", "admin", "Admin#2024", false, false},
    {"dark", "admin", "Admin#2024", true, false},
    {"employee", "jane.employee", "Jane#2024", false, true},
};

struct WalkCase {
    int pass;
    int part;
};

class RouteWalk : public ::testing::TestWithParam<WalkCase> {};

// The routes of the user's own navigation that have a page; `offeredHidden` gets the entries the
// sidebar shows although the user's role hides them.
QStringList navigationRoutes(RunningApp &running, QStringList *offeredHidden)
{
    QSet<QString> allowed;
    QStringList routes;
    for (const nav::NavCommand &c : nav::visibleNavCommands()) {
        allowed.insert(c.route);
        const auto match = appRouteTable().match(QUrl(c.route).path());
        if (match && PageRegistry::instance().contains(appRouteTable().at(match->index).page) && !routes.contains(c.route))
            routes << c.route;
    }
    if (auto *sidebar = running.window()->findChild<AppSidebar *>()) {
        for (const QWidget *row : sidebar->rows()) {
            const QString route = row->property("navRoute").toString();
            if (!route.isEmpty() && !route.startsWith(QLatin1Char('#')) && !allowed.contains(route))
                offeredHidden->append(route);
        }
    }
    return routes;
}

TEST_P(RouteWalk, EveryPageOpensCleanly)
{
    const Pass &pass = kPasses[GetParam().pass];
    const int part = GetParam().part;
    RunningApp running;
    QString why;
    ASSERT_TRUE(running.start(&why)) << why.toStdString();
    ASSERT_TRUE(running.signIn(QString::fromLatin1(pass.user), QString::fromLatin1(pass.password), &why)) << why.toStdString();
    running.setDark(pass.dark);

    // VANDO_WALK_ONLY (a regular expression over the route patterns and locations) narrows a
    // run down while a page is mended.
    const QRegularExpression only(qEnvironmentVariable("VANDO_WALK_ONLY"));
    QStringList locations;
    QStringList failures;
    for (const QString &warning : running.takeOtherWarnings())
        failures << QStringLiteral("while starting and signing in: warning: ") + warning.left(200);
    int unopened = 0; // routes that could not even be given a location
    if (pass.employee) {
        QStringList hiddenShown;
        const QStringList routes = navigationRoutes(running, &hiddenShown);
        for (int i = part; i < routes.size(); i += kParts)
            if (only.match(routes.at(i)).hasMatch())
                locations << routes.at(i);
        for (const QString &route : hiddenShown)
            failures << route + QStringLiteral(": offered to the employee although her role hides it");
    } else {
        const QList<WalkRoute> routes = builtRoutes();
        for (int i = part; i < routes.size(); i += kParts) {
            if (!only.match(routes.at(i).pattern).hasMatch())
                continue;
            if (const auto location = locationFor(running, routes.at(i).pattern, &why))
                locations << *location;
            else {
                failures << routes.at(i).pattern + QStringLiteral(": ") + why;
                ++unopened;
            }
        }
    }

    int clean = 0;
    for (const QString &location : std::as_const(locations)) {
        const PageVisit visit = running.open(location);
        QStringList faults = faultsOf(running, visit);
        // An entry of the user's own navigation must open where it says, not send her away.
        if (pass.employee && QUrl(visit.shownLocation).path() != QUrl(location).path())
            faults.prepend(QStringLiteral("the navigation offers it, but it opens %1").arg(visit.shownLocation));
        if (faults.isEmpty()) {
            ++clean;
            continue;
        }
        QStringList asked;
        for (const testing::SandboxAnswer &a : visit.answers)
            if (a.status >= 400)
                asked << QStringLiteral("%1 %2 -> %3").arg(QString::fromLatin1(a.method), a.path).arg(a.status);
        if (!asked.isEmpty())
            faults << QStringLiteral("(sandbox answers: %1)").arg(asked.join(QLatin1String(", ")));
        failures << location + QStringLiteral(" (shown at ") + visit.shownLocation + QStringLiteral("):\n    ")
                        + faults.join(QLatin1String("\n    "));
    }
    const QString name = kParts == 1 ? QString::fromLatin1(pass.name)
                                     : QStringLiteral("%1, part %2 of %3").arg(QLatin1String(pass.name)).arg(part + 1).arg(kParts);
    std::printf("walk (%s): %d routes, %d clean\n", qPrintable(name), int(locations.size()) + unopened, clean);
    for (const QString &failure : std::as_const(failures))
        std::printf("  %s\n", qPrintable(failure));
    std::fflush(stdout);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " routes are not clean";
}

std::vector<WalkCase> allCases()
{
    std::vector<WalkCase> cases;
    for (int pass = 0; pass < int(std::size(kPasses)); ++pass)
        for (int part = 0; part < kParts; ++part)
            cases.push_back({pass, part});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Passes, RouteWalk, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<WalkCase> &info) {
                             return std::string(kPasses[info.param.pass].name)
                                    + (kParts == 1 ? std::string() : "_part" + std::to_string(info.param.part + 1));
                         });

} // namespace
} // namespace vando::walk

namespace vando::walk {
namespace {

// Pictures of chosen locations for a look by eye: VANDO_WALK_SHOTS names a folder and
// VANDO_WALK_LOCATIONS the locations (comma-separated); skipped otherwise.
TEST(RouteWalkShots, SavesTheChosenLocationsInBothThemes)
{
    const QString folder = qEnvironmentVariable("VANDO_WALK_SHOTS");
    const QStringList locations = qEnvironmentVariable("VANDO_WALK_LOCATIONS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (folder.isEmpty() || locations.isEmpty())
        GTEST_SKIP() << "VANDO_WALK_SHOTS and VANDO_WALK_LOCATIONS not set";
    RunningApp running;
    QString why;
    ASSERT_TRUE(running.start(&why)) << why.toStdString();
    ASSERT_TRUE(running.signIn(qEnvironmentVariable("VANDO_WALK_USER", QStringLiteral("admin")),
                               qEnvironmentVariable("VANDO_WALK_PASSWORD", QStringLiteral("Admin#2024")), &why))
        << why.toStdString();
    for (const bool dark : {false, true}) {
        running.setDark(dark);
        for (const QString &location : locations) {
            running.open(location);
            QString name = location;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            EXPECT_TRUE(running.savePageShot(folder + QLatin1Char('/') + name + (dark ? "_dark.png" : "_light.png")));
        }
    }
}

} // namespace
} // namespace vando::walk

namespace vando::walk {
namespace {

// Closed pages free what they built and caches are bounded: a second pass over the same routes
// leaves the process about where the first left it.
TEST(RouteWalkMemory, ASecondPassOverTheSameRoutesGrowsResidentMemoryByAtMost5MB)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed memory back in its quarantine, so what the process keeps says
    // nothing about what the pages keep.
    GTEST_SKIP() << "resident memory is not measured under AddressSanitizer";
#endif
    RunningApp running;
    QString why;
    ASSERT_TRUE(running.start(&why)) << why.toStdString();
    ASSERT_TRUE(running.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();
    const qint64 signedIn = RunningApp::residentKilobytes();
    const QRegularExpression only(qEnvironmentVariable("VANDO_WALK_ONLY"));
    QStringList locations;
    for (const WalkRoute &route : builtRoutes())
        if (only.match(route.pattern).hasMatch())
            if (const auto location = locationFor(running, route.pattern, &why))
                locations << *location;
    const auto pass = [&] {
        // Nothing is judged on these pages, so a shorter quiet will do.
        for (const QString &location : std::as_const(locations))
            running.open(location, 100);
        // Back where the user started, with the pages left behind gone.
        running.open(QStringLiteral("/dashboard"));
        test::pumpEvents();
        std::printf("walk memory: %d widgets, %d top-level\n", int(QApplication::allWidgets().size()), int(QApplication::topLevelWidgets().size()));
        if (qEnvironmentVariableIsSet("VANDO_WALK_WIDGETS")) {
            QHash<QString, int> kinds;
            for (QWidget *w : QApplication::allWidgets())
                if (!w->parentWidget() || w->objectName().endsWith(QLatin1String("Page")))
                    ++kinds[QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName() + (w->parentWidget() ? QString() : QStringLiteral(" (top)"))];
            for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
                std::printf("  %3d %s\n", it.value(), qPrintable(it.key()));
        }
        return RunningApp::residentKilobytes();
    };
    const qint64 first = pass();
    const qint64 second = pass();
    std::printf("walk memory: %d routes; resident %.1f MB after sign-in, %.1f MB after the first pass, %.1f MB after the second\n",
                int(locations.size()), signedIn / 1024.0, first / 1024.0, second / 1024.0);
    std::fflush(stdout);
    EXPECT_LE(second - first, 5 * 1024) << "the second pass grew resident memory by " << (second - first) / 1024.0 << " MB";
}

} // namespace
} // namespace vando::walk
