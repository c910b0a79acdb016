/*
 * Copies the arguments from argv[1] on; argc must be at least 1.
 */
#include "cli/CommandLine.h"

namespace parlune {

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace parlune
