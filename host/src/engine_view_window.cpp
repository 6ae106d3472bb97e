#include "host/src/engine_view_window.h"

#include "host/src/generated_plugin_registrant.h"

#include <QWidget>

namespace vando::host {

EngineViewWindow::EngineViewWindow(HostPlatform &platform, EngineProject project)
    : Win32Window(platform), project_(std::move(project)), deepLinks_(project_.entryPointArguments)
{
}

EngineViewWindow::~EngineViewWindow()
{
    controller_.reset();
}

bool EngineViewWindow::AfterCreate()
{
    if (!Win32Window::AfterCreate())
        return false;
    const QRect client = ClientArea();
    controller_.reset();
    controller_ = EngineController::Create(project_, client.size());
    if (!controller_ || !controller_->hasEngine() || !controller_->view())
        return false;
    RegisterPlugins(*controller_, deepLinks_);
    EmbedContent(controller_->view());
    controller_->SetNextFrameCallback(&EngineViewWindow::revealThunk, this);
    controller_->ForceRedraw();
    return true;
}

void EngineViewWindow::revealThunk(void *self)
{
    static_cast<EngineViewWindow *>(self)->Reveal();
}

bool EngineViewWindow::HandleMessage(QEvent *event)
{
    if (controller_) {
        // The engine's plug-ins see the window's messages first; the deep-link plug-in takes the
        // links that later starts hand over.
        if (event->type() == LinkHandOverEvent::eventType()) {
            deepLinks_.Deliver(static_cast<LinkHandOverEvent *>(event)->link());
            return true;
        }
        if (event->type() == QEvent::ApplicationFontChange)
            controller_->ReloadSystemFonts();
    }
    return Win32Window::HandleMessage(event);
}

void EngineViewWindow::BeforeDestroy()
{
    std::unique_ptr<EngineController> controller = std::move(controller_);
}

} // namespace vando::host
