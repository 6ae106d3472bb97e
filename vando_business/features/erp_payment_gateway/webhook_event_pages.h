#pragma once

#include <QList>
#include <QString>

namespace vando {
struct ErpDetailConfig;
struct ErpField;
struct ErpListConfig;
} // namespace vando

namespace vando::gateway {

// The five fields of a webhook event the server received from a provider; read-only.
QList<ErpField> _webhookFields();

class WebhookEventsListPage {
public:
    static ErpListConfig config();
};

class WebhookEventDetailPage {
public:
    static ErpDetailConfig config(const QString &id);
};

} // namespace vando::gateway
