#include <cerrno>
#include <cstring>

#include "cli/Commands.h"
#include "cli/Messages.h"
#include "cli/Register.h"

namespace parlune {

void writeAll(std::FILE* file, std::string_view text, const char* what)
{
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0)
        throw RegisterError(format(tr("cannot write to %s: %s"), what, std::strerror(errno)));
}

void warn(std::FILE* err, const std::string& message)
{
    std::fprintf(err, "parlune-register: %s\n", message.c_str());
}

}  // namespace parlune
