#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlune {

// Columns the text takes on a terminal: East Asian wide and fullwidth
// characters take two, combining marks and other zero-width ones none.
std::size_t displayWidth(std::string_view utf8);

// The text with control characters replaced, so that a title from a
// stranger's bookmark file cannot move the cursor or retitle the terminal.
std::string terminalSafe(std::string_view utf8);

// At most width columns of terminalSafe(utf8), ending in "…" when cut.
std::string fitToWidth(std::string_view utf8, std::size_t width);

}  // namespace parlune
