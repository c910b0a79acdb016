#include "datafiles/listfile/Backups.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <tuple>
#include <vector>

#include "datafiles/listfile/FileReplacement.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;

// A file name may be 255 bytes; the rest is for the hash that keeps a cut
// name apart from others.
constexpr std::size_t longestFolderName = 200;

constexpr std::string_view timePattern = "dddd-dd-ddTdd-dd-dd.dddZ";
constexpr std::size_t backupTimeLength = 24;

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
        return home;
    std::array<char, 4096> buffer;
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return {};
}

// Each missing folder on the way is made private to the user, as the state
// folder itself should be.
std::error_code makeFolders(const fs::path& folder)
{
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return lastError();
    if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

// Gives what makeName makes the first free name of base, base-1, base-2...
// in folder; makeName returns 0 or the errno of its failure.
template <typename MakeName>
std::error_code nameFreely(const fs::path& folder, const std::string& base, MakeName makeName,
                           fs::path& named)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        named = folder / (attempt == 0 ? base : base + "-" + std::to_string(attempt));
        const int failure = makeName(named);
        if (failure == 0) return {};
        if (failure != EEXIST) return {failure, std::system_category()};
    }
    return std::make_error_code(std::errc::file_exists);
}

// Written under a temporary name and named only once durable, so that a
// save killed meanwhile leaves no cut-off version under a backup's name;
// the temporary is locked while it lives, so the next save can tell a dead
// one from another process's.
std::error_code copyInto(int from, off_t length, const fs::path& folder, const std::string& fileName,
                         const std::string& base, fs::path& named)
{
    FileDescriptor out;
    fs::path temporary;
    if (auto error = createTemporary(folder / fileName, S_IRUSR | S_IWUSR, out, temporary))
        return error;
    std::error_code error = copyBytes(from, out.get(), length);
    if (!error && ::fsync(out.get()) != 0) error = lastError();
    // A link, unlike a rename, never takes the place of another backup.
    if (!error)
        error = nameFreely(folder, base, [&](const fs::path& name) {
            return ::link(temporary.c_str(), name.c_str()) == 0 ? 0 : errno;
        }, named);
    ::unlink(temporary.c_str());
    return error;
}

