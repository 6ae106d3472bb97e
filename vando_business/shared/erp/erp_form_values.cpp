#include "vando_business/shared/erp/erp_form_values.h"

#include "vando_business/shared/erp/erp_form_expression.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_ui/src/kit/number_format.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace vando::erp_values {

namespace {

const char *const kErpMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QStringList erpSplitListText(const QString &text)
{
    QString inner = text;
    const bool bracketed = text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
    if (bracketed)
        inner = text.mid(1, text.size() - 2);
    QStringList out;
    for (const QString &part : inner.split(QLatin1Char(','))) {
        QString item = part.trimmed();
        if (bracketed) {
            if (item.startsWith(QLatin1Char('"')))
                item.remove(0, 1);
            if (item.endsWith(QLatin1Char('"')))
                item.chop(1);
        }
        if (!item.isEmpty())
            out.append(item);
    }
    return out;
}

// A stored date-time: the date and clock written in it and whether it names an instant (UTC or
// an offset). Absent when the text is not a date-time.
struct ErpStoredDateTime {
    QDateTime wallClock; // as written, no zone
    std::optional<QDateTime> instant;
};

std::optional<ErpStoredDateTime> erpReadStoredDateTime(const QString &raw)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?"
        "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto match = pattern.match(raw.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time = match.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    ErpStoredDateTime out{QDateTime(date, time, QTimeZone::utc()), std::nullopt};
    const QString offset = match.captured(8);
    if (!offset.isEmpty()) {
        int seconds = 0;
        if (offset.compare(QLatin1String("z"), Qt::CaseInsensitive) != 0) {
            const QString digits = QString(offset.mid(1)).remove(QLatin1Char(':'));
            const int hours = digits.left(2).toInt();
            const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
            seconds = (hours * 3600 + minutes * 60) * (offset.startsWith(QLatin1Char('-')) ? -1 : 1);
        }
        out.instant = QDateTime(date, time, QTimeZone::utc()).addSecs(-seconds);
    }
    return out;
}

QString erpTwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString textOf(const Json &value)
{
    return json::textForm(value).value_or(QString());
}

Json fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Json();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QString &item : value.toStringList())
            list.push_back(item);
        return list;
    }
    case QMetaType::QVariantList: {
        Json list = Json::array();
        for (const QVariant &item : value.toList())
            list.push_back(fromVariant(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object[it.key().toStdString()] = fromVariant(it.value());
        return object;
    }
    default:
        return value.toString();
    }
}

Json coerceOpeningHours(const Json &value)
{
    if (value.is_object())
        return value;
    if (value.is_string()) {
        const QString text = textOf(value);
        if (!text.trimmed().isEmpty())
            if (auto parsed = json::parse(text); parsed && parsed->is_object())
                return *parsed;
    }
    return Json::object();
}

QStringList coerceImageGallery(const Json &value)
{
    if (value.is_null() || value.is_discarded())
        return {};
    if (value.is_array()) {
        QStringList out;
        for (const Json &item : value) {
            const QString text = textOf(item);
            if (!text.trimmed().isEmpty())
                out.append(text);
        }
        return out;
    }
    const QString text = textOf(value);
    if (text.isEmpty() || text == QLatin1String("null"))
        return {};
    return erpSplitListText(text);
}

QStringList coerceMultiSelect(const Json &value)
{
    QStringList items;
    if (value.is_null() || value.is_discarded())
        return {};
    if (value.is_array()) {
        for (const Json &item : value) {
            const QString text = textOf(item);
            if (!text.isEmpty())
                items.append(text);
        }
    } else {
        const QString text = textOf(value);
        if (text.isEmpty() || text == QLatin1String("null"))
            return {};
        items = erpSplitListText(text);
    }
    items.removeDuplicates();
    return items;
}

QString groupedNumberText(const QString &text)
{
    const QString cleaned = QString(text).remove(QLatin1Char(',')).trimmed();
    if (cleaned.isEmpty())
        return text;
    const std::optional<FormNumber> number = readFormNumber(cleaned);
    if (!number)
        return text;
    return number->isInteger ? formatThousands(number->integer) : formatThousands(number->decimal);
}

