#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

class QWidget;

namespace vando::settings {

// The tenant profile's display settings as the general settings page holds them.
struct GeneralSettingsValues {
    QString currency = QStringLiteral("USD");
    QString timezone = QStringLiteral("Africa/Nairobi");
    QString language = QStringLiteral("en");
    QString dateFormat = QStringLiteral("DD/MM/YYYY");
    QString timeFormat = QStringLiteral("24h");
    QString datetimeStyle = QStringLiteral("comma");
    bool showSeconds = false;
    bool operator==(const GeneralSettingsValues &) const = default;
};

// Default currency, time zone, language and the date and time formats of the whole application.
class GeneralSettingsPage {
public:
    static QWidget *create(QWidget *parent);

    // The profile payload (wrapped in "data" any number of times) read with a default for every
    // value that is missing or not allowed.
    static GeneralSettingsValues readProfile(const Json &payload);
    // The fixed sample instant: 15 June 2026, 08:42:00 local time.
    static QDateTime sample();
    // The sample in the chosen date pattern, separator (styleKey, else the chosen style) and time.
    static QString previewDateTime(const GeneralSettingsValues &values, const QString &styleKey = {});
    static QString previewDate(const QString &dateFormatKey);
    static QString previewTime(const QString &timeFormat, bool showSeconds);
};

} // namespace vando::settings
