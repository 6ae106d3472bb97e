#pragma once

#include "host/src/deep_links_plugin.h"
#include "host/src/engine_controller.h"
#include "host/src/win32_window.h"

#include <memory>

namespace vando::host {

// The main window with the engine's view in it. The window stays hidden until the engine has
// drawn its first frame, so the user never sees it empty.
class EngineViewWindow : public Win32Window {
public:
    EngineViewWindow(HostPlatform &platform, EngineProject project);
    ~EngineViewWindow() override;

    bool HandleMessage(QEvent *event) override;
    EngineController *controller() const { return controller_.get(); }

protected:
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    static void revealThunk(void *self);

    EngineProject project_;
    // Declared before the controller so that it outlives the application, which unsubscribes
    // from it while stopping.
    DeepLinksPlugin deepLinks_;
    std::unique_ptr<EngineController> controller_;
};

} // namespace vando::host
