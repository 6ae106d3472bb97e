#include "vando_business/core/app_entry/deep_links.h"

#include "vando_core/src/log/link_for_log.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDeepLinks, "vando.links")

namespace vando {

DeepLinks::DeepLinks(const VandoDeepLinkPlugin *plugin, QObject *parent)
    : QObject(parent), plugin_(plugin)
{
    if (!plugin_)
        return;
    if (const char *link = plugin_->initialLink(plugin_->self)) {
        initialLink_ = QString::fromUtf8(link);
        latestLink_ = initialLink_;
        qCInfo(lcDeepLinks).noquote() << "started with link" << linkForLog(*initialLink_);
    }
    plugin_->setLinkListener(plugin_->self, &DeepLinks::onLinkThunk, this);
}

DeepLinks::~DeepLinks()
{
    if (plugin_)
        plugin_->setLinkListener(plugin_->self, nullptr, nullptr);
}

void DeepLinks::onLinkThunk(void *context, const char *link)
{
    if (context && link)
        static_cast<DeepLinks *>(context)->receive(QString::fromUtf8(link));
}

void DeepLinks::receive(const QString &link)
{
    latestLink_ = link;
    qCInfo(lcDeepLinks).noquote() << "received link" << linkForLog(link);
    Q_EMIT linkReceived(link);
}

} // namespace vando
