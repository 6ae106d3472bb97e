#include "host/src/engine_controller.h"

#include <QDir>
#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcEngine, "vando.host")

namespace vando::host {

EngineProject EngineProject::FromDataFolder(const QString &dataFolder, std::vector<std::string> arguments)
{
    const QDir data(dataFolder);
    return {
        .assetsPath = data.filePath(QStringLiteral("assets")),
        .icuDataPath = data.filePath(QStringLiteral("icudtl.dat")),
        // QLibrary adds the platform's prefix and suffix: libapp.so here, app.dll on Windows.
        .libraryPath = data.filePath(QStringLiteral("app")),
        .entryPointArguments = std::move(arguments),
    };
}

std::unique_ptr<EngineController> EngineController::Create(const EngineProject &project, QSize size)
{
    std::unique_ptr<EngineController> controller(new EngineController);
    controller->library_ = std::make_unique<QLibrary>(project.libraryPath);
    if (!controller->library_->load()) {
        qCWarning(lcEngine).noquote() << "cannot load the application library:"
                                      << controller->library_->errorString();
        return nullptr;
    }
    const auto create = reinterpret_cast<VandoEngineCreateFn>(
        controller->library_->resolve(VANDO_ENGINE_ENTRY_SYMBOL));
    if (!create) {
        qCWarning(lcEngine) << "the application library has no entry point";
        return nullptr;
    }

    controller->arguments_ = project.entryPointArguments;
    for (const std::string &argument : controller->arguments_)
        controller->argv_.push_back(argument.c_str());
    controller->argv_.push_back(nullptr);
    controller->assetsPath_ = project.assetsPath.toStdString();
    controller->icuDataPath_ = project.icuDataPath.toStdString();

    const VandoEngineProject abiProject{
        .structSize = sizeof(VandoEngineProject),
        .abiVersion = VANDO_ENGINE_ABI_VERSION,
        .assetsPath = controller->assetsPath_.c_str(),
        .icuDataPath = controller->icuDataPath_.c_str(),
        .argc = static_cast<int32_t>(controller->arguments_.size()),
        .argv = controller->argv_.data(),
        .width = size.width(),
        .height = size.height(),
    };
    VandoEngine *engine = create(&abiProject);
    if (engine && (engine->abiVersion != VANDO_ENGINE_ABI_VERSION || engine->structSize < sizeof(VandoEngine))) {
        qCWarning(lcEngine) << "the application library speaks another engine version";
        if (engine->destroy)
            engine->destroy(engine->self);
        engine = nullptr;
    }
    controller->engine_ = engine;
    return controller;
}

EngineController::~EngineController()
{
    if (engine_)
        engine_->destroy(engine_->self);
}

QWidget *EngineController::view() const
{
    return engine_ ? static_cast<QWidget *>(engine_->view) : nullptr;
}

void EngineController::RegisterPlugin(const char *name, const void *plugin)
{
    if (engine_)
        engine_->registerPlugin(engine_->self, name, plugin);
}

void EngineController::SetNextFrameCallback(VandoFrameCallback callback, void *context)
{
    if (engine_)
        engine_->setNextFrameCallback(engine_->self, callback, context);
}

void EngineController::ForceRedraw()
{
    if (engine_)
        engine_->forceRedraw(engine_->self);
}

void EngineController::ReloadSystemFonts()
{
    if (engine_)
        engine_->reloadSystemFonts(engine_->self);
}

} // namespace vando::host
