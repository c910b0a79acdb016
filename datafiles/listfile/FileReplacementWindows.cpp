#include "datafiles/listfile/FileReplacement.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "datafiles/listfile/LongPathWindows.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;

// The attributes a replaced file keeps.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

fs::path directoryOf(const fs::path& path)
{
    fs::path directory = path.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

bool lockWhole(HANDLE file)
{
    OVERLAPPED from {};
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &from);
}

bool setAttributes(HANDLE file, DWORD attributes)
{
    FILE_BASIC_INFO info {};
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

}  // namespace

// Shared for reading alone, so that no other save's clean-up can remove it
// while it is open; locked besides, as on POSIX.
std::error_code createTemporary(const fs::path& path, Readers, FileHandle& fd, fs::path& created)
{
    TemporaryNames names;
    const std::string fileName = utf8Of(path.filename());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = path;
        candidate.replace_filename(pathOfUtf8(names.next(fileName)));
        FileHandle opened(::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
        if (!opened) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return lastError();
            continue;
        }
        if (lockWhole(opened.get())) {
            fd = std::move(opened);
            created = std::move(candidate);
            return {};
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

// A live temporary is open unshared for deleting, or locked: either keeps it.
void removeDeadTemporaries(const fs::path& path, const fs::path& own)
{
    const fs::path directory = directoryOf(path);
    const std::string fileName = utf8Of(path.filename());
    const std::string ownName = utf8Of(own.filename());
    WIN32_FIND_DATAW found {};
    const fs::path pattern = directory / pathOfUtf8("." + fileName + ".*");
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::unique_ptr<void, BOOL (*)(HANDLE)> closeSearch(search, ::FindClose);
    do {
        const fs::path name(found.cFileName);
        const std::string text = utf8Of(name);
        if (!isTemporaryNameFor(text, fileName) || text == ownName) continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        const FileHandle candidate(::CreateFileW((directory / name).c_str(),
                                                 GENERIC_READ | FILE_WRITE_ATTRIBUTES | DELETE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                                 nullptr));
        if (!candidate || !lockWhole(candidate.get())) continue;
        const std::optional<FileStatus> status = statusOf(candidate);
        if (!status || status->kind != FileKind::regular) continue;
        // One killed between finish() and commit() may be read-only already.
        if (status->mode & FILE_ATTRIBUTE_READONLY) setAttributes(candidate.get(), 0);
        FILE_DISPOSITION_INFO remove {};
        remove.DeleteFile = TRUE;
        ::SetFileInformationByHandle(candidate.get(), FileDispositionInfo, &remove, sizeof remove);
    } while (::FindNextFileW(search, &found));
}

// MOVEFILE_WRITE_THROUGH makes each rename durable by itself.
void syncDirectory(const fs::path&) {}

// Windows resolves a chain of reparse points itself; the path of what it
// comes to is the file replaced. A link that leads nowhere is an error here:
// there is no file at its end to put the new one in place of.
fs::path followLinks(const fs::path& path, std::error_code& error)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    const FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        error = lastError();
        return path;
    }
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file.get(), final.data(),
                                                         static_cast<DWORD>(final.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            error = lastError();
            return path;
        }
        if (length < final.size()) {
            final.resize(length);
            return withoutLongPrefix(final);
        }
        final.resize(length + 1);
    }
}

FileReplacement::~FileReplacement()
{
    fd_.reset();
    if (!temporary_.empty()) removeName(temporary_);
}

// Windows has no hint to write back early; FlushFileBuffers does it all.
void FileReplacement::startWriteBack() {}

std::error_code FileReplacement::finish()
{
    if (old_ && (old_->mode & keptAttributes) != 0 && !setAttributes(fd_.get(), old_->mode & keptAttributes))
        return lastError();
    if (auto error = syncFile(fd_)) return error;
    fd_.reset();
    return {};
}

// MoveFileExW rather than ReplaceFileW: one rename that either happens or
// not, as on POSIX, and durable when it returns, where ReplaceFileW is
// several steps that can fail half-way. A read-only target refuses it, so
// its attribute goes for the moment of the rename (the new file has it
// already) and comes back if the rename fails.
std::error_code FileReplacement::commit()
{
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly && !::SetFileAttributesW(target_.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return lastError();
    // Virus scanners and the search indexer open a file just written, or the
    // one it replaces, for a moment and without leave to rename it; a rename
    // they refuse is tried again for about a second before it is an error.
    for (int attempt = 1; !::MoveFileExW(temporary_.c_str(), target_.c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
         ++attempt) {
        const DWORD failure = ::GetLastError();
        const std::error_code error = lastError();
        if (attempt == 15 || (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION &&
                              failure != ERROR_LOCK_VIOLATION)) {
            if (readOnly) ::SetFileAttributesW(target_.c_str(), attributes);
            return error;
        }
        ::Sleep(static_cast<DWORD>(std::min(attempt * 10, 100)));
    }
    temporary_.clear();
    return {};
}

}  // namespace parlune
