#pragma once

#include "vando_core/src/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>
#include <stdexcept>

namespace vando::lms {

// A calendar answer whose shape is wrong ("Invalid academic calendar: years row").
class AcademicCalendarFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AcademicCalendarWarning { noYear, yearOutdated, noTerms, termsEnded };

struct AcademicCalendarStatus {
    std::optional<Json> year; // the current year
    std::optional<Json> term; // the term running today
    std::optional<AcademicCalendarWarning> warning;
};

// An institution's academic years and terms, as the server lists them.
struct AcademicCalendar {
    QList<Json> years;
    QList<Json> terms;

    // From {"years": [...], "terms": [...]}; throws AcademicCalendarFormatError when either is not
    // a list of objects.
    static AcademicCalendar fromJson(const Json &map);

    // The current year (the first marked "is_current"), the term running on the moment's local
    // date, and what needs the user's attention.
    AcademicCalendarStatus status(const QDateTime &moment) const;
};

// A record's "start_date" or "end_date" as a calendar date; none when missing or unreadable.
std::optional<QDate> academicDate(const Json &record, const char *key);
// Days from start to end, both counted; none without both dates or with the end first.
std::optional<int> academicPeriodDays(const Json &record);

} // namespace vando::lms
