#include "datafiles/listfile/DataFile.h"

#include "datafiles/listfile/FileReplacement.h"

namespace parlune {

FileRead readWholeFile(const std::filesystem::path& path)
{
    FileRead read;
    // Not blocking, so that a pipe in the file's place cannot hold the window
    // waiting for a writer; only a regular file is read.
    const FileHandle fd = openToRead(path);
    std::optional<FileStatus> info;
    if (!fd || !(info = statusOf(fd)) || info->kind != FileKind::regular) return read;
    read.opened = true;

    const auto size = static_cast<std::size_t>(info->size);
    read.buffer.reset(new char[size]);
    while (read.size < size) {
        const long long got = readSome(fd, read.buffer.get() + read.size, size - read.size);
        if (got == 0) break;  // it shrank meanwhile
        if (got < 0) return read;
        read.size += static_cast<std::size_t>(got);
    }
    read.complete = true;
    return read;
}

std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::error_code error;
    FileReplacement replacement(path, error);
    if (error) return error;
    if ((error = replacement.write(bytes)) || (error = replacement.finish()) ||
        (error = replacement.commit()))
        return error;
    // Once renamed, the new file is in place whatever this manages.
    syncDirectory(replacement.target().parent_path());
    return {};
}

bool removeFile(const std::filesystem::path& path)
{
    return !removeName(path);
}

}  // namespace parlune
