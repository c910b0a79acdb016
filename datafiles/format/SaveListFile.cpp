#include "datafiles/format/SaveListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "datafiles/format/FileReplacement.h"
#include "datafiles/format/ListFile.h"

namespace parlune {
namespace {

// Large enough that writes cost little each, small enough that a list of
// millions is saved in a few hundred kilobytes of memory.
constexpr std::size_t blockBytes = 256 * 1024;

// Reads the old file along with the new one, so that equal files are found
// without holding either whole.
class Comparison {
public:
    explicit Comparison(int fd) : fd_(fd), buffer_(new char[blockBytes]) {}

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
            const ssize_t got = ::read(fd_, buffer_.get() + filled, size - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            filled += static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd_;
    std::unique_ptr<char[]> buffer_;
    bool equal_ = true;
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

SavedList saveListFile(const std::filesystem::path& path, const ItemList& items,
                       const NarrowCodePage& codePage, const BackupFolder& backups)
{
    SavedList saved;
    FileReplacement replacement(path, saved.error);
    if (saved.error) return saved;

    // Only a regular file can be compared and kept; anything else in its
    // place is replaced as it always was.
    FileDescriptor old;
    struct stat oldStatus {};
    if (replacement.old() && S_ISREG(replacement.old()->st_mode)) {
        old = FileDescriptor(::open(replacement.target().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!old || ::fstat(old.get(), &oldStatus) != 0 || !sameFile(oldStatus, *replacement.old())) {
            // Unreadable, or changed under us: it cannot be kept, so it stays.
            saved.error = old ? std::make_error_code(std::errc::resource_unavailable_try_again)
                              : lastError();
            saved.backupFailed = true;
            return saved;
        }
    }

    // Written while compared, so that the disk is busy while the rest is
    // made; an unchanged file is dropped before it is synced.
    std::optional<Comparison> comparison;
    if (old) comparison.emplace(old.get());
    ListEncoder encoder(items, codePage);
    std::string block;
    block.reserve(blockBytes + 4096);
    while (encoder.next(block, blockBytes)) {
        if (comparison && !comparison->goesOnWith(block)) comparison.reset();
        if ((saved.error = replacement.write(block))) return saved;
    }
    if ((saved.unencodableItem = encoder.unencodableItem())) return saved;
    if (comparison && comparison->endsHere()) return saved;

    if (old && oldStatus.st_size > 0) {
        if ((saved.error = backups.keep(replacement.target(), old.get(), oldStatus, saved.backup))) {
            saved.backupFailed = true;
            saved.backup.clear();
            return saved;
        }
    }
    old.reset();
    saved.error = replacement.commit();
    return saved;
}

}  // namespace parlune
