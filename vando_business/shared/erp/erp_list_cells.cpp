#include "vando_business/shared/erp/erp_list_cells.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/number_format.h"

#include <QRegularExpression>

namespace vando {

namespace {

const QString kErpListDash = QStringLiteral("—");

const char *const kErpListMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The key patterns are built once, on first use.
struct ErpListCellPatterns {
    QRegularExpression money{
        QStringLiteral("(?:^|_)(salary|gross|net|deductions?|allowances?|bonuses?|overtime|loans?|taxes?|"
                       "price|cost|revenue|balance|amount|pay|budget|total|subtotal|tax|discount|paid|due|"
                       "fee|charge|rate|expense|income|spent|disbursed)(?:$|_)"),
        QRegularExpression::CaseInsensitiveOption};
    QRegularExpression dateTimeKey{
        QStringLiteral("_at$|^(?:check_in|check_out|last_login|scheduled_start|started|ended|paid_at|"
                       "approved_at|rejected_at)$|_(?:in|out)$"),
        QRegularExpression::CaseInsensitiveOption};
    QRegularExpression dateKey{
        QStringLiteral("(?:^|_)(date|dob)(?:$|_)|_date$|^date$|^(?:reporting_)?period_(?:start|end)$|"
                       "^(?:scheduled|planned|due|expected|delivery|shipment|invoice|posting|effective|"
                       "expiry|expiration)_for$"),
        QRegularExpression::CaseInsensitiveOption};
    QRegularExpression timeKey{QStringLiteral("(?:^|_)time$|_time$"), QRegularExpression::CaseInsensitiveOption};
    QRegularExpression codeKey{QStringLiteral("^(status|.+_status|method|payment_method|type|.+_type)$")};
    QRegularExpression codeValue{QStringLiteral("^[a-z]+(_[a-z]+)*$")};
    QRegularExpression timeOfDay{QStringLiteral("^(\\d{2}):(\\d{2})(?::\\d{2}(?:\\.\\d+)?)?$")};
    QRegularExpression midnightUtc{QStringLiteral("T00:00:00(\\.0+)?(Z|\\+00:00)$")};
    QRegularExpression bareDate{QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")};
};

const ErpListCellPatterns &erpListPatterns()
{
    static const ErpListCellPatterns patterns;
    return patterns;
}

QString erpListDayMonthYear(const QDate &date)
{
    return QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(kErpListMonths[date.month() - 1])
        + QLatin1Char(' ') + QString::number(date.year());
}

void erpListAppendTextForm(QString &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const Json &item : value) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            erpListAppendTextForm(out, item);
        }
        out += QLatin1Char(']');
        return;
    }
    case Json::value_t::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            out += json::toQString(it.key()) + QLatin1String(": ");
            erpListAppendTextForm(out, *it);
        }
        out += QLatin1Char('}');
        return;
    }
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += QLatin1String("null");
        return;
    default:
        out += json::textForm(value).value_or(QString());
        return;
    }
}

} // namespace

QString erpListTextForm(const Json &value)
{
    if (value.is_null() || value.is_discarded())
        return {};
    if (value.is_array() || value.is_object()) {
        QString out;
        erpListAppendTextForm(out, value);
        return out;
    }
    return json::textForm(value).value_or(QString());
}

std::optional<QString> erpListFormatTimeOfDay(const QString &text)
{
    const QRegularExpressionMatch match = erpListPatterns().timeOfDay.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + QLatin1Char(':') + match.captured(2);
}

std::optional<QString> erpListFormatDate(const QString &text)
{
    const QString head = text.size() > 9 ? text.left(10) : text;
    const QDate date = QDate::fromString(head, Qt::ISODate);
    if (!date.isValid() || head.size() != 10)
        return std::nullopt;
    return erpListDayMonthYear(date);
}

std::optional<QString> erpListFormatDateTime(const QString &text)
{
    const ErpListCellPatterns &p = erpListPatterns();
    if (std::optional<QString> time = erpListFormatTimeOfDay(text))
        return time;
    if (p.midnightUtc.match(text).hasMatch() || p.bareDate.match(text).hasMatch())
        return erpListFormatDate(text);
    if (const std::optional<QDateTime> parsed = DateValue::parseIso(text)) {
        const QDateTime local = parsed->toTimeZone(AppDateFormat::machineZone());
        return erpListDayMonthYear(local.date()) + QStringLiteral(", ")
            + local.time().toString(QStringLiteral("HH:mm"));
    }
    return erpListFormatDate(text);
}

QString erpListCellText(const QString &key, const Json *value)
{
    if (!value || value->is_null() || value->is_discarded())
        return kErpListDash;
    if (value->is_boolean())
        return value->get<bool>() ? tr3(QStringLiteral("Yes"), QStringLiteral("Oui"), QStringLiteral("Ndiyo"))
                                  : tr3(QStringLiteral("No"), QStringLiteral("Non"), QStringLiteral("Hapana"));
    const QString text = erpListTextForm(*value);
    if (text.isEmpty())
        return kErpListDash;
    const ErpListCellPatterns &p = erpListPatterns();
    if (p.money.match(key).hasMatch()) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return formatThousands(number);
    }
    if (p.dateTimeKey.match(key).hasMatch())
        if (std::optional<QString> shown = erpListFormatDateTime(text))
            return *shown;
    if (p.dateKey.match(key).hasMatch())
        if (std::optional<QString> shown = erpListFormatDate(text))
            return *shown;
    if (p.timeKey.match(key).hasMatch())
        if (std::optional<QString> shown = erpListFormatTimeOfDay(text))
            return *shown;
    if (p.codeKey.match(key).hasMatch() && p.codeValue.match(text).hasMatch()) {
        QString words = text;
        words.replace(QLatin1Char('_'), QLatin1Char(' '));
        words[0] = words[0].toUpper();
        return words;
    }
    return text;
}

QString erpListExportText(const Json *value)
{
    if (!value || value->is_null() || value->is_discarded())
        return {};
    if (value->is_array()) {
        QStringList items;
        for (const Json &item : *value)
            items.append(erpListTextForm(item));
        return items.join(QStringLiteral(", "));
    }
    if (value->is_object())
        return QString::fromUtf8(json::dump(*value));
    return erpListTextForm(*value);
}

QString erpListExportFileName(const QString &title)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString name = title.toLower();
    name.replace(others, QStringLiteral("_"));
    return name + QStringLiteral(".csv");
}

QString erpListSearchText(const Json &value)
{
    if (value.is_null() || value.is_discarded())
        return {};
    if (value.is_string())
        return json::toQString(value.get_ref<const std::string &>()).toLower();
    return erpListTextForm(value).toLower();
}

} // namespace vando
