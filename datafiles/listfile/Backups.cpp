#include "datafiles/listfile/Backups.h"

#include <algorithm>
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

constexpr std::string_view timePattern = "dddd-dd-ddTdd-dd-dd.dddZ";
constexpr std::size_t backupTimeLength = 24;

// Gives what makeName makes the first free name of base, base-1, base-2...
// in folder; makeName returns its failure, std::errc::file_exists when the
// name is taken.
template <typename MakeName>
std::error_code nameFreely(const fs::path& folder, const std::string& base, MakeName makeName,
                           fs::path& named)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        named = folder / pathOfUtf8(attempt == 0 ? base : base + "-" + std::to_string(attempt));
        const std::error_code failure = makeName(named);
        if (!failure) return {};
        if (failure != std::errc::file_exists) return failure;
    }
    return std::make_error_code(std::errc::file_exists);
}

// Written under a temporary name and named only once durable, so that a
// save killed meanwhile leaves no cut-off version under a backup's name;
// the temporary is locked while it lives, so the next save can tell a dead
// one from another process's.
std::error_code copyInto(const FileHandle& from, std::uint64_t length, const fs::path& folder,
                         const std::string& fileName, const std::string& base, fs::path& named)
{
    FileHandle out;
    fs::path temporary;
    if (auto error = createTemporary(folder / pathOfUtf8(fileName), Readers::ownerOnly, out, temporary))
        return error;
    std::error_code error = copyBytes(from, out, length);
    if (!error) error = syncFile(out);
#ifdef _WIN32
    out.reset();  // Windows links and removes no file open unshared
#endif
    // A link, unlike a rename, never takes the place of another backup.
    if (!error)
        error = nameFreely(folder, base, [&](const fs::path& name) {
            return linkName(temporary, name);
        }, named);
    removeName(temporary);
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
        std::string name = utf8Of(entry->path().filename());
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
        removeName(folder / pathOfUtf8(versions[i]));
}

// The same file, or one of the same size with the same bytes; any doubt is
// a difference, and costs at most one more backup.
bool holdsTheSame(const fs::path& backup, const FileHandle& fd, const FileStatus& status)
{
    const FileHandle kept = openToRead(backup, Links::refuse);
    std::optional<FileStatus> keptStatus;
    if (!kept || !(keptStatus = statusOf(kept)) || keptStatus->kind != FileKind::regular) return false;
    if (sameFile(*keptStatus, status)) return true;
    if (keptStatus->size != status.size) return false;
    constexpr std::size_t blockBytes = 256 * 1024;
    std::unique_ptr<char[]> ours(new char[blockBytes]), theirs(new char[blockBytes]);
    for (std::uint64_t offset = 0; offset < status.size;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, status.size - offset));
        if (!readAt(fd, ours.get(), want, offset) || !readAt(kept, theirs.get(), want, offset) ||
            std::memcmp(ours.get(), theirs.get(), want) != 0)
            return false;
        offset += want;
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

fs::path BackupFolder::folderFor(const fs::path& directory) const
{
    return root_ / pathOfUtf8(backupFolderName(directory));
}

std::error_code BackupFolder::keep(const fs::path& file, const FileHandle& fd, const FileStatus& status,
                                   std::chrono::system_clock::time_point time, fs::path& kept) const
{
    if (root_.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code error;
    const fs::path parent = file.parent_path();
    const fs::path directory = fs::canonical(parent.empty() ? fs::path(".") : parent, error);
    if (error) return error;
    const fs::path folder = folderFor(directory);
    if ((error = makePrivateFolders(folder))) return error;

    const std::string fileName = utf8Of(file.filename());
    removeDeadTemporaries(folder / pathOfUtf8(fileName));
    const std::string base = fileName + "." + backupTime(time);
    // A save killed before it replaced the file left this version as the
    // newest backup. Kept again, it would push an older one out; left as it
    // is, it would not carry this save's time with the other files'.
    const std::vector<std::string> versions = versionsOf(folder, fileName);
    if (!versions.empty() && holdsTheSame(folder / pathOfUtf8(versions.back()), fd, status)) {
        const fs::path newest = folder / pathOfUtf8(versions.back());
        if (versions.back().starts_with(base)) {
            kept = newest;
            return {};
        }
        error = nameFreely(folder, base, [&](const fs::path& name) {
            return linkName(newest, name);
        }, kept);
        if (error) return error;
        removeName(newest);
        syncDirectory(folder);
        return {};
    }

    // The old file is about to lose its name anyway, so a second name for it
    // is the backup, at no cost and whole by nature; a copy where the file
    // has other names that may still change it, or where a link cannot be
    // made.
    bool linked = false;
    if (status.links == 1) {
        linked = !nameFreely(folder, base, [&](const fs::path& name) {
            return linkOpenFile(fd, file, name);
        }, kept);
    }
    if (!linked && (error = copyInto(fd, status.size, folder, fileName, base, kept))) return error;
    syncDirectory(folder);
    dropOldest(folder, versionsOf(folder, fileName));
    return {};
}

std::string cutFolderName(std::string name, std::string_view path, std::size_t longest)
{
    if (name.size() <= longest) return name;
    char hash[18];
    std::snprintf(hash, sizeof hash, ".%016llx", static_cast<unsigned long long>(hashOf(path)));
    name.resize(longest);
    name += hash;
    return name;
}

std::string backupTime(std::chrono::system_clock::time_point time)
{
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc {};
#ifdef _WIN32
    ::gmtime_s(&utc, &seconds);
#else
    ::gmtime_r(&seconds, &utc);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(milliseconds % 1000));
    return text;
}

}  // namespace parlune
