#pragma once

#include "sandbox/src/sandbox_options.h"
#include "vando_core/src/api/api_response.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace vando {
class VandoBusinessApp;
namespace sandbox {
class SandboxServer;
}
} // namespace vando

namespace vando::testing {

// One answer the sandbox gave while a page loaded.
struct SandboxAnswer {
    QByteArray method;
    QString path;
    int status = 0;
};

// What opening a location in the running application did.
struct PageVisit {
    QString location;       // asked for
    QString shownLocation;  // where the router stands after it settled
    bool settled = false;   // no request and no busy indicator for a while, within the bound
    qint64 milliseconds = 0;
    QStringList warnings;   // what Qt and the application logged as warnings or worse meanwhile
    QList<SandboxAnswer> answers;
};

// How the application and its sandbox start.
struct RunningAppOptions {
    // The sandbox's settings, e.g. deploymentMode "saas" for the hosted service with self-service
    // registration and workspace onboarding.
    sandbox::SandboxOptions sandbox;
    // False: the application knows no gateway, as on a first start without a built-in one, and
    // start() leaves it at the connect page (the sandbox still listens at server().origin()).
    bool gatewayKnown = true;
};

// The application as a user meets it: started in process against a fresh local sandbox back end,
// in its own themed top-level window (the engine view the host shows), with the application's
// style sheet. Tests open locations in it, wait until the page has settled, and look at what
// the window shows: its pixels (grab) and its widgets.
class RunningApp {
public:
    explicit RunningApp(RunningAppOptions options = {});
    ~RunningApp();
    RunningApp(const RunningApp &) = delete;
    RunningApp &operator=(const RunningApp &) = delete;

    // Starts the sandbox and the application (sign-in page shown, or the connect page without a
    // known gateway); false with a reason on failure.
    bool start(QString *why = nullptr);
    // Through the sign-in page, as a user does; waits for the first page after it.
    bool signIn(const QString &user, const QString &password, QString *why = nullptr);
    bool signOut();
    void setDark(bool dark);
    bool isDark() const;

    // Goes to the location and waits until the page has settled (quiet for `quietMs`).
    PageVisit open(const QString &location, int quietMs = 300);
    // Waits until nothing has been asked of the sandbox and no busy indicator has shown for
    // `quietMs`, at most `limitMs`.
    bool settle(int quietMs = 300, int limitMs = 20000);

    // What was logged as a warning or worse outside open(): while starting, signing in, switching
    // themes. Answers it and starts a new list.
    QStringList takeOtherWarnings();

    QWidget *window() const;
    QWidget *currentPage() const;
    VandoBusinessApp *app() const;
    sandbox::SandboxServer &server() const;
    // A GET of the API as the signed-in user (the path under the API base, e.g. "/crm/leads").
    ApiResponse apiGet(const QString &path);
    // A POST of the API as the signed-in user: what a road needs in place before its screens.
    ApiResponse apiPost(const QString &path, const Json &body);

    // The whole window as drawn now, and the current page's part of it.
    QImage grabWindow() const;
    QImage grabPage() const;
    // Writes the page (or the window) as a PNG; false when it cannot. The window is written as a
    // screen shows it: with the dialogs, menus and popups open over it, which the platform keeps
    // as windows of their own.
    bool savePageShot(const QString &file, bool wholeWindow = true) const;

    // Resident memory of the process, in kilobytes (0 where it cannot be read).
    static qint64 residentKilobytes();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace vando::testing
