#include "datafiles/listfile/SaveListFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "datafiles/listfile/FileReplacement.h"
#include "datafiles/listfile/ListFile.h"

namespace parlune {
namespace {

// Large enough that writes cost little each, small enough that a list of
// millions is saved in a few hundred kilobytes of memory.
constexpr std::size_t blockBytes = 256 * 1024;

// Reads the old file along with the new one, so that equal files are found
// without holding either whole.
class Comparison {
public:
    explicit Comparison(const FileHandle& fd) : fd_(fd), buffer_(new char[blockBytes]) {}

    // Whether the old file goes on with bytes; false from the first
    // difference on.
    bool goesOnWith(std::string_view bytes)
    {
        while (equal_ && !bytes.empty()) {
            const std::size_t want = std::min(bytes.size(), blockBytes);
            if (!readFully(want) || std::memcmp(buffer_.get(), bytes.data(), want) != 0)
                equal_ = false;
            bytes.remove_prefix(want);
        }
        return equal_;
    }

    // Equal only if the old file has nothing after what was compared.
    bool endsHere()
    {
        if (equal_ && readFully(1)) equal_ = false;
        return equal_;
    }

private:
    bool readFully(std::size_t size)
    {
        std::size_t filled = 0;
        while (filled < size) {
            const long long got = readSome(fd_, buffer_.get() + filled, size - filled);
            if (got <= 0) return false;
            filled += static_cast<std::size_t>(got);
        }
        return true;
    }

    const FileHandle& fd_;
    std::unique_ptr<char[]> buffer_;
    bool equal_ = true;
};

// One list on its way: its new file written and waiting under a temporary
// name, and what it replaces.
struct PreparedList {
    std::optional<FileReplacement> replacement;  // none when the file is unchanged
    std::optional<FileStatus> old;               // a version to keep
};

// Writes the new file of one list and closes it; nothing is replaced yet.
void prepare(const ListToSave& list, const NarrowCodePage& codePage, SavedList& saved,
             PreparedList& prepared)
{
    FileReplacement& replacement = prepared.replacement.emplace(list.path, saved.error);
    if (saved.error) return;

    // Only a regular file can be compared and kept; anything else in its
    // place is replaced as it always was.
    FileHandle old;
    std::optional<FileStatus> oldStatus;
    if (replacement.old() && replacement.old()->kind == FileKind::regular) {
        old = openToRead(replacement.target());
        if (!old || !(oldStatus = statusOf(old)) || !sameVersion(*oldStatus, *replacement.old())) {
            // Unreadable, or changed under us: it cannot be kept, so it stays.
            saved.error = old ? std::make_error_code(std::errc::resource_unavailable_try_again)
                              : lastError();
            saved.backupFailed = true;
            return;
        }
    }

    // Written while compared, so that the disk is busy while the rest is
    // made; an unchanged file is dropped before it is synced.
    std::optional<Comparison> comparison;
    if (old) comparison.emplace(old);
    ListEncoder encoder(list.items, codePage);
    std::string block;
    block.reserve(blockBytes + 4096);
    while (encoder.next(block, blockBytes)) {
        if (comparison && !comparison->goesOnWith(block)) comparison.reset();
        if ((saved.error = replacement.write(block))) return;
    }
    if ((saved.unencodableItem = encoder.unencodableItem())) return;
    if (comparison && comparison->endsHere()) {
        prepared.replacement.reset();
        return;
    }
    if (old && oldStatus->size > 0) prepared.old = oldStatus;
    saved.error = replacement.finish();
}

// Keeps the version a prepared list replaces, open again as the very file
// that was compared.
void keepOld(const PreparedList& prepared, const BackupFolder& backups,
             std::chrono::system_clock::time_point time, SavedList& saved)
{
    const std::filesystem::path& target = prepared.replacement->target();
    const FileHandle old = openToRead(target);
    std::optional<FileStatus> status;
    if (!old || !(status = statusOf(old)) || !sameVersion(*status, *prepared.old))
        saved.error = old ? std::make_error_code(std::errc::resource_unavailable_try_again) : lastError();
    else
        saved.error = backups.keep(target, old, *status, time, saved.backup);
    if (saved.error) {
        saved.backupFailed = true;
        saved.backup.clear();
    }
}

}  // namespace

std::vector<SavedList> saveListFiles(std::span<const ListToSave> lists, const NarrowCodePage& codePage,
                                     const BackupFolder& backups, WhenOneFails whenOneFails)
{
    std::vector<SavedList> saved;
    std::vector<PreparedList> prepared(lists.size());
    saved.reserve(lists.size());
    // How many lists, from the first, go on to the next step.
    std::size_t going = lists.size();
    const auto stopAt = [&](std::size_t failed) {
        going = whenOneFails == WhenOneFails::replaceThoseBefore ? std::min(going, failed) : 0;
        saved.resize(failed + 1);
    };

    for (std::size_t i = 0; i < lists.size(); ++i) {
        try {
            prepare(lists[i], codePage, saved.emplace_back(), prepared[i]);
        } catch (const std::bad_alloc&) {
            saved.back().error = std::make_error_code(std::errc::not_enough_memory);
        }
        if (!saved.back().saved()) {
            stopAt(i);
            break;
        }
    }

    const auto time = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < going; ++i) {
        if (!prepared[i].old) continue;
        keepOld(prepared[i], backups, time, saved[i]);
        if (!saved[i].saved()) stopAt(i);
    }

    // Nothing but the renames between the first file replaced and the last.
    std::size_t renamed = 0;
    for (; renamed < going; ++renamed) {
        if (!prepared[renamed].replacement) continue;
        if ((saved[renamed].error = prepared[renamed].replacement->commit())) {
            saved.resize(renamed + 1);
            break;
        }
        saved[renamed].replaced = true;
    }
    // Once renamed, a new file is in place whatever this manages: reporting
    // the save as failed then would leave the files out of step.
    for (std::size_t i = 0; i < renamed; ++i)
        if (prepared[i].replacement)
            syncDirectory(prepared[i].replacement->target().parent_path());
    return saved;
}

SavedList saveListFile(const std::filesystem::path& path, const ItemList& items,
                       const NarrowCodePage& codePage, const BackupFolder& backups)
{
    const ListToSave list[] = {{path, items}};
    return saveListFiles(list, codePage, backups, WhenOneFails::replaceNone).front();
}

}  // namespace parlune
