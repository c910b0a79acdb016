/*
 * Gives the standard library's message for an error, unchanged.
 */
#include "cli/ErrorText.h"

namespace parlune {

std::string errorText(const std::error_code& error) { return error.message(); }

}  // namespace parlune
