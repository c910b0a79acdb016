#include "datafiles/listfile/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <string>

namespace parlune {
namespace {

constexpr std::string_view temporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t temporarySuffixLength = 6;

std::filesystem::path directoryOf(const std::filesystem::path& path)
{
    std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

// ".name.XXXXXX" with six random letters, as mkstemp would choose.
std::string temporaryName(const std::filesystem::path& path, std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> pick(0, temporaryLetters.size() - 1);
    std::string name = ".";
    name += path.filename().native();
    name += '.';
    for (std::size_t i = 0; i < temporarySuffixLength; ++i) name += temporaryLetters[pick(random)];
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// As mkstemp would, but with the mode asked for, so that a plain create gets
// 0666 less the umask.
std::error_code createTemporary(const std::filesystem::path& path, mode_t mode,
                                FileDescriptor& fd, std::filesystem::path& created)
{
    std::random_device entropy;
    std::mt19937 random(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = path;
        candidate.replace_filename(temporaryName(path, random));
        FileDescriptor opened(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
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
        FileDescriptor fd(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {}, named {};
        if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::lstat(candidate.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(candidate.c_str());
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        reset();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileDescriptor::reset()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::error_code lastError() { return {errno, std::system_category()}; }

std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        constexpr std::size_t largestWrite = std::size_t{1} << 30;
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), largestWrite));
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code copyBytes(int from, int to, off_t length)
{
    off_t offset = 0;
    while (offset < length) {
        const ssize_t copied = ::copy_file_range(from, &offset, to, nullptr,
                                                 static_cast<std::size_t>(length - offset), 0);
        if (copied > 0) continue;
        if (copied == 0) return std::make_error_code(std::errc::io_error);  // it shrank
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return lastError();
        // No copy inside the kernel between these two: by hand.
        std::unique_ptr<char[]> buffer(new char[256 * 1024]);
        while (offset < length) {
            const ssize_t got = ::pread(from, buffer.get(),
                                        std::min<off_t>(256 * 1024, length - offset), offset);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return lastError();
            if (got == 0) return std::make_error_code(std::errc::io_error);
            if (auto error = writeAll(to, {buffer.get(), static_cast<std::size_t>(got)}))
                return error;
            offset += got;
        }
    }
    return {};
}

void syncDirectory(const std::filesystem::path& directory)
{
    FileDescriptor fd(::open(directory.empty() ? "." : directory.c_str(),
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

FileReplacement::FileReplacement(const std::filesystem::path& path, std::error_code& error)
{
    target_ = followLinks(path, error);
    if (error) return;
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) old_ = old;
    // Found now rather than at the rename, before any other file of the
    // save is replaced.
    if (old_ && S_ISDIR(old_->st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return;
    }
    // Only the owner may read the new file until it has the old one's mode.
    if ((error = createTemporary(target_, old_ ? S_IRUSR | S_IWUSR : 0666, fd_, temporary_)))
        return;
    removeDeadTemporaries(target_, temporary_);
}

FileReplacement::~FileReplacement()
{
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::error_code FileReplacement::write(std::string_view bytes)
{
    if (auto error = writeAll(fd_.get(), bytes)) return error;
    written_ += static_cast<off_t>(bytes.size());
    startWriteBack();
    return {};
}

void FileReplacement::startWriteBack()
{
    constexpr off_t step = 8 << 20;
    if (written_ - handedToDisk_ < step) return;
    // Only a hint: the sync at the end is what makes it durable.
    ::sync_file_range(fd_.get(), handedToDisk_, written_ - handedToDisk_, SYNC_FILE_RANGE_WRITE);
    handedToDisk_ = written_;
}

std::error_code FileReplacement::finish()
{
    if (old_) {
        // Only a privileged process may give a file away; others keep
        // their own. The mode comes after, as a change of owner may clear it.
        if ((old_->st_uid != ::geteuid() || old_->st_gid != ::getegid()) &&
            ::fchown(fd_.get(), old_->st_uid, old_->st_gid) != 0 && errno != EPERM)
            return lastError();
        if (::fchmod(fd_.get(), old_->st_mode & 0777) != 0) return lastError();
    }
    if (::fsync(fd_.get()) != 0) return lastError();
    fd_.reset();
    return {};
}

std::error_code FileReplacement::commit()
{
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return lastError();
    temporary_.clear();
    return {};
}

bool isTemporaryNameFor(std::string_view name, std::string_view fileName)
{
    if (name.size() != 2 + fileName.size() + temporarySuffixLength || name[0] != '.' ||
        name.substr(1, fileName.size()) != fileName || name[1 + fileName.size()] != '.')
        return false;
    const std::string_view suffix = name.substr(2 + fileName.size());
    return suffix.find_first_not_of(temporaryLetters) == std::string_view::npos;
}

}  // namespace parlune
