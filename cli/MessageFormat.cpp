/*
 * Hands the pattern and its variable arguments on to printfText, and ends the argument list before
 * returning the text.
 */
#include "cli/Messages.h"

#include <cstdarg>

#include "cli/PrintfText.h"

namespace parlune {

std::string format(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    std::string text = printfText(pattern, arguments);
    va_end(arguments);
    return text;
}

}  // namespace parlune
