#pragma once

#include <cstdarg>
#include <string>

namespace parlune {

// vsnprintf into a string of the length it needs; arguments is left as
// it was given (a copy is read).
std::string printfText(const char* pattern, va_list arguments);

}  // namespace parlune
