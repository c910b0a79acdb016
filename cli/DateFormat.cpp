/*
 * Turns moments into the text of their local day and back, remembering each result so that the
 * same day or text is not worked out again.
 */
#include "cli/DateFormat.h"

namespace parlune {

const std::string& DateFormat::textOf(std::time_t moment)
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    const CalendarDate day{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // Month and day stay below 100, so each day has its own key: 7 March 2024 gives 20240307.
    auto [entry, added] = days_.try_emplace(day.year * 10000L + day.month * 100L + day.day);
    if (added) entry->second = form_.text(day);
    return entry->second;
}

std::optional<std::time_t> DateFormat::parse(std::string_view text)
{
    auto [entry, added] = parsed_.try_emplace(std::string(text));
    // A text that is no date is remembered too, as an empty result.
    if (added) entry->second = parseOnce(text);
    return entry->second;
}

std::optional<std::time_t> DateFormat::parseOnce(std::string_view text) const
{
    if (text.empty()) return std::nullopt;
    const std::optional<CalendarDate> day = form_.parse(text);
    if (!day) return std::nullopt;
    std::tm local{};
    local.tm_year = day->year - 1900;
    local.tm_mon = day->month - 1;
    local.tm_mday = day->day;
    // -1 leaves it to mktime whether summer time holds on that day.
    local.tm_isdst = -1;
    const std::time_t start = std::mktime(&local);
    if (start == -1) return std::nullopt;
    return start;
}

}  // namespace parlune
