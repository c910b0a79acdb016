#include "datafiles/listfile/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

namespace parlune {
namespace {

std::filesystem::path directoryOf(const std::filesystem::path& path)
{
    std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// As mkstemp would, but with the mode asked for, so that a plain create gets
// 0666 less the umask.
std::error_code createTemporary(const std::filesystem::path& path, Readers readers,
                                FileHandle& fd, std::filesystem::path& created)
{
    const mode_t mode = readers == Readers::ownerOnly ? S_IRUSR | S_IWUSR : 0666;
    TemporaryNames names;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = path;
        candidate.replace_filename(names.next(path.filename().native()));
        FileHandle opened(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!opened) {
            if (errno != EEXIST) return lastError();
            continue;
        }
        // Another save's clean-up may have taken the new file for a dead
        // one between the create and the lock; then it is gone, or going.
        struct stat mine {}, named {};
        if (::flock(opened.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(opened.get(), &mine) == 0 &&
            ::lstat(candidate.c_str(), &named) == 0 && sameFile(mine, named)) {
            fd = std::move(opened);
            created = std::move(candidate);
            return {};
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

void removeDeadTemporaries(const std::filesystem::path& path, const std::filesystem::path& own)
{
    const std::filesystem::path directory = directoryOf(path);
    const std::string fileName = path.filename().native();
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (!isTemporaryNameFor(name, fileName) || name == own.filename().native()) continue;
        const std::filesystem::path candidate = directory / std::string(name);
        FileHandle fd = openToRead(candidate, Links::refuse);
        struct stat opened {}, named {};
        if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::lstat(candidate.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(candidate.c_str());
    }
}

void syncDirectory(const std::filesystem::path& directory)
{
    FileHandle fd(::open(directory.empty() ? "." : directory.c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

std::filesystem::path followLinks(const std::filesystem::path& path, std::error_code& error)
{
    // As many links as the kernel itself follows before it gives up.
    constexpr int mostLinks = 40;
    std::filesystem::path current = path;
    for (int followed = 0; followed <= mostLinks; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            error = lastError();
            return current;
        }
        target.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(target);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return current;
}

FileReplacement::~FileReplacement()
{
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::startWriteBack()
{
    constexpr std::uint64_t step = 8 << 20;
    if (written_ - handedToDisk_ < step) return;
    // Only a hint: the sync at the end is what makes it durable.
    ::sync_file_range(fd_.get(), static_cast<off_t>(handedToDisk_),
                      static_cast<off_t>(written_ - handedToDisk_), SYNC_FILE_RANGE_WRITE);
    handedToDisk_ = written_;
}

std::error_code FileReplacement::finish()
{
    if (old_) {
        // Only a privileged process may give a file away; others keep
        // their own. The mode comes after, as a change of owner may clear it.
        if ((old_->owner != ::geteuid() || old_->group != ::getegid()) &&
            ::fchown(fd_.get(), old_->owner, old_->group) != 0 && errno != EPERM)
            return lastError();
        if (::fchmod(fd_.get(), old_->mode & 0777) != 0) return lastError();
    }
    if (auto error = syncFile(fd_)) return error;
    fd_.reset();
    return {};
}

std::error_code FileReplacement::commit()
{
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return lastError();
    temporary_.clear();
    return {};
}

}  // namespace parlune
