#pragma once

#include <string>
#include <system_error>

namespace parlune {

// The system's words for an error, in UTF-8 as every message is. On
// Windows the system's own messages come in the ANSI code page (and in the
// user's language), with a line break at their end.
std::string errorText(const std::error_code& error);

}  // namespace parlune
