#include "datafiles/format/DateText.h"

#include <cstdlib>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace parlune {

std::string userDateLocale()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        if (name == "C" || name == "POSIX")
            return "en_US_POSIX";
        return name;
    }
    return "en_US_POSIX";
}

std::string shortDateText(int year, int month, int day, std::string_view localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeName).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern("yyyyMMdd", status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};

    // Noon GMT in both calendar and format: no time zone can move the day.
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.clear();
    calendar.set(year, month - 1, day, 12, 0, 0);
    const UDate date = calendar.getTime(status);
    format.setTimeZone(*icu::TimeZone::getGMT());
    if (U_FAILURE(status))
        return {};

    icu::UnicodeString text;
    format.format(date, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

}  // namespace parlune
