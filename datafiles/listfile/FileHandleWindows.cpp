/*
 * Does the same file work through Win32 handles, with INVALID_HANDLE_VALUE for no file. Errors
 * pass through lastError(), which turns the Windows codes it knows into errno values, so callers
 * can compare them with std::errc as on POSIX. The statusOf that takes a path opens the file
 * briefly and hands it to the one that takes a handle; linkOpenFile and makePrivateFolders judge
 * their outcome by these. copyBytes is built from readAt and writeAll, block by block.
 */
#include "datafiles/listfile/FileHandle.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace parlune {
namespace {

// Lets others read, write, rename or delete the file while it is open here, as POSIX does. Without
// a flag, their open for that use would fail with a sharing violation.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The errno a Windows error stands for, or 0 where none does.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        // A file someone else holds open without sharing it counts as access denied, just like one
        // closed by its permissions.
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_LINKS:
        return EMLINK;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    default:
        // Tells lastError() to keep the Windows code as it is.
        return 0;
    }
}

}  // namespace

NativeFile FileHandle::none() { return INVALID_HANDLE_VALUE; }

void FileHandle::reset()
{
    // A failed CreateMutexW or CreateFileMappingW gives null, not INVALID_HANDLE_VALUE.
    if (file_ != none() && file_ != nullptr) ::CloseHandle(file_);
    file_ = none();
}

std::error_code lastError()
{
    // Read before any other system call, which could replace it.
    const DWORD error = ::GetLastError();
    if (const int known = errnoOf(error)) return {known, std::generic_category()};
    // Also reached with error 0, which makes an error_code that tests false; copyBytes allows for
    // that.
    return {static_cast<int>(error), std::system_category()};
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    // char8_t and char are different types, so the bytes are copied over one by one, unchanged.
    return {utf8.begin(), utf8.end()};
}

std::filesystem::path pathOfUtf8(std::string_view utf8)
{
    // The char8_t string tells path that the bytes are UTF-8; plain char would be read in the ANSI
    // code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

FileHandle openToRead(const std::filesystem::path& path, Links links)
{
    // With Links::refuse a link does not make the open fail, as O_NOFOLLOW does: the handle is
    // good, and only statusOf shows the kind to be other than regular.
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                                  links == Links::refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0, nullptr));
    return file;
}

std::optional<FileStatus> statusOf(const FileHandle& file)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    FileStatus status;
    status.volume = info.dwVolumeSerialNumber;
    status.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // The order matters: a folder that is also a reparse point, such as a junction opened as
    // itself, counts as a directory, while a file that is one counts as other.
    status.kind = ::GetFileType(file.get()) != FILE_TYPE_DISK                 ? FileKind::other
                  : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0     ? FileKind::directory
                  : (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? FileKind::other
                                                                                : FileKind::regular;
    status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    status.links = info.nNumberOfLinks;
    // In 100 ns since 1601.
    const std::uint64_t written =
        (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    // 25,000,000 units give 2 seconds and a fraction of 5,000,000. The fraction counts 100 ns
    // steps here but nanoseconds on POSIX, so it serves for comparing, not as a time.
    status.modifiedSeconds = static_cast<std::int64_t>(written / 10000000);
    status.modifiedFraction = static_cast<std::int64_t>(written % 10000000);
    status.mode = info.dwFileAttributes;
    return status;
}

std::optional<FileStatus> statusOf(const std::filesystem::path& path)
{
    // Folders open only for their attributes, and only so.
    const FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    return statusOf(file);
}

long long readSome(const FileHandle& file, char* buffer, std::size_t size)
{
    DWORD got = 0;
    // ReadFile takes a 32-bit count. Cast without the limit, a size of 4 GiB would become 0, and
    // the 0 bytes read would look like the end of the file.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    if (!::ReadFile(file.get(), buffer, want, &got, nullptr)) return -1;
    return got;
}

bool readAt(const FileHandle& file, char* buffer, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        OVERLAPPED at {};
        // The offset goes in as two halves: 5 GiB is 1 in OffsetHigh and 0x40000000 in Offset. On
        // a handle from openToRead the read also moves the file's own position, which pread does
        // not.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
        // Reaching the end before size bytes are in gives false, though buffer may be partly
        // filled by then.
        if (!::ReadFile(file.get(), buffer, want, &got, &at) || got == 0) return false;
        buffer += got;
        size -= got;
        offset += got;
    }
    return true;
}

