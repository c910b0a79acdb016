#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "datafiles/listfile/FileHandle.h"

namespace parlune {

// Keeps the saves of one register folder apart: the window's Save and
// parlune-register's import each hold it from their first read of the
// files to their last write, so that neither interleaves with the other.
// It is an advisory lock on the folder itself, which neither replacing nor
// erasing a data file touches, so it adds no file to the folder. Windows
// locks no folder: there it is a named mutex of the folder's identity
// (volume and file index, so that two spellings of one folder are one
// register), which a killed holder leaves to the next, with the holder's
// process and program beside it in a named shared memory.
class RegisterLock {
public:
    // Long enough for a large register's save to end, short enough that a
    // window waiting for one does not look hung.
    static constexpr std::chrono::milliseconds usualPatience{5000};

    struct Holder {
        std::int64_t process = 0;
        std::string program;  // its name, e.g. "parlune-register"; empty when unknown
    };

    // Takes the lock of folder, waiting up to patience while another holds
    // it. A folder that cannot be opened or locked at all (a file system
    // without locks) is saved without: there is then nothing to keep apart
    // with, and the save itself tells what is wrong with the folder.
    RegisterLock(const std::filesystem::path& folder,
                 std::chrono::milliseconds patience = usualPatience);
    ~RegisterLock();
    RegisterLock(const RegisterLock&) = delete;
    RegisterLock& operator=(const RegisterLock&) = delete;

    // False only when another held the lock all the while.
    bool taken() const { return !busy_; }
    // Who held it then, as far as the system tells.
    const std::optional<Holder>& holder() const { return holder_; }

private:
    FileHandle fd_;       // the folder; on Windows, the mutex
    FileHandle holding_;  // Windows: the shared memory that names the holder
    bool busy_ = false;
    std::optional<Holder> holder_;
};

}  // namespace parlune
