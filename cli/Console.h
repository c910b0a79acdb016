#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace parlune {

// Sets the standard streams up for writeText: on Windows binary, so that a
// line break stays "\n" as in the files export writes.
void setUpStandardStreams();

// Whether out is shown to the user as it is written: a terminal, or on
// Windows a console window.
bool isTerminal(std::FILE* out);

// Writes all of the UTF-8 text to out and flushes it; false when that
// failed, errno saying why. A file or a pipe gets the UTF-8 bytes; a
// Windows console gets the characters, whatever its code page.
bool writeText(std::FILE* out, std::string_view utf8);

// Takes back a progress line of at most columns columns written to a
// terminal, leaving the cursor at its start.
void eraseLine(std::FILE* out, std::size_t columns);

}  // namespace parlune
