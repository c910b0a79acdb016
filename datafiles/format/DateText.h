#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlune {

struct CalendarDate {
    int year;
    int month;  // 1-12
    int day;
    bool operator==(const CalendarDate&) const = default;
    auto operator<=>(const CalendarDate&) const = default;
};

// The locale the desktop set for dates (LC_ALL, LC_TIME, then LANG), as an
// ICU locale name: "ja_JP.UTF-8" gives "ja_JP".
std::string userDateLocale();

// A date in the locale's numeric short form with a four-digit year, so
// that no century is lost: 2001/07/12 in ja, 07/12/2001 in en_US,
// 12.07.2001 in de.
std::string shortDateText(int year, int month, int day, std::string_view localeName);

// Reads back what shortDateText writes, and nothing looser: the picker
// takes a typed date only in the form it shows.
std::optional<CalendarDate> parseShortDate(std::string_view text, std::string_view localeName);

}  // namespace parlune
