#pragma once

#include "host/include/vando_engine_abi.h"

#include <QLibrary>
#include <QSize>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace vando::host {

// What the engine is made from: the "data" folder beside the program with the asset folder, the
// ICU data file and the application library, and the application's entry-point arguments.
struct EngineProject {
    QString assetsPath;
    QString icuDataPath;
    QString libraryPath;
    std::vector<std::string> entryPointArguments;

    static EngineProject FromDataFolder(const QString &dataFolder, std::vector<std::string> arguments);
};

// The engine and its view, made by the application library's entry point. Destroying the
// controller stops the application.
class EngineController {
public:
    // Nothing when the library cannot be loaded or the engine not made.
    static std::unique_ptr<EngineController> Create(const EngineProject &project, QSize size);
    ~EngineController();
    EngineController(const EngineController &) = delete;
    EngineController &operator=(const EngineController &) = delete;

    bool hasEngine() const { return engine_ != nullptr; }
    QWidget *view() const;
    void RegisterPlugin(const char *name, const void *plugin);
    void SetNextFrameCallback(VandoFrameCallback callback, void *context);
    void ForceRedraw();
    void ReloadSystemFonts();

private:
    EngineController() = default;

    // The library stays loaded for the rest of the run: widgets it made may outlive the engine
    // by a deferred delete, and their code lives in it.
    std::unique_ptr<QLibrary> library_;
    std::vector<std::string> arguments_;
    std::vector<const char *> argv_;
    std::string assetsPath_;
    std::string icuDataPath_;
    VandoEngine *engine_ = nullptr;
};

} // namespace vando::host
