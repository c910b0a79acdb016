/*
 * Carries the core's file calls to POSIX system calls, with a descriptor in each FileHandle and -1
 * for no file. Functions that return an optional, a bool or a count leave a failed call's errno
 * for lastError(); those that return a std::error_code take it themselves, or name an error of
 * their own where no call failed. Both statusOf forms fill their result through statusFrom, and
 * copyBytes falls back on writeAll when the kernel cannot copy directly.
 */
#include "datafiles/listfile/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace parlune {
namespace {

FileStatus statusFrom(const struct stat& info)
{
    FileStatus status;
    status.volume = info.st_dev;
    status.index = info.st_ino;
    status.kind = S_ISREG(info.st_mode)   ? FileKind::regular
                  : S_ISDIR(info.st_mode) ? FileKind::directory
                                          : FileKind::other;
    // off_t is signed, and a negative size would turn into an enormous unsigned one.
    status.size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    status.links = info.st_nlink;
    status.modifiedSeconds = info.st_mtim.tv_sec;
    status.modifiedFraction = info.st_mtim.tv_nsec;
    status.mode = info.st_mode;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    return status;
}

}  // namespace

NativeFile FileHandle::none() { return -1; }

void FileHandle::reset()
{
    if (file_ >= 0) ::close(file_);
    file_ = none();
}

// To be asked right after the failure, since a later call may overwrite errno.
std::error_code lastError() { return {errno, std::system_category()}; }

std::string utf8Of(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path pathOfUtf8(std::string_view utf8) { return std::string(utf8); }

FileHandle openToRead(const std::filesystem::path& path, Links links)
{
    // A failed open gives -1, which is none(), so the handle tests false. O_NOFOLLOW refuses a
    // link only as the last part of the path; links among the folders before it are still
    // followed.
    return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK |
                                               (links == Links::refuse ? O_NOFOLLOW : 0)));
}

std::optional<FileStatus> statusOf(const FileHandle& file)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::nullopt;
    return statusFrom(info);
}

std::optional<FileStatus> statusOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return statusFrom(info);
}

long long readSome(const FileHandle& file, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, size);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

bool readAt(const FileHandle& file, char* buffer, std::size_t size, std::uint64_t offset)
{
    // pread leaves the file's own position alone. A count short of size, as at the end of the
    // file, gives false.
    return ::pread(file.get(), buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

std::error_code writeAll(const FileHandle& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        // One write may also take less than it was offered, and the loop then offers the rest: 2.5
        // GiB needs at least three writes, of 1, 1 and 0.5 GiB.
        constexpr std::size_t largestWrite = std::size_t{1} << 30;
        const ssize_t written = ::write(file.get(), bytes.data(), std::min(bytes.size(), largestWrite));
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code copyBytes(const FileHandle& fromFile, const FileHandle& toFile, std::uint64_t size)
{
    const int from = fromFile.get();
    const auto length = static_cast<off_t>(size);
    off_t offset = 0;
    while (offset < length) {
        // The kernel moves offset on by what it copied; the null makes it write at toFile's own
        // position and advance that too.
        const ssize_t copied = ::copy_file_range(from, &offset, toFile.get(), nullptr,
                                                 static_cast<std::size_t>(length - offset), 0);
        if (copied > 0) continue;
        if (copied == 0) return std::make_error_code(std::errc::io_error);  // it shrank
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return lastError();
        // No copy inside the kernel between these two: by hand.
        std::unique_ptr<char[]> buffer(new char[256 * 1024]);
        // Goes on from offset, so bytes the kernel has already copied are not written twice. With
        // 600 KiB left, full reads bring 256, 256 and 88 KiB.
        while (offset < length) {
            const ssize_t got = ::pread(from, buffer.get(),
                                        std::min<off_t>(256 * 1024, length - offset), offset);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return lastError();
            if (got == 0) return std::make_error_code(std::errc::io_error);
            if (auto error = writeAll(toFile, {buffer.get(), static_cast<std::size_t>(got)}))
                return error;
            offset += got;
        }
    }
    return {};
}

std::error_code syncFile(const FileHandle& file)
{
    return ::fsync(file.get()) == 0 ? std::error_code() : lastError();
}

std::error_code linkName(const std::filesystem::path& existing, const std::filesystem::path& name)
{
    return ::link(existing.c_str(), name.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code removeName(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code makePrivateFolders(const std::filesystem::path& folder)
{
    std::filesystem::path partial;
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        // EEXIST passes for a folder already there, which keeps its mode, but also for a file of
        // that name; the stat below tells them apart for the last part.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return lastError();
    if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code linkOpenFile(const FileHandle& file, const std::filesystem::path&, const std::filesystem::path& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    // AT_SYMLINK_FOLLOW goes through the /proc entry to the open file itself, whatever the path
    // names by now. Without it the link would be to the entry in /proc.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? std::error_code() : lastError();
}

}  // namespace parlune
