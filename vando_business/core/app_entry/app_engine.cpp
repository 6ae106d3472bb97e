#include "vando_business/core/app_entry/app_engine.h"

#include "vando_business/core/app_entry/engine_view.h"

#include <QTimer>

namespace vando {

VandoEngine *AppEngine::create(const VandoEngineProject *project, EntryPoint entryPoint)
{
    if (!project || project->structSize < sizeof(VandoEngineProject)
        || project->abiVersion != VANDO_ENGINE_ABI_VERSION)
        return nullptr;
    auto *engine = new AppEngine(*project, std::move(entryPoint));
    return &engine->abi_;
}

AppEngine::AppEngine(const VandoEngineProject &project, EntryPoint entryPoint)
{
    setObjectName(QStringLiteral("appEngine"));
    for (int i = 0; i < project.argc && project.argv; ++i)
        arguments_.append(QString::fromUtf8(project.argv[i] ? project.argv[i] : ""));
    assetsPath_ = QString::fromUtf8(project.assetsPath ? project.assetsPath : "");

    view_ = new EngineView;
    view_->resize(qMax(project.width, 1), qMax(project.height, 1));

    abi_.structSize = sizeof(VandoEngine);
    abi_.abiVersion = VANDO_ENGINE_ABI_VERSION;
    abi_.self = this;
    abi_.view = static_cast<QWidget *>(view_.data());
    abi_.registerPlugin = &AppEngine::registerPluginThunk;
    abi_.setNextFrameCallback = &AppEngine::setNextFrameCallbackThunk;
    abi_.forceRedraw = &AppEngine::forceRedrawThunk;
    abi_.reloadSystemFonts = &AppEngine::reloadSystemFontsThunk;
    abi_.destroy = &AppEngine::destroyThunk;

    // The host registers its plug-ins right after creating the engine; the entry point runs on
    // the next turn of the event loop so that it finds them.
    QTimer::singleShot(0, this, [this, entryPoint = std::move(entryPoint)] {
        if (entryPoint)
            entryPoint(*this);
    });
}

AppEngine::~AppEngine()
{
    delete view_.data();
}

void AppEngine::setRootContent(QWidget *content)
{
    if (view_)
        view_->setRootContent(content);
}

const void *AppEngine::plugin(const char *name) const
{
    const auto it = plugins_.find(name ? name : "");
    return it == plugins_.end() ? nullptr : it->second;
}

const VandoDeepLinkPlugin *AppEngine::deepLinkPlugin() const
{
    const auto *plugin = static_cast<const VandoDeepLinkPlugin *>(this->plugin(VANDO_PLUGIN_DEEP_LINKS));
    if (!plugin || plugin->structSize < sizeof(VandoDeepLinkPlugin))
        return nullptr;
    return plugin;
}

void AppEngine::registerPluginThunk(void *self, const char *name, const void *plugin)
{
    if (name)
        static_cast<AppEngine *>(self)->plugins_[name] = plugin;
}

void AppEngine::setNextFrameCallbackThunk(void *self, VandoFrameCallback callback, void *context)
{
    auto *engine = static_cast<AppEngine *>(self);
    if (!engine->view_)
        return;
    if (!callback) {
        engine->view_->setNextFrameCallback(nullptr);
        return;
    }
    engine->view_->setNextFrameCallback([callback, context] { callback(context); });
}

void AppEngine::forceRedrawThunk(void *self)
{
    auto *engine = static_cast<AppEngine *>(self);
    if (engine->view_)
        engine->view_->produceFrame();
}

void AppEngine::reloadSystemFontsThunk(void *self)
{
    // Qt has already taken the new system font; what remains is to lay out and draw with it.
    auto *engine = static_cast<AppEngine *>(self);
    if (!engine->view_)
        return;
    engine->view_->updateGeometry();
    engine->view_->update();
}

void AppEngine::destroyThunk(void *self)
{
    delete static_cast<AppEngine *>(self);
}

} // namespace vando
