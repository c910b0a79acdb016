#pragma once

#include <cstddef>
#include <vector>

#include "datafiles/listfile/DateText.h"

namespace parlune {

// The date arithmetic of the picker's keys, on the proleptic Gregorian
// calendar. A month or year step that lands past the end of the new month
// (31 January + 1 month) gives that month's last day.

int daysInMonth(int year, int month);

CalendarDate addedDays(CalendarDate date, int days);
CalendarDate addedMonths(CalendarDate date, int months);

// One step of the part of the date: a day step carries into the month and
// year, a month step into the year.
CalendarDate steppedDate(CalendarDate date, DatePart part, int steps);

CalendarDate clampedDate(CalendarDate date, CalendarDate lowest, CalendarDate highest);

// The part a caret at this character position of the text is in: the last
// part that starts at or before it, so a caret just after the year still
// steps the year and one on a separator the part before it.
DatePart partAtCaret(const std::vector<DatePartSpan>& parts, std::size_t caret);

}  // namespace parlune
