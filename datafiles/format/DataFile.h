#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace parlune {

// Whole-file reading and replacing for the data files. Relative names are
// taken from the current directory at the time of each call.

struct FileRead {
    bool opened = false;    // false when missing, unreadable or not a regular file
    bool complete = false;  // false when a read failed part-way
    std::string bytes;      // all of the file, or what came before the failure
};

FileRead readWholeFile(const std::filesystem::path& path);

// Writes bytes to a new file beside path and renames it over path, so that a
// crash or a full disk leaves either the old file or the whole new one. The
// old file's permission bits are kept. Returns the system's error, if any; a
// directory at path is an error and is left alone.
std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes);

// False when there was nothing to remove or it could not be removed.
bool removeFile(const std::filesystem::path& path);

}  // namespace parlune
