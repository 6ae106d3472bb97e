#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace vando::settings {

// Adds one outgoing e-mail provider of the tenant.
class EmailSettingsPage {
public:
    static QWidget *create(QWidget *parent);

    // The keys of a mailer's credential fields, in order.
    static QStringList fieldKeys(const QString &mailer);
    // The request body's "data" from the typed values (blank ones left out, numbers as integers).
    static Json providerData(const QString &mailer, const QList<QPair<QString, QString>> &typed);
};

} // namespace vando::settings
