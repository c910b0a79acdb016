#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace parlune {

// The few file operations the core needs, the same on every system: a file
// descriptor on POSIX, a HANDLE on Windows. Paths are UTF-8 on Windows as
// everywhere else; never the ANSI code page.
#ifdef _WIN32
using NativeFile = void*;
#else
using NativeFile = int;
#endif

// An open file closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(NativeFile file) : file_(file) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept : file_(other.file_) { other.file_ = none(); }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            file_ = other.file_;
            other.file_ = none();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    explicit operator bool() const { return file_ != none(); }
    NativeFile get() const { return file_; }
    void reset();

private:
    static NativeFile none();
    NativeFile file_ = none();
};

enum class FileKind { regular, directory, other };

// What the core asks of a file: which one it is, and enough to tell when it
// changed.
struct FileStatus {
    // Together they name the file on its machine: st_dev and st_ino, or the
    // volume's serial number and the 64-bit file index (MinGW's st_ino has
    // only 16 bits).
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    FileKind kind = FileKind::other;
    std::uint64_t size = 0;
    std::uint64_t links = 0;
    // Last written, in the system's own units.
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedFraction = 0;
    // st_mode on POSIX; the FILE_ATTRIBUTE_ bits on Windows.
    std::uint32_t mode = 0;
    // POSIX only.
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

inline bool sameFile(const FileStatus& a, const FileStatus& b)
{
    return a.volume == b.volume && a.index == b.index;
}

// The same file, not written since.
inline bool sameVersion(const FileStatus& a, const FileStatus& b)
{
    return sameFile(a, b) && a.size == b.size && a.modifiedSeconds == b.modifiedSeconds &&
           a.modifiedFraction == b.modifiedFraction;
}

// The error of the last call that failed; on Windows, as the errno it
// stands for where there is one, so that callers and messages are alike.
std::error_code lastError();

// A path's UTF-8 and back: native() on POSIX, converted on Windows.
std::string utf8Of(const std::filesystem::path& path);
std::filesystem::path pathOfUtf8(std::string_view utf8);

enum class Links { follow, refuse };

// For reading, without waiting for a writer (a pipe in a file's place); a
// link either followed or refused (on Windows: opened as itself, and so no
// regular file).
FileHandle openToRead(const std::filesystem::path& path, Links links = Links::follow);

std::optional<FileStatus> statusOf(const FileHandle& file);
// Of the file at the end of path's links.
std::optional<FileStatus> statusOf(const std::filesystem::path& path);

// The bytes read, 0 at the end, -1 on an error (lastError()).
long long readSome(const FileHandle& file, char* buffer, std::size_t size);
// Exactly size bytes at offset, or false.
bool readAt(const FileHandle& file, char* buffer, std::size_t size, std::uint64_t offset);

std::error_code writeAll(const FileHandle& file, std::string_view bytes);

// Copies length bytes of from, from offset 0, to the end of to; inside the
// kernel where it can.
std::error_code copyBytes(const FileHandle& from, const FileHandle& to, std::uint64_t length);

// Waits until what was written is on the disk.
std::error_code syncFile(const FileHandle& file);

// A second name for a file; never takes the place of another
// (std::errc::file_exists then).
std::error_code linkName(const std::filesystem::path& existing, const std::filesystem::path& name);

std::error_code removeName(const std::filesystem::path& path);

// A second name for the file open at file, which path names; fails rather
// than naming another file that has taken path's place meanwhile.
std::error_code linkOpenFile(const FileHandle& file, const std::filesystem::path& path,
                             const std::filesystem::path& name);

// Makes folder and each missing one on the way, private to the user where
// the system has modes; fails when folder is no folder.
std::error_code makePrivateFolders(const std::filesystem::path& folder);

}  // namespace parlune
