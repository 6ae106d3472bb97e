#pragma once

#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace vando::settings {

// The tenant's automation rules: the list, the rule editor with its test and the run history.
class AutomationsPage {
public:
    static QWidget *create(QWidget *parent);

    // The three built-in starting points, texts in the active language.
    static QList<Json> templates();
    // The trigger picker's entries (shown text, value) for a catalogue and the current trigger.
    static QList<QPair<QString, QString>> triggerEntries(const Json &catalogue, const QString &trigger);
    // One condition as sent: the value as a number when the whole text reads as one.
    static Json conditionJson(const QString &field, const QString &op, const QString &value);
    static Json actionJson(const QString &type, const QString &to, const QString &subject, const QString &message,
                           const QString &provider);
    static QString actionLabel(const QString &type);
    static QString operatorLabel(const QString &op);
    static QString runStatus(const QString &status);
    static QString relativeTime(const Json &value, const QDateTime &now = QDateTime::currentDateTime());
    // The rule card's statistics line.
    static QString statsLine(const Json &rule, const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace vando::settings
