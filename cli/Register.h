#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "datafiles/listfile/Backups.h"
#include "datafiles/listfile/ItemList.h"
#include "datafiles/listfile/RegisterLock.h"

namespace parlune {

// The three lists as the window keeps them. Nothing ties them together,
// so they may differ in length.
struct Register {
    ItemList addresses;
    ItemList dates;
    ItemList titles;

    std::size_t rows() const;  // the longest list's length
    bool inStep() const;

    // Item row of a list, or nothing where that list is shorter.
    static std::optional<std::string_view> cell(const ItemList& list, std::size_t row);
};

// A failure the user must be told of; the message is translated and names
// the file and the cause.
struct RegisterError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The three data files of one folder, read and replaced together.
class RegisterFolder {
public:
    // Saves keep the versions they replace in backups, as the window's do.
    RegisterFolder(std::filesystem::path folder, BackupFolder backups);

    // Keeps other saves of the folder (the window's, another import) out
    // until this goes, waiting a moment for one that is under way; an error
    // naming the other when it does not end. Taken before load() when the
    // lists read are saved again.
    void lock();
    void unlock() { lock_.reset(); }

    // A missing file is an empty list, as for Load in the window; one that
    // is there but cannot be read is an error.
    Register load();

    // Writes all three or, as far as the file system lets it, none: every
    // list is checked against the code page and written beside its file
    // before the first file is replaced, and a file already replaced is put
    // back when a later one cannot be.
    void save(const Register& lists);

private:
    struct FileState {
        bool existed = false;
        std::string bytes;  // as read by load()
    };

    std::filesystem::path folder_;
    BackupFolder backups_;
    std::array<FileState, 3> read_;
    std::optional<RegisterLock> lock_;
};

// The message the user sees with a warning when the lists are out of step.
std::string outOfStepWarning(const Register& lists);

}  // namespace parlune
