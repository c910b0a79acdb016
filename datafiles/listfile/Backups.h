#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "datafiles/listfile/FileHandle.h"

namespace parlune {

// Where the versions a save replaces are kept, as browsers keep bookmark
// backups: one folder per register folder, named after its path, holding
// "<file>.<UTC time>" for the last few versions of each file, e.g.
//   ~/.local/state/parlune/backups/home-user-work/wendle.data.2026-12-18T13-05-00.123Z
//   %LOCALAPPDATA%\parlune\backups\C-Users-user-work\wendle.data.2026-12-18T13-05-00.123Z
// The names sort by time, and the backups of one save share its time. Each
// is whole or absent: a copy is written under a temporary name and named
// only once it is durable. Bringing one back is copying it over the file.
class BackupFolder {
public:
    static constexpr std::size_t versionsKept = 20;

    // $XDG_STATE_HOME/parlune/backups when that is an absolute path, else
    // ~/.local/state/parlune/backups. Empty when there is no home folder.
    // On Windows: the user's local application data folder (as
    // %LOCALAPPDATA% names it when that is an absolute path) \parlune\backups.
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
    std::error_code keep(const std::filesystem::path& file, const FileHandle& fd, const FileStatus& status,
                         std::chrono::system_clock::time_point time,
                         std::filesystem::path& kept) const;

private:
    std::filesystem::path root_;
};

// The flat, readable and unambiguous name of a folder's backups, in UTF-8.
// POSIX: its path without the leading slash, each slash a '-', and '-', '\',
// controls and a leading '.' written as \xNN (as systemd names a path).
// Windows, where a name holds none of \ / : * ? " < > |, ends in no dot or
// space and is no device (CON, NUL...): the drive without its colon, each
// separator a '-' (so "C:\Users\me" is "C-Users-me" and "\\server\share"
// "--server-share"), and '-', '%', those characters, controls, a leading '.'
// and a trailing dot or space written as %XX. A name too long for the
// system keeps its start and gets a hash of the whole path.
std::string backupFolderName(const std::filesystem::path& directory);

// name cut to longest bytes with a hash of path after it, or name when it fits.
std::string cutFolderName(std::string name, std::string_view path, std::size_t longest);

// "2026-12-18T13-05-00.123Z": UTC, to the millisecond.
std::string backupTime(std::chrono::system_clock::time_point time);

}  // namespace parlune
