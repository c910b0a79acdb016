#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>

#include "datafiles/format/Backups.h"
#include "datafiles/format/ItemList.h"
#include "datafiles/format/NarrowCodePage.h"

namespace parlune {

struct SavedList {
    // Why the file was left as it was; empty when it holds the items now.
    std::error_code error;
    // The error is the backup's: the old version could not be kept, so the
    // file was not replaced.
    bool backupFailed = false;
    // Set when the code page cannot hold this item; the file is as it was.
    std::optional<std::size_t> unencodableItem;
    // Where the replaced version went; empty when the file was new or empty,
    // or already held exactly these bytes (and so was left alone).
    std::filesystem::path backup;

    bool saved() const { return !error && !unencodableItem; }
};

// Writes items as the list file at path the whole safe way: a piece at a
// time into a temporary file beside it, compared with the old file on the
// way; the old version kept in backups when the bytes differ; then the new
// file durably renamed into place (a symbolic link followed, the old mode,
// owner and group kept), and what killed saves left there removed. Nothing
// is replaced before its old version is kept.
SavedList saveListFile(const std::filesystem::path& path, const ItemList& items,
                       const NarrowCodePage& codePage, const BackupFolder& backups);

}  // namespace parlune
