#pragma once

#include <string>
#include <vector>

namespace parlune {

// The arguments after the program's name, in UTF-8. On Windows they are
// taken from the wide command line, so that a file name outside the ANSI
// code page arrives whole.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace parlune