QString loadedDateTimeText(const QString &text, const QTimeZone &zone)
{
    if (text.isEmpty())
        return text;
    const std::optional<ErpStoredDateTime> stored = erpReadStoredDateTime(text);
    if (!stored)
        return text;
    const QDateTime shown = stored->instant ? stored->instant->toTimeZone(zone) : stored->wallClock;
    return shown.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<QString> dateTimePayloadText(const QString &text, const QTimeZone &zone)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression wallClock(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{1,2}):(\\d{2})$"));
    const auto match = wallClock.match(trimmed);
    const QDate date = match.hasMatch()
        ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
        : QDate();
    const QTime time = match.hasMatch() ? QTime(match.captured(4).toInt(), match.captured(5).toInt())
                                        : QTime();
    if (!date.isValid() || !time.isValid()) {
        QString sent = trimmed;
        const qsizetype space = sent.indexOf(QLatin1Char(' '));
        if (space >= 0)
            sent[space] = QLatin1Char('T');
        return sent + QStringLiteral(":00Z");
    }
    const QDateTime utc = tenant_dates::toUtc(date, time, zone);
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:00")) + QLatin1Char('Z');
}

Json numberPayload(const QString &text)
{
    const QString cleaned = text.trimmed().remove(QLatin1Char(','));
    if (cleaned.isEmpty())
        return Json();
    const std::optional<FormNumber> number = readFormNumber(cleaned);
    if (cleaned.contains(QLatin1Char('.'))) {
        if (number)
            return number->value();
    } else if (number && number->isInteger) {
        return number->integer;
    }
    return cleaned;
}

Json hiddenNumberPayload(const QString &text)
{
    const QString cleaned = QString(text).remove(QLatin1Char(','));
    const std::optional<FormNumber> number = readFormNumber(cleaned.trimmed());
    if (number) {
        if (cleaned.contains(QLatin1Char('.')) || !number->isInteger)
            return number->value();
        return number->integer;
    }
    return cleaned;
}

Json commaListPayload(const QString &text)
{
    QStringList items;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty() && !items.contains(item))
            items.append(item);
    }
    return items;
}

Json staticDropdownBoolPayload(const std::optional<QString> &selection)
{
    if (!selection || selection->isEmpty())
        return Json();
    return *selection == QLatin1String("true") || *selection == QLatin1String("1")
        || *selection == QLatin1String("yes");
}

QString renderLabelTemplate(const QString &pattern, const Json &item)
{
    static const QRegularExpression placeholder(
        QStringLiteral("\\{([A-Za-z0-9_]+)(?:\\|([A-Za-z0-9_]+))?\\}"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(pattern);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(pattern).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const Json *value = json::find(item, match.captured(1).toStdString());
        QString text = value ? textOf(*value) : QString();
        const QString format = match.captured(2);
        if (!format.isEmpty() && !text.isEmpty()) {
            if (auto stored = erpReadStoredDateTime(text);
                stored && (format == QLatin1String("date") || format == QLatin1String("datetime"))) {
                const QDateTime shown = stored->wallClock;
                text = erpTwoDigits(shown.date().day()) + QLatin1Char(' ')
                    + QLatin1String(kErpMonths[shown.date().month() - 1]) + QLatin1Char(' ')
                    + QString::number(shown.date().year());
                if (format == QLatin1String("datetime"))
                    text += QLatin1Char(' ') + erpTwoDigits(shown.time().hour()) + QLatin1Char(':')
                        + erpTwoDigits(shown.time().minute());
            }
        }
        out += text;
    }
    out += QStringView(pattern).mid(last);
    return out.trimmed();
}

QString itemLabel(const ErpField &field, const Json &item)
{
    if (field.optionLabelTemplate)
        return renderLabelTemplate(*field.optionLabelTemplate, item);
    if (!field.optionLabelKey)
        return QStringLiteral("—");
    const QStringList path = field.optionLabelKey->split(QLatin1Char('.'));
    const Json *current = &item;
    for (const QString &segment : path) {
        if (!current->is_object())
            return QStringLiteral("—");
        current = json::find(*current, segment.toStdString());
        if (!current)
            return QStringLiteral("—");
    }
    const std::optional<QString> text = json::textForm(*current);
    return text ? *text : QStringLiteral("—");
}

ErpChoice mapApiItem(const ErpField &field, const Json &item)
{
    const Json *value = json::find(item, field.valueKey().toStdString());
    return {itemLabel(field, item), value ? textOf(*value) : QString()};
}

QString autofillText(const QString &pattern, const Json &item)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(pattern);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(pattern).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const Json *value = json::find(item, match.captured(1).toStdString());
        out += value ? textOf(*value) : QString();
    }
    out += QStringView(pattern).mid(last);
    return out.trimmed();
}

