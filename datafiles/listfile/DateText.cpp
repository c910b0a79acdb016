/*
 * Converts between calendar dates and the text a locale shows for them, through ICU. ShortDateForm
 * builds one format for its locale, and its text, parts and parse all share it, so what is shown,
 * where its fields lie and what is accepted agree. Dates go in as a moment at noon GMT, and every
 * format and calendar here is set to GMT, so the day cannot shift with the user's time zone. A
 * locale ICU cannot serve leaves the form without a format, and its methods then give empty
 * results.
 */
#include "datafiles/listfile/DateText.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/fpositer.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace parlune {

ShortDateForm::ShortDateForm(std::string_view localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeName).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return;
    // This is a skeleton, not a pattern: it names the fields wanted, and the generator supplies
    // the locale's order and separators.
    const icu::UnicodeString pattern = generator->getBestPattern("yyyyMMdd", status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return;
    format->setTimeZone(*icu::TimeZone::getGMT());
    // A typed or imported date is taken only in the form it is shown in.
    format->setLenient(false);
    // Stored only once fully set up, so a format_ that is not null is ready to use.
    format_ = std::move(format);
}

ShortDateForm::~ShortDateForm() = default;

namespace {

// Noon, so that no rounding of the moment can reach another day.
std::optional<UDate> momentOf(CalendarDate date)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    // Clearing drops the current time the calendar starts with, whose milliseconds set would leave
    // in place. ICU counts months from 0, so July goes in as 6. The calendar is lenient by
    // default: February 30, 2001 gives the moment of March 2, not a failure.
    calendar.clear();
    calendar.set(date.year, date.month - 1, date.day, 12, 0, 0);
    const UDate moment = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return moment;
}

std::string utf8Of(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// A locale's pattern may write the year or month with any of several ICU fields, so they are
// folded into three parts here. Other fields, such as an era, give nothing and are left out of the
// spans.
std::optional<DatePart> partOfField(int32_t field)
{
    switch (field) {
    case UDAT_YEAR_FIELD:
    case UDAT_EXTENDED_YEAR_FIELD:
    case UDAT_YEAR_NAME_FIELD:
        return DatePart::year;
    case UDAT_MONTH_FIELD:
    case UDAT_STANDALONE_MONTH_FIELD:
        return DatePart::month;
    case UDAT_DATE_FIELD:
        return DatePart::day;
    default:
        return std::nullopt;
    }
}

}  // namespace

std::string ShortDateForm::text(CalendarDate date) const
{
    const auto moment = momentOf(date);
    if (!format_ || !moment)
        return {};
    icu::UnicodeString text;
    format_->format(*moment, text);
    return utf8Of(text);
}

// The spans index the same string that text returns for this date, with end one past the last
// character: 07/12/2001 in en_US gives month 0 to 2, day 3 to 5 and year 6 to 10.
std::vector<DatePartSpan> ShortDateForm::parts(CalendarDate date) const
{
    const auto moment = momentOf(date);
    if (!format_ || !moment)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    icu::FieldPositionIterator fields;
    format_->format(*moment, text, &fields, status);
    if (U_FAILURE(status))
        return {};

    std::vector<DatePartSpan> spans;
    icu::FieldPosition field;
    while (fields.next(field)) {
        if (const auto part = partOfField(field.getField()))
            // ICU counts UTF-16 units; the text box counts characters.
            spans.push_back({*part, static_cast<std::size_t>(text.countChar32(0, field.getBeginIndex())),
                             static_cast<std::size_t>(text.countChar32(0, field.getEndIndex()))});
    }
    // Put in reading order, so that callers need not depend on the order in which ICU reports
    // fields.
    std::sort(spans.begin(), spans.end(),
              [](const DatePartSpan& a, const DatePartSpan& b) { return a.begin < b.begin; });
    return spans;
}

std::optional<CalendarDate> ShortDateForm::parse(std::string_view text) const
{
    if (!format_)
        return std::nullopt;
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate moment = format_->parse(unicode, position);
    // ICU stops without an error at the first character it has no use for, so the end must be
    // checked too: 07/12/2001x stops at 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return std::nullopt;

    // The moment is read back through a Gregorian calendar because the locale's format may count
    // years in another one, as Thai does.
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.setTime(moment, status);
    const CalendarDate parsed{calendar.get(UCAL_YEAR, status), calendar.get(UCAL_MONTH, status) + 1,
                              calendar.get(UCAL_DATE, status)};
    // UCAL_YEAR counts within its era, so without this test a year BC would come back as the same
    // number AD.
    if (U_FAILURE(status) || calendar.get(UCAL_ERA, status) != icu::GregorianCalendar::AD)
        return std::nullopt;
    return parsed;
}

std::string userDateLocale()
{
#ifdef _WIN32
    // Windows keeps the user's format in the region setting, not in the
    // environment: "ja-JP", or "de-DE_phoneb" with a sort order after it.
    wchar_t wide[LOCALE_NAME_MAX_LENGTH];
    if (GetUserDefaultLocaleName(wide, LOCALE_NAME_MAX_LENGTH) == 0)
        return "en_US_POSIX";
    std::string tag;
    // Stopping at the underscore drops the sort order, which is no part of a language tag:
    // de-DE_phoneb is read as de-DE and becomes de_DE.
    for (const wchar_t* c = wide; *c != L'\0' && *c != L'_'; ++c) {
        if (*c > 0x7F) return "en_US_POSIX";
        tag += static_cast<char>(*c);
    }
    char name[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.c_str(), name, sizeof name, nullptr, &status);
    // The warning is not a failure to U_FAILURE, but it means name has no terminating zero and
    // cannot be returned as a string.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || *name == '\0')
        return "en_US_POSIX";
    return name;
#else
    // The first variable with a value decides, even if ICU does not know its locale; an empty one
    // counts as unset.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string name(value);
        // The encoding and modifier go before the comparison, so that C.UTF-8 is also seen as C.
        name = name.substr(0, name.find_first_of(".@"));
        if (name == "C" || name == "POSIX")
            return "en_US_POSIX";
        return name;
    }
    return "en_US_POSIX";
#endif
}

// Each call builds a new format for the locale; for many dates, keep one ShortDateForm instead.
std::string shortDateText(int year, int month, int day, std::string_view localeName)
{
    return ShortDateForm(localeName).text({year, month, day});
}

std::optional<CalendarDate> parseShortDate(std::string_view text, std::string_view localeName)
{
    return ShortDateForm(localeName).parse(text);
}

std::string longDateText(CalendarDate date, std::string_view localeName)
{
    const auto moment = momentOf(date);
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(
        icu::DateFormat::kLong, icu::Locale(std::string(localeName).c_str())));
    // createDateInstance reports failure by returning null, having no status to set.
    if (!format || !moment)
        return {};
    format->setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format->format(*moment, text);
    return utf8Of(text);
}

}  // namespace parlune
