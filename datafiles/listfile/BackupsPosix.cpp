/*
 * Finds the root folder for a user's backups on POSIX and turns a directory's path into the single
 * folder name used under it. folderFor joins the two, and keep refuses to work with an empty root,
 * so finding no home ends in an error rather than in a backup at a relative path.
 */
#include "datafiles/listfile/Backups.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace parlune {
namespace {

namespace fs = std::filesystem;

// A file name may be 255 bytes; the rest is for the hash that keeps a cut
// name apart from others.
constexpr std::size_t longestFolderName = 200;

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
        return home;
    // The strings found points to lie in buffer, so pw_dir has to be copied into a path before
    // this returns.
    std::array<char, 4096> buffer;
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return {};
}

}  // namespace

BackupFolder BackupFolder::forUser()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && fs::path(state).is_absolute())
        return BackupFolder(fs::path(state) / "parlune" / "backups");
    const fs::path home = homeFolder();
    if (home.empty()) return BackupFolder({});
    return BackupFolder(home / ".local" / "state" / "parlune" / "backups");
}

std::string backupFolderName(const fs::path& directory)
{
    std::string name;
    std::string_view path = directory.native();
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) return "-";
    // /home/a-b becomes home-a\x2db: a dash of the path itself is escaped so that it cannot be
    // mistaken for a slash.
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '/') {
            name += '-';
        } else if (c == '-' || c == '\\' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            name += escaped;
        } else {
            name += static_cast<char>(c);
        }
    }
    return cutFolderName(std::move(name), directory.native(), longestFolderName);
}

}  // namespace parlune