QString localizeApiErrorMessage(const Json &data, const QString &fallback)
{
    struct Row {
        const char *key;
        const char *en;
        const char *fr;
        const char *sw;
    };
    static const Row rows[] = {
        {"bsc.objective.scope_level.invalid", "Scope Level must be one of: org_unit, enterprise, board.",
         "Le niveau de portée doit être l'un des suivants : org_unit, enterprise, board.",
         "Kiwango cha upeo lazima kiwe mojawapo ya: org_unit, enterprise, board."},
        {"bsc.objective.scope_level.org_unit_required",
         "Org Unit is required when Scope Level is Organization Unit.",
         "L'unité organisationnelle est obligatoire lorsque le niveau de portée est 'Unité organisationnelle'.",
         "Kitengo cha shirika kinahitajika wakati Kiwango cha upeo ni Kitengo cha shirika."},
        {"bsc.objective.scope_level.board_committee_required",
         "Board scope requires selecting a board committee owner.",
         "La portée Conseil nécessite la sélection d'un comité du conseil comme propriétaire.",
         "Upeo wa Bodi unahitaji kuchagua kamati ya bodi kama mmiliki."},
        {"bsc.objective.owner_type.invalid",
         "Owner Type must be one of: employee, user, person, committee, org_unit, branch, role, position.",
         "Le type de propriétaire doit être l'un des suivants : employee, user, person, committee, org_unit, branch, role, position.",
         "Aina ya mmiliki lazima iwe mojawapo ya: employee, user, person, committee."},
        {"bsc.objective.owner.required", "Please select an owner for the selected Owner Type.",
         "Veuillez sélectionner un propriétaire pour le type de propriétaire choisi.",
         "Tafadhali chagua mmiliki kwa aina ya mmiliki uliyochagua."},
        {"bsc.kpi.name.required", "KPI name is required.", "Le nom du KPI est requis.",
         "Jina la KPI linahitajika."},
        {"bsc.kpi.objective_or_perspective.required", "Objective or perspective is required.",
         "L'objectif ou la perspective est requis.", "Lengo au mtazamo unahitajika."},
        {"bsc.kpi.frequency.invalid", "Invalid KPI frequency.", "Fréquence KPI invalide.",
         "Mzunguko wa KPI si sahihi."},
        {"bsc.kpi.type.invalid", "Invalid KPI type.", "Type de KPI invalide.", "Aina ya KPI si sahihi."},
        {"bsc.kpi.directional_type.invalid", "Invalid directional type.", "Type directionnel invalide.",
         "Aina ya mwelekeo si sahihi."},
        {"bsc.kpi.status.invalid", "Invalid KPI status.", "Statut KPI invalide.", "Hali ya KPI si sahihi."},
        {"bsc.initiative.name.required", "Initiative name is required.", "Le nom de l'initiative est requis.",
         "Jina la mpango linahitajika."},
        {"bsc.initiative.status.invalid", "Invalid initiative status.", "Statut de l'initiative invalide.",
         "Hali ya mpango si sahihi."},
        {"bsc.initiative.dates.invalid_range", "Due date must be on or after start date.",
         "La date d'échéance doit être postérieure ou égale à la date de début.",
         "Tarehe ya mwisho lazima iwe sawa au baada ya tarehe ya kuanza."},
        {"bsc.period.required_fields", "Name, start date, and end date are required.",
         "Le nom, la date de début et la date de fin sont requis.",
         "Jina, tarehe ya kuanza, na tarehe ya mwisho vinahitajika."},
        {"bsc.period.dates.invalid_range", "Start date must be on or before end date.",
         "La date de début doit être antérieure ou égale à la date de fin.",
         "Tarehe ya kuanza lazima iwe sawa au kabla ya tarehe ya mwisho."},
        {"bsc.score_window.required_fields", "Start date and end date are required.",
         "Les dates de début et de fin sont requises.",
         "Tarehe ya kuanza na tarehe ya mwisho zinahitajika."},
        {"bsc.score_window.dates.invalid_range",
         "Score window start date must be on or before end date.",
         "La date de début de la fenêtre de score doit être antérieure ou égale à la date de fin.",
         "Tarehe ya kuanza ya dirisha la alama lazima iwe sawa au kabla ya tarehe ya mwisho."},
    };
    if (!data.is_object())
        return fallback;
    const Json *keyValue = json::find(data, "error_key");
    const QString key = keyValue ? textOf(*keyValue).trimmed() : QString();
    if (key.isEmpty())
        return fallback;
    for (const Row &row : rows)
        if (key == QLatin1String(row.key))
            return tr3(QString::fromUtf8(row.en), QString::fromUtf8(row.fr), QString::fromUtf8(row.sw));
    return fallback;
}

