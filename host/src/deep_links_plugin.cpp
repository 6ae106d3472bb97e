#include "host/src/deep_links_plugin.h"

#include "host/src/host_main.h"

namespace vando::host {

DeepLinksPlugin::DeepLinksPlugin(const std::vector<std::string> &arguments)
    : initialLink_(InitialLinkFrom(arguments))
{
    abi_.structSize = sizeof(VandoDeepLinkPlugin);
    abi_.self = this;
    abi_.initialLink = &DeepLinksPlugin::initialLinkThunk;
    abi_.setLinkListener = &DeepLinksPlugin::setLinkListenerThunk;
}

std::optional<std::string> DeepLinksPlugin::InitialLinkFrom(const std::vector<std::string> &arguments)
{
    const QString scheme = QString::fromLatin1(kUrlScheme) + u':';
    for (const std::string &argument : arguments) {
        if (QString::fromStdString(argument).startsWith(scheme, Qt::CaseInsensitive))
            return argument;
    }
    return std::nullopt;
}

void DeepLinksPlugin::Deliver(const QString &link)
{
    std::string utf8 = link.toStdString();
    if (!listener_) {
        // The application subscribes a moment after the window opens; a link that comes first
        // waits for it rather than getting lost.
        pending_.push_back(std::move(utf8));
        return;
    }
    listener_(listenerContext_, utf8.c_str());
}

const char *DeepLinksPlugin::initialLinkThunk(void *self)
{
    const auto *plugin = static_cast<DeepLinksPlugin *>(self);
    return plugin->initialLink_ ? plugin->initialLink_->c_str() : nullptr;
}

void DeepLinksPlugin::setLinkListenerThunk(void *self, VandoLinkCallback callback, void *context)
{
    auto *plugin = static_cast<DeepLinksPlugin *>(self);
    plugin->listener_ = callback;
    plugin->listenerContext_ = callback ? context : nullptr;
    if (!callback)
        return;
    std::vector<std::string> pending;
    pending.swap(plugin->pending_);
    for (const std::string &link : pending) {
        if (!plugin->listener_)
            break;
        plugin->listener_(plugin->listenerContext_, link.c_str());
    }
}

} // namespace vando::host
