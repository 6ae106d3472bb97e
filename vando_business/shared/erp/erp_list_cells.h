#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// The standard text of a list cell from its column key and value: "—" for nothing, Yes/No for
// flags, money keys grouped, date, date-time and time keys formatted, codes of status, method and
// type keys turned into words; anything else its text form.
QString erpListCellText(const QString &key, const Json *value);

// A value's text form as the list shows and exports it: integers in decimal, decimals always with
// a point (3.0 stays 3.0), lists as "[a, b]", maps as "{k: v, ...}"; absent for null.
QString erpListTextForm(const Json &value);

// An export field: empty for nothing, lists joined by ", ", maps as compact JSON, booleans
// "true"/"false", else the text form.
QString erpListExportText(const Json *value);

// "Credit Notes" → "credit_notes.csv".
QString erpListExportFileName(const QString &title);

// The date rules of the cells (absent when the text is not of that kind).
std::optional<QString> erpListFormatDate(const QString &text);
std::optional<QString> erpListFormatDateTime(const QString &text);
std::optional<QString> erpListFormatTimeOfDay(const QString &text);

// The text a search looks in for one value (lower case); empty for null.
QString erpListSearchText(const Json &value);

} // namespace vando
