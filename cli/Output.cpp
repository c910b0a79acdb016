/*
 * Writes text to C streams: writeAll turns a failed write into a RegisterError with the system's
 * reason, while warn ignores whether its line got through.
 */
#include <cerrno>
#include <cstring>

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/Register.h"

namespace parlune {

void writeAll(std::FILE* file, std::string_view text, const char* what)
{
    if (!writeText(file, text))
        throw RegisterError(format(tr("cannot write to %s: %s"), what, std::strerror(errno)));
}

void warn(std::FILE* err, const std::string& message)
{
    writeText(err, "parlune-register: " + message + "\n");
}

}  // namespace parlune
