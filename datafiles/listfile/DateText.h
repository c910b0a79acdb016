#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace parlune {

struct CalendarDate {
    int year;
    int month;  // 1-12
    int day;
    bool operator==(const CalendarDate&) const = default;
    auto operator<=>(const CalendarDate&) const = default;
};

enum class DatePart { year, month, day };

// Where one part of a date stands in its text, in characters (code points),
// end not included.
struct DatePartSpan {
    DatePart part;
    std::size_t begin;
    std::size_t end;
};

// The locale the desktop set for dates (LC_ALL, LC_TIME, then LANG; on
// Windows the user's region format), as an ICU locale name: "ja_JP.UTF-8"
// (or "ja-JP") gives "ja_JP".
std::string userDateLocale();

// The locale's numeric short date form, made once for many dates. Both ways
// run in GMT, calendar and format alike: no time zone can move the day.
class ShortDateForm {
public:
    explicit ShortDateForm(std::string_view localeName);
    ~ShortDateForm();
    ShortDateForm(const ShortDateForm&) = delete;
    ShortDateForm& operator=(const ShortDateForm&) = delete;

    // Empty where the locale has no such form.
    std::string text(CalendarDate date) const;
    std::optional<CalendarDate> parse(std::string_view text) const;
    // The year, month and day of text(date), in the order the text has them.
    std::vector<DatePartSpan> parts(CalendarDate date) const;

private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
};

// A date in the locale's numeric short form with a four-digit year, so
// that no century is lost: 2001/07/12 in ja, 07/12/2001 in en_US,
// 12.07.2001 in de.
std::string shortDateText(int year, int month, int day, std::string_view localeName);

// A date as the locale writes it in words, for a voice to read:
// 2001年7月12日 in ja, July 12, 2001 in en_US. Empty where ICU has no form.
std::string longDateText(CalendarDate date, std::string_view localeName);

// Reads back what shortDateText writes, and nothing looser: the picker
// takes a typed date only in the form it shows.
std::optional<CalendarDate> parseShortDate(std::string_view text, std::string_view localeName);

}  // namespace parlune
