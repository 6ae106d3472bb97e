#include "vando_business/core/utils/date_format.h"

#include "vando_business/core/services/app_date_format.h"

#include <array>

namespace vando {

namespace date_format_detail {

constexpr std::array<const char *, 12> kMonthNames = {
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};
constexpr std::array<const char *, 7> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString padded(qint64 number, qsizetype width)
{
    return QString::number(number).rightJustified(width, u'0');
}

// One run of the same pattern letter, e.g. "MMM".
QString field(const QDateTime &value, QChar letter, qsizetype count)
{
    const QDate date = value.date();
    const QTime time = value.time();
    switch (letter.unicode()) {
    case 'd':
        return padded(date.day(), count);
    case 'M':
        if (count >= 4)
            return QString::fromLatin1(kMonthNames[date.month() - 1]);
        if (count == 3)
            return QString::fromLatin1(kMonthNames[date.month() - 1]).left(3);
        return padded(date.month(), count);
    case 'y':
        if (count == 2)
            return padded(((date.year() % 100) + 100) % 100, 2);
        return padded(date.year(), count);
    case 'E': {
        const QString name = QString::fromLatin1(kWeekdayNames[date.dayOfWeek() - 1]);
        return count >= 4 ? name : name.left(3);
    }
    case 'h': {
        const int hour = time.hour() % 12;
        return padded(hour == 0 ? 12 : hour, count);
    }
    case 'H':
        return padded(time.hour(), count);
    case 'm':
        return padded(time.minute(), count);
    case 's':
        return padded(time.second(), count);
    case 'a':
        return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    default:
        // A letter the formatter does not know is printed as it stands.
        return QString(count, letter);
    }
}

} // namespace date_format_detail

QString formatDatePattern(const QDateTime &value, QStringView pattern)
{
    using namespace date_format_detail;
    // An invalid date has no month or weekday to name (its numbers read 0 and -1).
    if (!value.isValid())
        return QString();
    QString out;
    out.reserve(pattern.size() + 8);
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            // A quoted run up to the closing quote (or the end); '' inside it is one quote.
            ++i;
            while (i < n) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < n && pattern[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        if (isPatternLetter(c)) {
            qsizetype run = 1;
            while (i + run < n && pattern[i + run] == c)
                ++run;
            out += field(value, c, run);
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

DateValue::DateValue(const QDateTime &value)
{
    if (value.isValid())
        m_value = value;
}

DateValue::DateValue(const QString &text) : m_value(parseIso(text)) {}

DateValue::DateValue(const char *text) : m_value(text ? parseIso(QString::fromUtf8(text)) : std::nullopt) {}

DateValue::DateValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return;
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.isValid())
            m_value = dt;
        return;
    }
    // A QDate prints as its ISO text and so reads as local midnight, like a plain date text.
    if (value.metaType().id() == QMetaType::QDate) {
        m_value = parseIso(value.toDate().toString(Qt::ISODate));
        return;
    }
    m_value = parseIso(value.toString());
}

DateValue::DateValue(const Json &value)
{
    if (const std::optional<QString> text = json::textForm(value))
        m_value = parseIso(*text);
}

std::optional<QDateTime> DateValue::parseIso(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 10 && text[4] == u'-')
        text += QStringLiteral("T00:00:00");
    // ISO 8601 allows a blank or a lower-case t between date and time, and a lower-case z.
    if (text.size() > 10 && (text[10] == u' ' || text[10] == u't'))
        text[10] = u'T';
    if (text.endsWith(u'z'))
        text[text.size() - 1] = u'Z';
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime) {
        // No offset: the machine's own time.
        parsed = QDateTime(parsed.date(), parsed.time(), AppDateFormat::machineZone());
        if (!parsed.isValid())
            return std::nullopt;
    }
    return parsed;
}

QString formatDate(const DateValue &value)
{
    return value.dateTime() ? AppDateFormat::instance().formatDate(*value.dateTime()) : QString();
}

QString formatDateTime(const DateValue &value)
{
    return value.dateTime() ? AppDateFormat::instance().formatDateTime(*value.dateTime()) : QString();
}

QString formatTime(const DateValue &value)
{
    return value.dateTime() ? AppDateFormat::instance().formatTime(*value.dateTime()) : QString();
}

QString formatWithPattern(const DateValue &value, QStringView pattern)
{
    return value.dateTime() ? formatDatePattern(*value.dateTime(), pattern) : QString();
}

} // namespace vando
