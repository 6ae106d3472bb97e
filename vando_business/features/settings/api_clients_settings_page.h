#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace vando::settings {

// The tenant's API clients: machine credentials limited to scopes, made and rotated here.
class ApiClientsSettingsPage {
public:
    static QWidget *create(QWidget *parent);

    // byteCount bytes from the system's secure random source, URL-safe Base64 without padding.
    static QString randomToken(int byteCount);
    // The scopes to offer, grouped by the text before the first point ("Other" without one).
    static QList<QPair<QString, QStringList>> filteredGroups(const QStringList &catalogue, const QStringList &selected,
                                                            const QString &query);
    static QString titleCase(const QString &text);
};

} // namespace vando::settings
