#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace parlune {

// Columns the text takes on a terminal: East Asian wide and fullwidth
// characters take two, combining marks and other zero-width ones none.
std::size_t displayWidth(std::string_view utf8);

// The text with control characters replaced, so that a title from a
// stranger's bookmark file cannot move the cursor or retitle the terminal.
std::string terminalSafe(std::string_view utf8);

// The text as it should reach out: on a terminal with control characters
// replaced but tabs and line breaks kept, so that a title cannot drive the
// terminal; to a file or a pipe byte for byte, as it was registered.
std::string shownOn(std::FILE* out, std::string text);

// At most width columns of terminalSafe(utf8), ending in "…" when cut.
std::string fitToWidth(std::string_view utf8, std::size_t width);

}  // namespace parlune
