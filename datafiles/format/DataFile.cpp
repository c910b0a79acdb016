#include "datafiles/format/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <random>

namespace parlune {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }

    // Closing can report a failed write-back, so it is not left to the
    // destructor when writing.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void renamed() { path_.clear(); }

private:
    std::filesystem::path path_;
};

std::error_code lastError() { return {errno, std::system_category()}; }

// ".name.XXXXXX" with six random letters, as mkstemp would choose.
std::string temporaryName(const std::filesystem::path& path, std::mt19937& random)
{
    static constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string name = ".";
    name += path.filename().native();
    name += '.';
    for (int i = 0; i < 6; ++i) name += letters[pick(random)];
    return name;
}

// Creates a file beside path as mkstemp would, but with the mode asked for,
// so that a plain create gets 0666 less the umask.
std::error_code createTemporary(const std::filesystem::path& path, mode_t mode, int& fd,
                                std::filesystem::path& created)
{
    std::random_device entropy;
    std::mt19937 random(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = path;
        candidate.replace_filename(temporaryName(path, random));
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            created = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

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

// Makes the rename itself durable where the file system allows it. Once
// renamed, the new file is in place whatever this manages: reporting the
// save as failed then would stop Save with the files out of step.
void syncDirectory(const std::filesystem::path& path)
{
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) directory = ".";
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

}  // namespace

FileRead readWholeFile(const std::filesystem::path& path)
{
    FileRead read;
    // Not blocking, so that a pipe in the file's place cannot hold the window
    // waiting for a writer; only a regular file is read.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return read;
    read.opened = true;

    std::string& bytes = read.bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        ssize_t got;
        if (filled < bytes.size()) {
            got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
            if (got > 0) filled += static_cast<std::size_t>(got);
        } else {
            // The size was only a hint: the file may have grown since.
            std::array<char, 65536> more;
            got = ::read(fd.get(), more.data(), more.size());
            if (got > 0) {
                bytes.append(more.data(), static_cast<std::size_t>(got));
                filled = bytes.size();
            }
        }
        if (got == 0) break;
        if (got < 0 && errno != EINTR) {
            bytes.resize(filled);
            return read;
        }
    }
    bytes.resize(filled);
    read.complete = true;
    return read;
}

std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes)
{
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;

    int rawFd = -1;
    std::filesystem::path created;
    if (auto error = createTemporary(path, replacing ? S_IRUSR | S_IWUSR : 0666, rawFd, created)) {
        return error;
    }
    FileDescriptor fd(rawFd);
    TemporaryFile temporary(std::move(created));

    if (replacing && ::fchmod(fd.get(), old.st_mode & 0777) != 0) return lastError();
    if (auto error = writeAll(fd.get(), bytes)) return error;
    if (::fsync(fd.get()) != 0) return lastError();
    if (!fd.close()) return lastError();
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return lastError();
    temporary.renamed();
    syncDirectory(path);
    return {};
}

bool removeFile(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0;
}

}  // namespace parlune
