#pragma once

#include <string>
#include <string_view>

namespace parlune {

// The locale the desktop set for dates (LC_ALL, LC_TIME, then LANG), as an
// ICU locale name: "ja_JP.UTF-8" gives "ja_JP".
std::string userDateLocale();

// A date in the locale's numeric short form with a four-digit year, so
// that no century is lost: 2001/07/12 in ja, 07/12/2001 in en_US,
// 12.07.2001 in de.
std::string shortDateText(int year, int month, int day, std::string_view localeName);

}  // namespace parlune
