/*
 * Steps dates in two ways. Day steps turn the date into a running day count, add, and turn it
 * back, so carries need no special cases. Month and year steps work on a count of months and then
 * cut the day to fit. The caret lookup chooses which part steppedDate moves.
 */
#include "shell/DateSteps.h"

#include <algorithm>

namespace parlune {
namespace {

bool leapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01, and back (Howard Hinnant's civil-date algorithms).
long daysFromCivil(CalendarDate date)
{
    // Years here start in March, which puts the leap day last; January and February count with the
    // year before.
    const long year = date.month <= 2 ? date.year - 1 : date.year;
    // Division truncates towards zero, so negative years are shifted first to round down.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // For 12 July the shifted month is 4: (153 * 4 + 2) / 5 = 122 days before July, plus 11, gives
    // 133.
    const long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate civilFromDays(long days)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

}  // namespace

int daysInMonth(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table unchecked.
    return month == 2 && leapYear(year) ? 29 : lengths[month - 1];
}

CalendarDate addedDays(CalendarDate date, int days)
{
    return civilFromDays(daysFromCivil(date) + days);
}

CalendarDate addedMonths(CalendarDate date, int months)
{
    const long total = long{date.year} * 12 + (date.month - 1) + months;
    // A total of -1 gives year -1 and, below, month 12.
    const long year = total >= 0 ? total / 12 : (total - 11) / 12;
    const int month = static_cast<int>(total - year * 12) + 1;
    const int y = static_cast<int>(year);
    return {y, month, std::min(date.day, daysInMonth(y, month))};
}

CalendarDate steppedDate(CalendarDate date, DatePart part, int steps)
{
    switch (part) {
    case DatePart::year:
        return addedMonths(date, 12 * steps);
    case DatePart::month:
        return addedMonths(date, steps);
    case DatePart::day:
        break;
    }
    return addedDays(date, steps);
}

CalendarDate clampedDate(CalendarDate date, CalendarDate lowest, CalendarDate highest)
{
    // Needs lowest to be no later than highest.
    return std::clamp(date, lowest, highest);
}

DatePart partAtCaret(const std::vector<DatePartSpan>& parts, std::size_t caret)
{
    if (parts.empty())
        return DatePart::day;
    // A caret before the first part takes that part. The spans must be in order of begin, since
    // the last match wins.
    DatePart found = parts.front().part;
    for (const DatePartSpan& span : parts)
        if (span.begin <= caret)
            found = span.part;
    return found;
}

}  // namespace parlune
