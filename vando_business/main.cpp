// The application library's entry point; the host program loads this library and calls it.

#include "host/include/vando_engine_abi.h"
#include "vando_business/core/app/app_startup.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/app_entry/app_engine.h"
#include "vando_business/core/app_entry/deep_links.h"
#include "vando_core/src/services/app_services.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace vando {

namespace {
// Start-up measurement: with VANDO_EXIT_AFTER_FIRST_FRAME set, the application quits right after
// the first frame of the shown window ("1"), or after the first frame of the root view ("root").
class ExitAfterFirstFrame final : public QObject {
public:
    ExitAfterFirstFrame(QWidget *watched, QObject *parent) : QObject(parent), m_watched(watched)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_watched && event->type() == QEvent::Paint && m_watched->isVisible()) {
            m_watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget *m_watched;
};

void installStartupMeasurement(AppEngine &engine, AppStartup *startup)
{
    const QByteArray mode = qgetenv("VANDO_EXIT_AFTER_FIRST_FRAME");
    if (mode.isEmpty() || !engine.view())
        return;
    if (mode == "root") {
        QObject::connect(startup, &AppStartup::rootViewShown, startup, [startup](VandoBusinessApp *app) {
            new ExitAfterFirstFrame(app, startup);
        });
        return;
    }
    new ExitAfterFirstFrame(engine.view(), &engine);
}
} // namespace

// Runs once the host has registered its plug-ins.
void appMain(AppEngine &engine)
{
    auto *deepLinks = new DeepLinks(engine.deepLinkPlugin(), &engine);
    AppServices::put<DeepLinks>(deepLinks);
    QPointer<AppEngine> target(&engine);
    auto *startup = new AppStartup([target](QWidget *root) {
        if (target)
            target->setRootContent(root);
    }, AppEnv::business(), &engine);
    installStartupMeasurement(engine, startup);
    startup->start();
}

} // namespace vando

extern "C" VANDO_ENGINE_EXPORT VandoEngine *vando_engine_create(const VandoEngineProject *project)
{
    return vando::AppEngine::create(project, &vando::appMain);
}
