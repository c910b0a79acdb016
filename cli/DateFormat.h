#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "datafiles/listfile/DateText.h"

namespace parlune {

// The date text Add writes in the window, for many dates: the form is made
// once, and each day's text once.
class DateFormat {
public:
    explicit DateFormat(std::string_view localeName) : form_(localeName) {}

    // The text of the local calendar day the moment falls on.
    const std::string& textOf(std::time_t moment);

    // The start of the local day a date text names, where it is a date in
    // this locale's form.
    std::optional<std::time_t> parse(std::string_view text);

private:
    std::optional<std::time_t> parseOnce(std::string_view text) const;

    ShortDateForm form_;
    std::unordered_map<long, std::string> days_;  // by year * 10000 + month * 100 + day
    std::unordered_map<std::string, std::optional<std::time_t>> parsed_;
};

}  // namespace parlune
