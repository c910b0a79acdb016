#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace parlune {

// The date text Add writes in the window (shortDateText), for many dates:
// the ICU pattern is made once, and each day's text once.
class DateFormat {
public:
    explicit DateFormat(std::string_view localeName);
    ~DateFormat();
    DateFormat(const DateFormat&) = delete;
    DateFormat& operator=(const DateFormat&) = delete;

    // The text of the local calendar day the moment falls on.
    const std::string& textOf(std::time_t moment);

    // The start of the local day a date text names, where it is a date in
    // this locale's form.
    std::optional<std::time_t> parse(std::string_view text);

private:
    std::optional<std::time_t> parseOnce(std::string_view text) const;

    std::unique_ptr<icu::SimpleDateFormat> format_;
    std::unordered_map<long, std::string> days_;  // by year * 10000 + month * 100 + day
    std::unordered_map<std::string, std::optional<std::time_t>> parsed_;
};

}  // namespace parlune
