#include "vando_business/shared/custom_fields/custom_field_def.h"

#include "vando_l10n/src/tr3.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vando {

namespace {

QString memberText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

bool exactlyTrue(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

CustomFieldDef CustomFieldDef::fromJson(const Json &object)
{
    CustomFieldDef def;
    def.id = memberText(object, "id");
    def.entityType = memberText(object, "entity_type");
    def.fieldKey = memberText(object, "field_key");
    def.label = memberText(object, "label");
    if (const std::optional<QString> type = json::optText(object, "field_type"))
        def.fieldType = *type;
    def.options = json::textList(json::list(object, "options"));
    def.isRequired = exactlyTrue(object, "is_required");
    def.showInList = exactlyTrue(object, "show_in_list");
    def.helpText = memberText(object, "help_text");
    // A position that is not a number is read as 0 rather than guessed from text.
    if (const Json *order = json::find(object, "sort_order"); order && order->is_number()) {
        const double d = order->get<double>();
        def.sortOrder = std::isfinite(d) ? static_cast<int>(std::trunc(std::clamp(d, -2.0e9, 2.0e9))) : 0;
    }
    return def;
}

QString CustomFieldDef::display(const Json &value, const QString &yes, const QString &no)
{
    static const QString dash = QStringLiteral("—");
    if (value.is_null() || value.is_discarded())
        return dash;
    if (value.is_array()) {
        QStringList parts;
        for (const Json &element : value)
            parts.append(element.is_null() ? QStringLiteral("null") : json::textForm(element).value_or(QString()));
        return parts.isEmpty() ? dash : parts.join(QStringLiteral(", "));
    }
    if (value.is_boolean())
        return value.get<bool>() ? yes : no;
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::round(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return json::textForm(value).value_or(QString());
    }
    if (value.is_number())
        return json::textForm(value).value_or(QString());
    const QString text = json::textForm(value).value_or(QString()).trimmed();
    return text.isEmpty() ? dash : text;
}

QString customFieldEntityType(const QString &module, const QString &resource)
{
    static const QRegularExpression idSegment(QStringLiteral(
        "^([0-9]+|[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})$"));
    const QString path = resource.section(QLatin1Char('?'), 0, 0).toLower();
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(idSegment.match(segment).hasMatch() ? QStringLiteral("_") : segment);
    return module.toLower() + QLatin1Char('.') + segments.join(QLatin1Char('/'));
}

std::optional<QString> customFieldRecordId(const Json &payload)
{
    if (!payload.is_object())
        return std::nullopt;
    if (const Json *id = json::find(payload, "id")) {
        if (std::optional<QString> text = json::textForm(*id); text && !text->isEmpty())
            return text;
    }
    for (auto it = payload.begin(); it != payload.end(); ++it) {
        if (it.value().is_object() && json::has(it.value(), "id"))
            return json::textForm(it.value()["id"]);
    }
    return std::nullopt;
}

QString customFieldYes()
{
    return tr3(QStringLiteral("Yes"), QStringLiteral("Oui"), QStringLiteral("Ndiyo"));
}

QString customFieldNo()
{
    return tr3(QStringLiteral("No"), QStringLiteral("Non"), QStringLiteral("Hapana"));
}

} // namespace vando
