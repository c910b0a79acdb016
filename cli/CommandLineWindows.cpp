/*
 * Splits the process's wide command line into UTF-8 arguments, falling back to the narrow argv if
 * that fails.
 */
#include "cli/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "cli/WideTextWindows.h"

namespace parlune {
namespace {

// CommandLineToArgvW returns the pointers and their strings as one block, so a single LocalFree
// releases both.
struct LocalDeleter {
    void operator()(LPWSTR* memory) const { ::LocalFree(memory); }
};

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalDeleter> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8OfWide(wide.get()[i]));
    return arguments;
}

}  // namespace parlune
