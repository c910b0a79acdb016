#include "datafiles/format/DateText.h"

#include <cstdlib>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace parlune {
namespace {

// Both ways run in GMT, calendar and format alike: no time zone can move
// the day.
std::unique_ptr<icu::SimpleDateFormat> shortDateFormat(std::string_view localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeName).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern("yyyyMMdd", status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->setTimeZone(*icu::TimeZone::getGMT());
    return format;
}

}  // namespace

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
    const auto format = shortDateFormat(localeName);
    if (!format)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.clear();
    calendar.set(year, month - 1, day, 12, 0, 0);
    const UDate date = calendar.getTime(status);
    if (U_FAILURE(status))
        return {};

    icu::UnicodeString text;
    format->format(date, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::optional<CalendarDate> parseShortDate(std::string_view text, std::string_view localeName)
{
    const auto format = shortDateFormat(localeName);
    if (!format)
        return std::nullopt;
    format->setLenient(false);
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate date = format->parse(unicode, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.setTime(date, status);
    const CalendarDate parsed{calendar.get(UCAL_YEAR, status), calendar.get(UCAL_MONTH, status) + 1,
                              calendar.get(UCAL_DATE, status)};
    if (U_FAILURE(status) || calendar.get(UCAL_ERA, status) != icu::GregorianCalendar::AD)
        return std::nullopt;
    return parsed;
}

}  // namespace parlune
