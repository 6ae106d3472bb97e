#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

namespace vando::settings {

// The tenant's database backups: start one, the automatic schedule, and the recent backups.
class BackupSettingsPage {
public:
    static QWidget *create(QWidget *parent);
    // "Jun 15, 2026  08:42" in the device's local time; a text that is no date as it is.
    static QString formatDate(const QString &value);
};

} // namespace vando::settings
