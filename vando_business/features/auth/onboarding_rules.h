#pragma once

#include "vando_core/src/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vando::auth {

// The set-up wizard's URL slug from a company name: lower case, trimmed, only ASCII letters,
// digits, "_", blanks and "-" kept, runs of blanks and "_" as one "-", no doubled or edge "-".
QString setupAutoSlug(const QString &companyName);

// A proposed workspace code and URL name for a business name, made unique by the time.
struct TenantIdentity {
    QString code;
    QString slug;
};
TenantIdentity seedTenantIdentity(const QString &company, qint64 nowMs);
QString toBase36(qint64 value);

// One "@" with something before it, no blanks, and a dot with text on both sides after it.
bool isPlausibleEmail(const QString &trimmedText);

// The first and last word of a person's name (the last only when there are two or more).
struct NameParts {
    QString first;
    QString last;
};
NameParts nameParts(const QString &name);

// The managed services the client knows, in the order it shows them.
const QStringList &knownManagedServices();
// Each offered service's mode from a saved "managedServices" list: the first entry naming it,
// "none" without one or with a mode other than "none", "managed" or "tenant".
QHash<QString, QString> serviceModesFromDraft(const QStringList &offered, const Json &managedServices);

} // namespace vando::auth
