#pragma once

#include "host/include/vando_engine_abi.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vando::host {

// The deep-link plug-in the host registers with the engine: the link the program was started
// with, and the links that later starts hand over through the main window.
class DeepLinksPlugin {
public:
    explicit DeepLinksPlugin(const std::vector<std::string> &arguments);
    DeepLinksPlugin(const DeepLinksPlugin &) = delete;
    DeepLinksPlugin &operator=(const DeepLinksPlugin &) = delete;

    // The first argument written as a link of the program's scheme.
    static std::optional<std::string> InitialLinkFrom(const std::vector<std::string> &arguments);

    const VandoDeepLinkPlugin *abi() const { return &abi_; }
    void Deliver(const QString &link);

private:
    static const char *initialLinkThunk(void *self);
    static void setLinkListenerThunk(void *self, VandoLinkCallback callback, void *context);

    VandoDeepLinkPlugin abi_{};
    std::optional<std::string> initialLink_;
    VandoLinkCallback listener_ = nullptr;
    void *listenerContext_ = nullptr;
    std::vector<std::string> pending_;
};

} // namespace vando::host
