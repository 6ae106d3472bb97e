#include "vando_lms/src/academic_calendar.h"

namespace vando::lms {

namespace {

QList<Json> academicRows(const Json &map, const char *key)
{
    const Json *list = json::find(map, key);
    if (!list || !list->is_array())
        throw AcademicCalendarFormatError(std::string("Invalid academic calendar: ") + key);
    QList<Json> out;
    for (const Json &row : *list) {
        if (!row.is_object())
            throw AcademicCalendarFormatError(std::string("Invalid academic calendar: ") + key + " row");
        out << row;
    }
    return out;
}

bool academicContains(const Json &record, const QDate &today)
{
    const auto start = academicDate(record, "start_date");
    const auto end = academicDate(record, "end_date");
    return start && end && *start <= today && today <= *end;
}

bool academicIsCurrent(const Json &year)
{
    const Json *flag = json::find(year, "is_current");
    if (!flag)
        return false;
    return (flag->is_boolean() && flag->get<bool>()) || (flag->is_string() && flag->get<std::string>() == "true");
}

} // namespace

std::optional<QDate> academicDate(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value)
        return std::nullopt;
    const QString text = json::textForm(*value).value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QDate plain = QDate::fromString(text, Qt::ISODate);
    if (plain.isValid() && text.size() == 10)
        return plain;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    // A moment with a zone counts by its UTC date; one without by the date it names.
    return moment.timeSpec() == Qt::LocalTime ? moment.date() : moment.toUTC().date();
}

std::optional<int> academicPeriodDays(const Json &record)
{
    const auto start = academicDate(record, "start_date");
    const auto end = academicDate(record, "end_date");
    if (!start || !end || *end < *start)
        return std::nullopt;
    return int(start->daysTo(*end)) + 1;
}

AcademicCalendar AcademicCalendar::fromJson(const Json &map)
{
    AcademicCalendar calendar;
    calendar.years = academicRows(map, "years");
    calendar.terms = academicRows(map, "terms");
    return calendar;
}

AcademicCalendarStatus AcademicCalendar::status(const QDateTime &moment) const
{
    const QDate today = moment.toLocalTime().date();
    AcademicCalendarStatus out;
    for (const Json &year : years) {
        if (academicIsCurrent(year)) {
            out.year = year;
            break;
        }
    }
    if (!out.year) {
        out.warning = AcademicCalendarWarning::noYear;
        return out;
    }
    const Json yearId = out.year->contains("id") ? (*out.year)["id"] : Json();
    QList<Json> own;
    for (const Json &term : terms) {
        const Json termYear = term.contains("academic_year_id") ? term["academic_year_id"] : Json();
        if (termYear == yearId)
            own << term;
    }
    const bool yearHoldsToday = academicContains(*out.year, today);
    if (yearHoldsToday) {
        for (const Json &term : std::as_const(own)) {
            if (academicContains(term, today)) {
                out.term = term;
                break;
            }
        }
    }
    if (!yearHoldsToday) {
        out.warning = AcademicCalendarWarning::yearOutdated;
    } else if (own.isEmpty()) {
        out.warning = AcademicCalendarWarning::noTerms;
    } else {
        bool allEnded = true;
        for (const Json &term : std::as_const(own)) {
            if (!academicPeriodDays(term)) {
                out.warning = AcademicCalendarWarning::noTerms;
                return out;
            }
            if (*academicDate(term, "end_date") >= today)
                allEnded = false;
        }
        if (allEnded)
            out.warning = AcademicCalendarWarning::termsEnded;
    }
    return out;
}

} // namespace vando::lms
