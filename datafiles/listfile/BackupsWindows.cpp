/*
 * Picks the backup root from the user's local application data and writes a directory's path as
 * one name that Windows accepts. Single characters are escaped first, then the finished name is
 * checked for a device, and only then is it measured and cut, since both escapes lengthen it. An
 * empty root makes keep fail before it touches the disk.
 */
#include "datafiles/listfile/Backups.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "datafiles/listfile/LongPathWindows.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;

// Short enough that the whole path of a backup stays within MAX_PATH (260)
// under an ordinary %LOCALAPPDATA%, as not every program reading it copes
// with longer ones.
constexpr std::size_t longestFolderName = 120;

fs::path localApplicationData()
{
    if (const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != L'\0' &&
                                                             fs::path(local).is_absolute())
        return local;
    // known is freed whether or not the call succeeds; folder holds its own copy by then.
    PWSTR known = nullptr;
    fs::path folder;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK) folder = known;
    ::CoTaskMemFree(known);
    return folder;
}

// Case and extension do not matter: nul.txt is compared as NUL. COM and LPT count only with one
// digit from 1 to 9 after them, so COM0 and COM10 are no devices here.
bool isDeviceName(std::string_view name)
{
    // The part before the first dot is what Windows takes for a device.
    name = name.substr(0, name.find('.'));
    std::string upper;
    for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : plain)
        if (upper == device) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

void escape(std::string& name, unsigned char c)
{
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    name += escaped;
}

}  // namespace

BackupFolder BackupFolder::forUser()
{
    const fs::path local = localApplicationData();
    if (local.empty()) return BackupFolder({});
    return BackupFolder(local / "parlune" / "backups");
}

std::string backupFolderName(const fs::path& directory)
{
    const std::string path = utf8Of(withoutLongPrefix(directory.native()));
    if (path.empty()) return "-";

    // The percent sign is among these because it starts an escape: left bare, a folder really
    // named a%2Db would get the same name as a-b.
    constexpr std::string_view forbidden = "-%<>:\"|?*";
    const bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    std::string name;
    // C:\my-app. becomes C-my%2Dapp%2E.
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '\\' || c == '/')
            name += '-';
        else if (drive && i == 1)
            continue;  // the drive's colon
        else if (forbidden.find(static_cast<char>(c)) != std::string_view::npos || c < 0x20 || c == 0x7F ||
                 (i == 0 && c == '.') || (i + 1 == path.size() && (c == '.' || c == ' ')))
            escape(name, c);
        else
            name += static_cast<char>(c);
    }
    if (isDeviceName(name)) {
        // Changing the first character is enough to break the match: con becomes %63on.
        const auto first = static_cast<unsigned char>(name[0]);
        name.erase(0, 1);
        std::string escaped;
        escape(escaped, first);
        name.insert(0, escaped);
    }
    // Beyond this check name[longestFolderName] exists. It is the first byte a cut would drop, so
    // the cut moves back while that byte continues a UTF-8 character: one of three bytes starting
    // at 119 is left out whole, and the cut falls at 119.
    if (name.size() <= longestFolderName) return name;
    // Cut between characters, not inside one.
    std::size_t longest = longestFolderName;
    while (longest > 0 && (static_cast<unsigned char>(name[longest]) & 0xC0) == 0x80) --longest;
    return cutFolderName(std::move(name), path, longest);
}

}  // namespace parlune
