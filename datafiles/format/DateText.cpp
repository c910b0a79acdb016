/*
 * Converts calendar dates to a locale's short numeric form and back, using ICU. The constructor
 * builds one formatter that text() and parse() share, and both work in GMT, so that the local time
 * zone cannot shift the day. If it cannot be built, format_ stays empty, text() returns an empty
 * string and parse() returns nothing.
 */
#include "datafiles/format/DateText.h"

#include <cstdlib>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace parlune {

ShortDateForm::ShortDateForm(std::string_view localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    // The view need not end in a null, so it is copied into a string for c_str().
    const icu::Locale locale(std::string(localeName).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return;
    // This names the fields wanted, not their layout: the generator picks the locale's order and
    // separators, such as month/day/year for en_US.
    const icu::UnicodeString pattern = generator->getBestPattern("yyyyMMdd", status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    // ICU calls do nothing once status holds a failure, so this one check covers both the pattern
    // and the formatter.
    if (U_FAILURE(status))
        return;
    format->setTimeZone(*icu::TimeZone::getGMT());
    // A typed or imported date is taken only in the form it is shown in.
    format->setLenient(false);
    format_ = std::move(format);
}

ShortDateForm::~ShortDateForm() = default;

std::string ShortDateForm::text(CalendarDate date) const
{
    if (!format_)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    // A new calendar holds the current time; clearing it also drops the milliseconds, which set()
    // leaves alone.
    calendar.clear();
    // ICU counts months from 0, so March is passed as 2; parse() adds the 1 back.
    calendar.set(date.year, date.month - 1, date.day, 12, 0, 0);
    const UDate moment = calendar.getTime(status);
    if (U_FAILURE(status))
        return {};

    icu::UnicodeString text;
    format_->format(moment, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::optional<CalendarDate> ShortDateForm::parse(std::string_view text) const
{
    if (!format_)
        return std::nullopt;
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate moment = format_->parse(unicode, position);
    // The whole text must be used up: a valid date with anything after it is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.setTime(moment, status);
    const CalendarDate parsed{calendar.get(UCAL_YEAR, status), calendar.get(UCAL_MONTH, status) + 1,
                              calendar.get(UCAL_DATE, status)};
    // The year is counted within its era, so a BC date would otherwise pass as the same year AD.
    if (U_FAILURE(status) || calendar.get(UCAL_ERA, status) != icu::GregorianCalendar::AD)
        return std::nullopt;
    return parsed;
}

// The first variable that is set and not empty decides, LC_ALL before LC_TIME before LANG.
// Encoding and modifier are cut off: "ja_JP.UTF-8" gives "ja_JP".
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
    return ShortDateForm(localeName).text({year, month, day});
}

std::optional<CalendarDate> parseShortDate(std::string_view text, std::string_view localeName)
{
    return ShortDateForm(localeName).parse(text);
}

}  // namespace parlune
