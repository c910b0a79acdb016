#pragma once

#include <string>

#include "cli/DateFormat.h"
#include "cli/Register.h"

namespace parlune {

// The register as a Netscape bookmark file that browsers import: one link
// per registration, in register order, in UTF-8.
std::string bookmarkFileOf(const Register& lists, DateFormat& dates);

}  // namespace parlune