bool isBackupNameFor(std::string_view name, std::string_view fileName)
{
    // "<file>." then the time, then "-N" when two saves met in one millisecond.
    static_assert(timePattern.size() == backupTimeLength);
    constexpr std::string_view pattern = timePattern;
    if (name.size() < fileName.size() + 1 + pattern.size() || !name.starts_with(fileName) ||
        name[fileName.size()] != '.')
        return false;
    const std::string_view time = name.substr(fileName.size() + 1, pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = time[i] >= '0' && time[i] <= '9';
        if (pattern[i] == 'd' ? !digit : time[i] != pattern[i]) return false;
    }
    const std::string_view rest = name.substr(fileName.size() + 1 + pattern.size());
    return rest.empty() || (rest.size() > 1 && rest[0] == '-' &&
                            rest.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

// The backups of fileName in folder, oldest first: by time, then by the
// number after it as a number (a 10 after a 9).
std::vector<std::string> versionsOf(const fs::path& folder, const std::string& fileName)
{
    using Version = std::tuple<std::string, unsigned long, std::string>;
    std::vector<Version> versions;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::string name = entry->path().filename().native();
        if (!isBackupNameFor(name, fileName)) continue;
        const std::size_t timeEnd = fileName.size() + 1 + backupTimeLength;
        const unsigned long number =
            name.size() > timeEnd ? std::strtoul(name.c_str() + timeEnd + 1, nullptr, 10) : 0;
        versions.emplace_back(name.substr(0, timeEnd), number, std::move(name));
    }
    std::sort(versions.begin(), versions.end());
    std::vector<std::string> names;
    names.reserve(versions.size());
    for (Version& version : versions) names.push_back(std::move(std::get<2>(version)));
    return names;
}

void dropOldest(const fs::path& folder, const std::vector<std::string>& versions)
{
    for (std::size_t i = 0; i + BackupFolder::versionsKept < versions.size(); ++i)
        ::unlink((folder / versions[i]).c_str());
}

// The same file, or one of the same size with the same bytes; any doubt is
// a difference, and costs at most one more backup.
bool holdsTheSame(const fs::path& backup, int fd, const struct stat& status)
{
    FileDescriptor kept(::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat keptStatus {};
    if (!kept || ::fstat(kept.get(), &keptStatus) != 0 || !S_ISREG(keptStatus.st_mode)) return false;
    if (keptStatus.st_dev == status.st_dev && keptStatus.st_ino == status.st_ino) return true;
    if (keptStatus.st_size != status.st_size) return false;
    constexpr std::size_t blockBytes = 256 * 1024;
    std::unique_ptr<char[]> ours(new char[blockBytes]), theirs(new char[blockBytes]);
    for (off_t offset = 0; offset < status.st_size;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(blockBytes, status.st_size - offset));
        if (::pread(fd, ours.get(), want, offset) != static_cast<ssize_t>(want) ||
            ::pread(kept.get(), theirs.get(), want, offset) != static_cast<ssize_t>(want) ||
            std::memcmp(ours.get(), theirs.get(), want) != 0)
            return false;
        offset += static_cast<off_t>(want);
    }
    return true;
}

std::uint64_t hashOf(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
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

fs::path BackupFolder::folderFor(const fs::path& directory) const
{
    return root_ / backupFolderName(directory);
}

std::error_code BackupFolder::keep(const fs::path& file, int fd, const struct stat& status,
                                   std::chrono::system_clock::time_point time, fs::path& kept) const
{
    if (root_.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code error;
    const fs::path parent = file.parent_path();
    const fs::path directory = fs::canonical(parent.empty() ? fs::path(".") : parent, error);
    if (error) return error;
    const fs::path folder = folderFor(directory);
    if ((error = makeFolders(folder))) return error;

    const std::string fileName = file.filename().native();
    removeDeadTemporaries(folder / fileName);
    const std::string base = fileName + "." + backupTime(time);
    // A save killed before it replaced the file left this version as the
    // newest backup. Kept again, it would push an older one out; left as it
    // is, it would not carry this save's time with the other files'.
    const std::vector<std::string> versions = versionsOf(folder, fileName);
    if (!versions.empty() && holdsTheSame(folder / versions.back(), fd, status)) {
        const fs::path newest = folder / versions.back();
        if (versions.back().starts_with(base)) {
            kept = newest;
            return {};
        }
        error = nameFreely(folder, base, [&](const fs::path& name) {
            return ::link(newest.c_str(), name.c_str()) == 0 ? 0 : errno;
        }, kept);
        if (error) return error;
        ::unlink(newest.c_str());
        syncDirectory(folder);
        return {};
    }

    // The old file is about to lose its name anyway, so a second name for it
    // is the backup, at no cost and whole by nature; a copy where the file
    // has other names that may still change it, or where a link cannot be
    // made.
    bool linked = false;
    if (status.st_nlink == 1) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        linked = !nameFreely(folder, base, [&](const fs::path& name) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                       ? 0 : errno;
        }, kept);
    }
    if (!linked && (error = copyInto(fd, status.st_size, folder, fileName, base, kept))) return error;
    syncDirectory(folder);
    dropOldest(folder, versionsOf(folder, fileName));
    return {};
}

std::string backupFolderName(const fs::path& directory)
{
    std::string name;
    std::string_view path = directory.native();
    while (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) return "-";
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
    if (name.size() > longestFolderName) {
        char hash[18];
        std::snprintf(hash, sizeof hash, ".%016llx",
                      static_cast<unsigned long long>(hashOf(directory.native())));
        name.resize(longestFolderName);
        name += hash;
    }
    return name;
}

std::string backupTime(std::chrono::system_clock::time_point time)
{
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc {};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(milliseconds % 1000));
    return text;
}

}  // namespace parlune