QString templateVariableLabel(const Json &description)
{
    const Json *labelValue = json::find(description, "label");
    const QString label = labelValue ? textOf(*labelValue).trimmed() : QString();
    if (!label.isEmpty() && !label.contains(QLatin1Char('_')))
        return label;
    const Json *nameValue = json::find(description, "name");
    const QString name = nameValue ? textOf(*nameValue) : QString();
    QStringList words;
    for (const QString &word : QString(name).replace(QLatin1Char('_'), QLatin1Char(' '))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(word.left(1).toUpper() + word.mid(1));
    return words.join(QLatin1Char(' '));
}

QList<Json> templateVariableDescriptions(const Json &record)
{
    const Json *raw = json::find(record, "variables");
    if (!raw)
        return {};
    Json variables = *raw;
    if (variables.is_string()) {
        const auto parsed = json::parse(textOf(variables));
        variables = parsed ? *parsed : Json::array();
    }
    QList<Json> out;
    if (!variables.is_array())
        return out;
    for (const Json &item : variables) {
        if (!item.is_object())
            continue;
        const Json *name = json::find(item, "name");
        if (name && !textOf(*name).isEmpty())
            out.append(item);
    }
    return out;
}

std::optional<QString> textInputError(const ErpField &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (field.required && trimmed.isEmpty())
        return tr3(QStringLiteral("%1 is required"), QStringLiteral("%1 est requis"),
                   QStringLiteral("%1 inahitajika"))
            .arg(field.label.text());
    if (trimmed.isEmpty())
        return std::nullopt;
    if (field.type == ErpFieldType::email) {
        static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!email.match(trimmed).hasMatch())
            return tr3(QStringLiteral("Enter a valid email address"),
                       QStringLiteral("Saisissez une adresse e-mail valide"),
                       QStringLiteral("Weka anwani sahihi ya barua pepe"));
    }
    if (field.type == ErpFieldType::password && trimmed.size() < 8)
        return tr3(QStringLiteral("Password must be at least 8 characters"),
                   QStringLiteral("Le mot de passe doit comporter au moins 8 caractères"),
                   QStringLiteral("Nywila lazima iwe angalau herufi 8"));
    return std::nullopt;
}

} // namespace vando::erp_values
