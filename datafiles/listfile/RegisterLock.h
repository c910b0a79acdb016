#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "datafiles/listfile/FileReplacement.h"

namespace parlune {

// Keeps the saves of one register folder apart: the window's Save and
// parlune-register's import each hold it from their first read of the
// files to their last write, so that neither interleaves with the other.
// It is an advisory lock on the folder itself, which neither replacing nor
// erasing a data file touches, so it adds no file to the folder. POSIX and
// Linux only: a port to another system replaces this file.
class RegisterLock {
public:
    // Long enough for a large register's save to end, short enough that a
    // window waiting for one does not look hung.
    static constexpr std::chrono::milliseconds usualPatience{5000};

    struct Holder {
        pid_t process = 0;
        std::string program;  // its name, e.g. "parlune-register"; empty when unknown
    };

    // Takes the lock of folder, waiting up to patience while another holds
    // it. A folder that cannot be opened or locked at all (a file system
    // without locks) is saved without: there is then nothing to keep apart
    // with, and the save itself tells what is wrong with the folder.
    RegisterLock(const std::filesystem::path& folder,
                 std::chrono::milliseconds patience = usualPatience);

    // False only when another held the lock all the while.
    bool taken() const { return !busy_; }
    // Who held it then, as far as the system tells.
    const std::optional<Holder>& holder() const { return holder_; }

private:
    FileDescriptor fd_;
    bool busy_ = false;
    std::optional<Holder> holder_;
};

}  // namespace parlune
