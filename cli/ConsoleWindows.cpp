#include "cli/Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "cli/WideTextWindows.h"

namespace parlune {
namespace {

// The console behind out, or nothing for a file, a pipe or the NUL device
// (which the C library's isatty takes for a terminal).
HANDLE consoleOf(std::FILE* out)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(out)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

}  // namespace

void setUpStandardStreams()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool isTerminal(std::FILE* out) { return consoleOf(out) != nullptr; }

bool writeText(std::FILE* out, std::string_view utf8)
{
    const HANDLE console = consoleOf(out);
    if (!console)
        return std::fwrite(utf8.data(), 1, utf8.size(), out) == utf8.size() &&
               std::fflush(out) == 0;
    // What the C library still holds goes first, in its order.
    if (std::fflush(out) != 0) return false;
    const std::wstring wide = wideOfUtf8(utf8);
    std::size_t written = 0;
    while (written < wide.size()) {
        // The console takes a limited amount at a time.
        std::size_t chunk = std::min<std::size_t>(wide.size() - written, 8192);
        // Never half of a character outside the BMP.
        if (chunk > 1 && IS_HIGH_SURROGATE(wide[written + chunk - 1])) --chunk;
        DWORD done = 0;
        if (!::WriteConsoleW(console, wide.data() + written, static_cast<DWORD>(chunk), &done,
                             nullptr) ||
            done == 0) {
            errno = EIO;
            return false;
        }
        written += done;
    }
    return true;
}

// A console without terminal sequences (before Windows 10, or with them
// off) would show "\033[K" as it is: the line is written over with spaces.
void eraseLine(std::FILE* out, std::size_t columns)
{
    writeText(out, "\r" + std::string(columns, ' ') + "\r");
}

}  // namespace parlune
