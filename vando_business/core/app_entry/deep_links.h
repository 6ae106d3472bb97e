#pragma once

#include "host/include/vando_engine_abi.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vando {

// The application's side of the deep-link plug-in: the link the program was started with and
// the stream of links that later starts hand over. Registered app-wide so that the root view can
// pick up a link that arrived before it existed.
class DeepLinks final : public QObject {
    Q_OBJECT
public:
    // Without a plug-in (a host that registers none) there is no start link and no stream.
    explicit DeepLinks(const VandoDeepLinkPlugin *plugin, QObject *parent = nullptr);
    ~DeepLinks() override;

    std::optional<QString> initialLink() const { return initialLink_; }
    // The newest link seen: a handed-over one, or else the start link.
    std::optional<QString> latestLink() const { return latestLink_; }

Q_SIGNALS:
    void linkReceived(const QString &link);

private:
    static void onLinkThunk(void *context, const char *link);
    void receive(const QString &link);

    const VandoDeepLinkPlugin *plugin_;
    std::optional<QString> initialLink_;
    std::optional<QString> latestLink_;
};

} // namespace vando
