#pragma once

#include "vando_business/shared/erp/erp_field.h"
#include "vando_core/src/json/json.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>

#include <optional>

// The record form's value rules that need no widget: how stored values are read into the form,
// how typed values are sent, how loaded items are labelled and how refusals are worded.
namespace vando::erp_values {

// A value as the form reads it ("" for absent or null; integers as digits, decimals with their
// ".0", booleans "true"/"false", lists and objects as JSON).
QString textOf(const Json &value);
Json fromVariant(const QVariant &value);

// Stored values of the kinds that are not plain text.
Json coerceOpeningHours(const Json &value);
QStringList coerceImageGallery(const Json &value);
// In first-seen order, without repeats.
QStringList coerceMultiSelect(const Json &value);

// What a number input shows for a loaded or initial value: grouped ("1,250.50") when it reads
// as a number, else the text unchanged.
QString groupedNumberText(const QString &text);

// A loaded date-time as the text of its input, "YYYY-MM-DD HH:MM" in the zone: an instant (with
// "Z" or an offset) is shown as the wall-clock time of the zone; a text without an offset as the
// clock time written in it; an unreadable text unchanged.
QString loadedDateTimeText(const QString &text, const QTimeZone &zone);
// The input's "YYYY-MM-DD HH:MM" (a wall-clock time of the zone) as the UTC instant
// "YYYY-MM-DDTHH:MM:00Z"; nothing for an empty text. A text that does not read is sent as the
// wall-clock text with "Z", as typed.
std::optional<QString> dateTimePayloadText(const QString &text, const QTimeZone &zone);

// Payload values by kind.
Json numberPayload(const QString &text);       // visible number fields
Json hiddenNumberPayload(const QString &text); // a hidden number field's non-empty text
Json commaListPayload(const QString &text);
Json staticDropdownBoolPayload(const std::optional<QString> &selection);

// "{name}" and "{name|date}" / "{name|datetime}" of an option label template.
QString renderLabelTemplate(const QString &pattern, const Json &item);
// The label of a loaded item: the template, else the label key (a dotted path walks nested
// objects), else "—".
QString itemLabel(const ErpField &field, const Json &item);
ErpChoice mapApiItem(const ErpField &field, const Json &item);
// "{name}" of an autofill pattern from the chosen item, trimmed.
QString autofillText(const QString &pattern, const Json &item);

// The text of a refused save's "error_key" in the active language, else the fallback.
QString localizeApiErrorMessage(const Json &data, const QString &fallback);

// The label of a template variable input: its "label" when it holds no "_", else its name in
// title case ("client_full_name" → "Client Full Name").
QString templateVariableLabel(const Json &description);
// The "variables" of a template record, as the descriptions that have a name.
QList<Json> templateVariableDescriptions(const Json &record);

// The message of a text input's own check, or nothing.
std::optional<QString> textInputError(const ErpField &field, const QString &text);

} // namespace vando::erp_values
