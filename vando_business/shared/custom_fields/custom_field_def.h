#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// One custom field definition of an entity type, as the server files it. Made only from a
// definitions answer; the client never re-sorts definitions, so sortOrder is kept for the editor.
class CustomFieldDef {
public:
    static CustomFieldDef fromJson(const Json &object);

    QString id;
    QString entityType;
    QString fieldKey;
    QString label;
    QString fieldType = QStringLiteral("text");
    QStringList options;
    bool isRequired = false;
    bool showInList = false;
    QString helpText;
    int sortOrder = 0;

    // The value as users read it: "—" for nothing, lists joined by ", ", booleans as yes/no,
    // whole numbers without decimals.
    static QString display(const Json &value, const QString &yes = QStringLiteral("Yes"),
                           const QString &no = QStringLiteral("No"));

    bool operator==(const CustomFieldDef &) const = default;
};

// The key under which the server files the definitions and values of a resource: the lower-cased
// module, ".", and the resource path without its query, with record-id segments replaced by "_".
QString customFieldEntityType(const QString &module, const QString &resource);

// The id of a new record in the payload of a create answer; absent when none can be found.
std::optional<QString> customFieldRecordId(const Json &payload);

// The localised "Yes" / "No" pair of the active language.
QString customFieldYes();
QString customFieldNo();

} // namespace vando
