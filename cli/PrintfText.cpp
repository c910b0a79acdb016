/*
 * Formats in two passes, one to measure the text and one to write it; a length of zero or an error
 * gives an empty string.
 */
#include "cli/PrintfText.h"

#include <cstdio>

namespace parlune {

std::string printfText(const char* pattern, va_list arguments)
{
    va_list counting;
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, counting);
    va_end(counting);
    std::string text;
    if (length > 0) {
        va_list writing;
        va_copy(writing, arguments);
        // One byte more for the null that vsnprintf ends with, dropped again below.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), pattern, writing);
        va_end(writing);
        text.resize(static_cast<std::size_t>(length));
    }
    return text;
}

}  // namespace parlune
