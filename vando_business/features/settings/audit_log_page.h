#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vando::settings {

// The filters of the audit list; absent means "All".
struct AuditFilters {
    std::optional<QString> module;
    std::optional<QString> action;
    QString search;
    std::optional<std::pair<QDate, QDate>> range;
};

// One page of the audit list as read from an answer.
struct AuditPage {
    QList<Json> rows;
    std::optional<QStringList> modules;
    std::optional<QStringList> actions;
};

// The retention settings the audit card edits.
struct AuditRetention {
    int days = 365;
    bool archive = true;
    QString email;
};

// The tenant's audit trail: 50 entries a page with filters, the detail dialog, the retention
// settings and the server-made export.
class AuditLogPage {
public:
    static QWidget *create(QWidget *parent);

    static QString filterQuery(const AuditFilters &filters);
    static AuditPage readPage(const Json &payload);
    static AuditRetention readRetention(const Json &list);
    // "Hr payroll" for "hr-payroll".
    static QString moduleLabel(const QString &option);
    static QColor actionColor(const QString &action);
    static QString actionIcon(const QString &action);
    // audit-log_20250301_to_20250331.csv
    static QString exportFileName(QDate from, QDate to, const QString &format);
    // Opens the detail of one entry.
    static QWidget *openDetail(QWidget *parent, const Json &entry);
};

} // namespace vando::settings
