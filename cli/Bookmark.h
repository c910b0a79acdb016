#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace parlune {

// One bookmark of a Netscape bookmark file, as browsers export it.
struct Bookmark {
    std::string address;
    std::string title;
    std::vector<std::string> folders;  // outermost first
    std::optional<std::time_t> added;
};

}  // namespace parlune
