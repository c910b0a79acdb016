#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace parlune {

// Where the versions a save replaces are kept, as browsers keep bookmark
// backups: one folder per register folder, named after its path, holding
// "<file>.<UTC time>" for the last few versions of each file, e.g.
//   ~/.local/state/parlune/backups/home-user-work/wendle.data.2026-12-18T13-05-00.123Z
// The names sort by time, and the backups of one save share its time. Each
// is whole or absent: a copy is written under a temporary name and named
// only once it is durable. Bringing one back is copying it over the file.
class BackupFolder {
public:
    static constexpr std::size_t versionsKept = 20;

    // $XDG_STATE_HOME/parlune/backups when that is an absolute path, else
    // ~/.local/state/parlune/backups. Empty when there is no home folder.
    static BackupFolder forUser();

    explicit BackupFolder(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // The folder that holds the backups of the data files in directory
    // (an absolute path without links).
    std::filesystem::path folderFor(const std::filesystem::path& directory) const;

    // Keeps the old version of file, open at fd with the status given, as
    // of the save at time, and drops the oldest beyond versionsKept. A
    // version equal to the newest backup of file (as a save killed before it
    // replaced the file leaves one) is not kept again: that backup is given
    // the time instead. Durable before it returns: the file may be replaced
    // as soon as it has. Sets kept to the backup that holds the version.
    std::error_code keep(const std::filesystem::path& file, int fd, const struct stat& status,
                         std::chrono::system_clock::time_point time,
                         std::filesystem::path& kept) const;

private:
    std::filesystem::path root_;
};

// The flat, readable and unambiguous name of a folder's backups: its path
// without the leading slash, each slash a '-', and '-', '\' and controls
// written as \xNN (as systemd names a path).
std::string backupFolderName(const std::filesystem::path& directory);

// "2026-12-18T13-05-00.123Z": UTC, to the millisecond.
std::string backupTime(std::chrono::system_clock::time_point time);

}  // namespace parlune
