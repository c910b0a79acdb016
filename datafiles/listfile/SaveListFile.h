#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/ItemList.h"
#include "datafiles/listfile/NarrowCodePage.h"

namespace parlune {

struct SavedList {
    // Why the file was left as it was; empty when it holds the items now.
    std::error_code error;
    // The error is the backup's: the old version could not be kept, so the
    // file was not replaced.
    bool backupFailed = false;
    // Set when the code page cannot hold this item; the file is as it was.
    std::optional<std::size_t> unencodableItem;
    // Where the replaced version is kept; empty when the file was new or
    // empty, or already held exactly these bytes (and so was left alone).
    std::filesystem::path backup;
    // The new file was put in place of the old.
    bool replaced = false;

    bool saved() const { return !error && !unencodableItem; }
};

struct ListToSave {
    std::filesystem::path path;
    const ItemList& items;
};

enum class WhenOneFails {
    replaceThoseBefore,  // the lists before the one that failed are saved
    replaceNone,         // no list is saved, as far as the file system lets it
};

// Saves lists, in order, as one save. First each is written, a piece at a
// time, to a temporary file beside its own, compared with the old file on
// the way, made durable and closed before the next is begun; then the old
// versions whose bytes differ are kept in backups, all under one time; and
// only then are the new files renamed into place one after another, so that
// a crash leaves them out of step only in the moment between the renames.
// Symbolic links are followed, the old mode, owner and group kept, and what
// killed saves left removed. Stops at the first list that cannot be saved:
// the result holds one entry per list up to and including that one.
std::vector<SavedList> saveListFiles(std::span<const ListToSave> lists, const NarrowCodePage& codePage,
                                     const BackupFolder& backups, WhenOneFails whenOneFails);

// One list saved the same way.
SavedList saveListFile(const std::filesystem::path& path, const ItemList& items,
                       const NarrowCodePage& codePage, const BackupFolder& backups);

}  // namespace parlune
