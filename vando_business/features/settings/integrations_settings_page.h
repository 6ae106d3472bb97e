#pragma once

#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

namespace vando::settings {

// The tenant's server-to-server API key, its webhook subscriptions and the dispatcher's metrics.
class IntegrationsSettingsPage {
public:
    static QWidget *create(QWidget *parent);

    static QString authTypeLabel(const QString &kind);
    // The credential text of an auth kind, as compact JSON ("" for "none").
    static QString authValue(const QString &kind, const QString &token, const QString &user, const QString &password,
                             const QString &header, const QString &value);
    // The sample payload of an event (the custom-event sample for any other).
    static Json samplePayload(const QString &event);
    // JSON indented by two spaces per level; 15.0 stays 15.0.
    static QString prettyJson(const Json &value);
    static QString formatDuration(qint64 seconds);
    static qint64 toInt(const Json *value);
    // "30s ago" … "6d ago", then the local date; an unreadable text as it is.
    static QString deliveryTime(const QString &value, const QDateTime &now = QDateTime::currentDateTime());
    // The key as shown on the card: only its last four characters stay visible.
    static QString maskKey(const QString &key);
};

} // namespace vando::settings
