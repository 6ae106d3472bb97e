#pragma once

#include "vando_core/src/env/app_env.h"

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace vando {

class VandoBusinessApp;

// The application's start: the start-up loader first, so the window's first frame is quick, then
// the core, the remembered route, the brand, the language, the date format, the push service's
// core and the fonts, in that order, and last the root view. A failing step shows what went wrong
// with a retry instead of a loader that never ends.
class AppStartup : public QObject {
    Q_OBJECT
public:
    // Puts a widget in the window as the whole application.
    using RootSetter = std::function<void(QWidget *)>;

    explicit AppStartup(RootSetter setRoot, AppEnv env = AppEnv::business(), QObject *parent = nullptr);

    // Shows the loader now and runs the steps from the next turn of the event loop.
    void start();
    // The steps after the loader; true once the root view is shown.
    QCoro::Task<bool> run();

    VandoBusinessApp *app() const { return m_app; }
    bool isFinished() const { return m_finished; }

    static inline const QString kAppName = QStringLiteral("Vando Divoruza");

Q_SIGNALS:
    void rootViewShown(vando::VandoBusinessApp *app);
    void failed(const QString &detail);

private:
    QCoro::Task<> prepareCore();
    void showLoader();
    void showFailure(const QString &detail);

    RootSetter m_setRoot;
    AppEnv m_env;
    QPointer<VandoBusinessApp> m_app;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace vando
