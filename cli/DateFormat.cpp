#include "cli/DateFormat.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace parlune {
namespace {

// Noon GMT, as shortDateText does: no time zone can move the day.
UDate noonOf(int year, int month, int day, UErrorCode& status)
{
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.clear();
    calendar.set(year, month - 1, day, 12, 0, 0);
    return calendar.getTime(status);
}

}  // namespace

DateFormat::DateFormat(std::string_view localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(localeName).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return;
    const icu::UnicodeString pattern = generator->getBestPattern("yyyyMMdd", status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return;
    format->setTimeZone(*icu::TimeZone::getGMT());
    format->setLenient(false);
    format_ = std::move(format);
}

DateFormat::~DateFormat() = default;

const std::string& DateFormat::textOf(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    const long key = year * 10000L + month * 100L + day;
    auto [entry, added] = days_.try_emplace(key);
    if (added && format_) {
        UErrorCode status = U_ZERO_ERROR;
        const UDate date = noonOf(year, month, day, status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString text;
            format_->format(date, text);
            text.toUTF8String(entry->second);
        }
    }
    return entry->second;
}

std::optional<std::time_t> DateFormat::parse(std::string_view text)
{
    auto [entry, added] = parsed_.try_emplace(std::string(text));
    if (added) entry->second = parseOnce(text);
    return entry->second;
}

std::optional<std::time_t> DateFormat::parseOnce(std::string_view text) const
{
    if (!format_ || text.empty()) return std::nullopt;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate date = format_->parse(unicode, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    calendar.setTime(date, status);
    std::tm local{};
    local.tm_year = calendar.get(UCAL_EXTENDED_YEAR, status) - 1900;
    local.tm_mon = calendar.get(UCAL_MONTH, status);
    local.tm_mday = calendar.get(UCAL_DATE, status);
    local.tm_isdst = -1;
    if (U_FAILURE(status)) return std::nullopt;
    const std::time_t start = std::mktime(&local);
    if (start == -1) return std::nullopt;
    return start;
}

}  // namespace parlune
