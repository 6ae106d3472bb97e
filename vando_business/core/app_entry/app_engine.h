#pragma once

#include "host/include/vando_engine_abi.h"
#include "vando_business/core/app_entry/engine_view.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

namespace vando {



// The engine the host drives through the engine boundary: it owns the view, keeps the plug-ins
// the host registers and runs the application's entry point once they are in place.
class AppEngine final : public QObject {
    Q_OBJECT
public:
    using EntryPoint = std::function<void(AppEngine &)>;

    // Nothing when the project is not one this library understands.
    static VandoEngine *create(const VandoEngineProject *project, EntryPoint entryPoint);

    const QStringList &arguments() const { return arguments_; }
    const QString &assetsPath() const { return assetsPath_; }
    EngineView *view() const { return view_; }
    void setRootContent(QWidget *content);

    // The plug-in registered under `name`; null when none was registered or it has no interface.
    const void *plugin(const char *name) const;
    const VandoDeepLinkPlugin *deepLinkPlugin() const;

private:
    AppEngine(const VandoEngineProject &project, EntryPoint entryPoint);
    ~AppEngine() override;

    static void registerPluginThunk(void *self, const char *name, const void *plugin);
    static void setNextFrameCallbackThunk(void *self, VandoFrameCallback callback, void *context);
    static void forceRedrawThunk(void *self);
    static void reloadSystemFontsThunk(void *self);
    static void destroyThunk(void *self);

    VandoEngine abi_{};
    QPointer<EngineView> view_;
    QStringList arguments_;
    QString assetsPath_;
    std::map<std::string, const void *> plugins_;
};

} // namespace vando
