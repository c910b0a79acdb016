/*
 * On POSIX systems the standard streams need no setting up, and UTF-8 goes to a terminal just as
 * to a file.
 */
#include "cli/Console.h"

#include <unistd.h>

namespace parlune {

void setUpStandardStreams() {}

bool isTerminal(std::FILE* out) { return ::isatty(::fileno(out)) == 1; }

bool writeText(std::FILE* out, std::string_view utf8)
{
    return std::fwrite(utf8.data(), 1, utf8.size(), out) == utf8.size() && std::fflush(out) == 0;
}

void eraseLine(std::FILE* out, std::size_t)
{
    // This clears to the end of the line, so no width is needed.
    std::fputs("\r\033[K", out);
}

}  // namespace parlune