std::error_code writeAll(const FileHandle& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
        if (!::WriteFile(file.get(), bytes.data(), want, &written, nullptr)) return lastError();
        // Whatever was not taken, by the limit or by a short write, is offered again.
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code copyBytes(const FileHandle& from, const FileHandle& to, std::uint64_t length)
{
    constexpr std::size_t blockBytes = 256 * 1024;
    std::unique_ptr<char[]> buffer(new char[blockBytes]);
    for (std::uint64_t offset = 0; offset < length;) {
        // 600 KiB go as blocks of 256, 256 and 88 KiB; asking for a full last block would make
        // readAt fail at the end of the file.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, length - offset));
        // Short only when it shrank, or could not be read.
        if (!readAt(from, buffer.get(), want, offset)) {
            const std::error_code error = lastError();
            // An error of 0 would read as success for a copy that is incomplete, so io_error takes
            // its place.
            return error ? error : std::make_error_code(std::errc::io_error);
        }
        if (auto error = writeAll(to, {buffer.get(), want})) return error;
        offset += want;
    }
    return {};
}

std::error_code syncFile(const FileHandle& file)
{
    // FlushFileBuffers wants a handle opened for writing; one from openToRead is refused, where
    // fsync would take it.
    return ::FlushFileBuffers(file.get()) ? std::error_code() : lastError();
}

std::error_code linkName(const std::filesystem::path& existing, const std::filesystem::path& name)
{
    // CreateHardLinkW takes the new name first, the reverse of link().
    return ::CreateHardLinkW(name.c_str(), existing.c_str(), nullptr) ? std::error_code() : lastError();
}

// A read-only file goes as on POSIX, where the folder alone decides.
std::error_code removeName(const std::filesystem::path& path)
{
    if (::DeleteFileW(path.c_str())) return {};
    // Kept before the attribute calls below can replace it: when the read-only bit is not the
    // cause, this first error is the one to report.
    const std::error_code error = lastError();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return error;
    if (::DeleteFileW(path.c_str())) return {};
    // Taken before the attributes are put back, as that call may change the last error. The file
    // that could not be deleted is then read-only again.
    const std::error_code again = lastError();
    ::SetFileAttributesW(path.c_str(), attributes);
    return again;
}

// Windows links by name alone, so the new name is checked to be the file open.
std::error_code linkOpenFile(const FileHandle& file, const std::filesystem::path& path,
                             const std::filesystem::path& name)
{
    // Linked first and checked after: a check of path beforehand would leave time for another file
    // to take its place before the link.
    if (auto error = linkName(path, name)) return error;
    const std::optional<FileStatus> open = statusOf(file), linked = statusOf(name);
    // A status that cannot be read counts as a mismatch, and the new name is removed again.
    if (open && linked && sameFile(*open, *linked)) return {};
    ::DeleteFileW(name.c_str());
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// The folders get the permissions of the one they are made in: the user's
// own application data folder is private to the user already.
std::error_code makePrivateFolders(const std::filesystem::path& folder)
{
    // Not returned at once: what counts is whether folder is a directory afterwards, whoever made
    // it.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (const std::optional<FileStatus> status = statusOf(folder))
        return status->kind == FileKind::directory ? std::error_code()
                                                   : std::make_error_code(std::errc::not_a_directory);
    // A file on the way is what stopped it.
    for (std::filesystem::path part = folder; part.has_relative_path(); part = part.parent_path()) {
        // For C:\\a\\b\\c where b is a file, c has no status, then b is found to be no directory;
        // this gives the error that mkdir gives on POSIX.
        if (const std::optional<FileStatus> status = statusOf(part))
            if (status->kind != FileKind::directory)
                return std::make_error_code(std::errc::not_a_directory);
        if (part == part.parent_path()) break;
    }
    // Nothing stands at folder by now, so even an empty made must end as an error.
    return made ? made : std::make_error_code(std::errc::no_such_file_or_directory);
}

}  // namespace parlune
