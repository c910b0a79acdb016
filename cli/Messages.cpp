/*
 * Translates messages through gettext. initMessages binds the domain to a catalogue folder found
 * from where the executable lies, and has to run before tr and trn can find that catalogue.
 */
#include "cli/Messages.h"

#include <libintl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace parlune {
namespace {

constexpr const char* domain = "parlune-register";

// Asks /proc for the running file and falls back on argv0 if that fails. The result is made
// canonical, so symbolic links on the way do not matter.
std::filesystem::path executableFolder(const char* argv0)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return std::filesystem::weakly_canonical(self.parent_path(), error);
}

std::filesystem::path localeFolder(const char* argv0)
{
    const std::filesystem::path folder = executableFolder(argv0);
    std::error_code error;
    // With an error code, a missing build folder just compares as false and the search goes on.
    if (std::filesystem::equivalent(folder, PARLUNE_BUILD_BINDIR, error))
        return PARLUNE_BUILD_LOCALEDIR;
    // Relative to the executable, so an install under another prefix than
    // the configured one (~/.local) still finds its catalogue.
    const std::filesystem::path beside = folder / PARLUNE_BINDIR_TO_LOCALEDIR;
    if (std::filesystem::is_directory(beside, error))
        return beside;
    return PARLUNE_LOCALEDIR;
}

}  // namespace

void initMessages(const char* argv0)
{
    bindtextdomain(domain, localeFolder(argv0).c_str());
    textdomain(domain);
}

const char* tr(const char* english) { return gettext(english); }

const char* trn(const char* singular, const char* plural, unsigned long count)
{
    return ngettext(singular, plural, count);
}

}  // namespace parlune
