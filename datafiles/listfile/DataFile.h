#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace parlune {

// Whole-file reading and replacing for the data files. Relative names are
// taken from the current directory at the time of each call.

// The register's three files, always handled in this order.
inline constexpr const char* addressFileName = "wendle.data";
inline constexpr const char* dateFileName = "wendle2.data";
inline constexpr const char* titleFileName = "wendle3.data";

struct FileRead {
    bool opened = false;    // false when missing, unreadable or not a regular file
    bool complete = false;  // false when a read failed part-way
    // All of the file as it was when opened, or what came before the
    // failure. Not zero-filled first: the read fills it.
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;

    std::string_view bytes() const { return {buffer.get(), size}; }
};

// Reads at most the bytes the file held when it was opened, so that a file
// growing meanwhile cannot hold the caller.
FileRead readWholeFile(const std::filesystem::path& path);

// Writes bytes to a new file beside path and renames it over path, so that a
// crash or a full disk leaves either the old file or the whole new one. A
// symbolic link stays and the file it leads to is replaced; the old file's
// permission bits, owner and group are kept. Returns the system's error, if
// any; a directory at path is an error and is left alone.
std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes);

// False when there was nothing to remove or it could not be removed.
bool removeFile(const std::filesystem::path& path);

}  // namespace parlune
