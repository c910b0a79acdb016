#pragma once

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "datafiles/listfile/FileHandle.h"

namespace parlune {

// Makes a rename or link in directory durable where the file system
// allows it. Windows has no such sync: its renames are made durable by
// themselves (MOVEFILE_WRITE_THROUGH), and this does nothing there.
void syncDirectory(const std::filesystem::path& directory);

// The file a data file's name stands for: the end of its chain of symbolic
// links (on Windows, of its reparse points), or the name itself when it is
// none (or does not exist yet).
std::filesystem::path followLinks(const std::filesystem::path& path, std::error_code& error);

// A new version of one file, written to a temporary file beside it and put
// in its place only by commit(), so that a crash or a full disk leaves
// either the old file or the whole new one. Symbolic links are followed: the
// file at the end of the chain is replaced and the links stay. The old
// file's permission bits, owner and group are kept where the process may set
// them; on Windows its read-only, hidden and system attributes (a read-only
// file is replaced as on POSIX, where the folder decides, and stays
// read-only), while the new file has the folder's inherited permissions.
//
// The temporary file (".name.XXXXXX") is locked while it is written, so the
// next replacement in that folder can tell those of a killed save, which it
// removes, from one another process is writing right now (on Windows it is
// also shared with no one who would delete it). Once finished it
// waits closed for commit(), so that several files can be made ready before
// any is replaced; the register's lock keeps other saves, and with them
// their clean-up, out of the folder meanwhile.
class FileReplacement {
public:
    // Sets error and leaves nothing behind when no temporary file can be made.
    FileReplacement(const std::filesystem::path& path, std::error_code& error);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The file that commit() replaces, and what it was when this began.
    const std::filesystem::path& target() const { return target_; }
    const std::optional<FileStatus>& old() const { return old_; }

    std::error_code write(std::string_view bytes);
    // Gives the new file the old one's mode and owner (attributes on
    // Windows), makes it durable and closes it.
    std::error_code finish();
    // Renames the finished file into place. Durable once its folder is
    // synced (syncDirectory), which is left to the caller so that several
    // renames can follow one another closely.
    std::error_code commit();

private:
    std::filesystem::path target_;
    std::optional<FileStatus> old_;
    std::filesystem::path temporary_;  // empty once renamed into place
    FileHandle fd_;
    std::uint64_t written_ = 0;
    std::uint64_t handedToDisk_ = 0;

    // Starts writing out what is written so far while more is made, so
    // that the sync at the end has less left to wait for.
    void startWriteBack();
};

// Whether name is one of the temporary files FileReplacement makes for
// fileName.
bool isTemporaryNameFor(std::string_view name, std::string_view fileName);

// The names of the temporary files of one file, ".name.XXXXXX" with six
// random letters, as mkstemp would choose.
class TemporaryNames {
public:
    TemporaryNames();
    std::string next(std::string_view fileName);

private:
    std::mt19937 random_;
};

// Who may read a temporary file: what a plain create gives (0666 less the
// umask), or the owner alone. Windows gives the folder's permissions either way.
enum class Readers { usual, ownerOnly };

// Creates and locks a temporary file for path beside it, named as
// FileReplacement names its own.
std::error_code createTemporary(const std::filesystem::path& path, Readers readers, FileHandle& fd,
                                std::filesystem::path& created);

// Removes the temporary files of path that killed saves left beside it,
// except own. One that someone holds locked is being written right now and
// stays.
void removeDeadTemporaries(const std::filesystem::path& path, const std::filesystem::path& own = {});

}  // namespace parlune
