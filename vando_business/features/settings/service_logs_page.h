#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace vando::settings {

enum class ServiceLogKind { application, gateway };

// The platform's application or gateway logs: filters, 50-record pages, detail and export.
class ServiceLogsPage {
public:
    static QWidget *create(ServiceLogKind kind, QWidget *parent);
    static QStringList exportColumns(ServiceLogKind kind);
};

// Writes an export piece by piece, so that each fetched page goes to the file at once: CSV
// through the shared writer (formulas neutralised), a pretty JSON array, or JSON Lines.
class ServiceLogExportWriter {
public:
    ServiceLogExportWriter(QString format, QStringList columns);
    QByteArray begin();
    QByteArray add(const QList<Json> &records);
    QByteArray finish();
    int count() const { return m_count; }

private:
    QString m_format;
    QStringList m_columns;
    int m_count = 0;
};

} // namespace vando::settings
