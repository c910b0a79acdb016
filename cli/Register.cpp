/*
 * Reads the three list files of a folder into a Register and writes them back as one unit. load()
 * keeps each file's raw bytes in read_, and save() falls back on them to undo replacements when a
 * later file fails, so load() has to come before save() on the same object. The dataFiles table
 * sets the order throughout: one index picks the file name, the Register member, the read_ entry
 * and the path.
 */
#include "cli/Register.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "cli/ErrorText.h"
#include "cli/Messages.h"
#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/FileHandle.h"
#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/NarrowCodePage.h"
#include "datafiles/listfile/SaveListFile.h"

namespace parlune {
namespace {

// The member pointer lets load() and save() run one loop over all three lists instead of naming
// each.
struct DataFile {
    const char* name;
    ItemList Register::*list;
};

// The window's order and pairing: addresses, dates, titles.
constexpr DataFile dataFiles[] = {
    {addressFileName, &Register::addresses},
    {dateFileName, &Register::dates},
    {titleFileName, &Register::titles},
};

// Passes a failure on as a RegisterError, so that it reaches the user translated like the others
// here.
NarrowCodePage systemCodePage()
{
    try {
        return NarrowCodePage::system();
    } catch (const std::exception& failure) {
        throw RegisterError(format(tr("no converter for this system's character set: %s"),
                                   failure.what()));
    }
}

}  // namespace

std::size_t Register::rows() const
{
    return std::max({addresses.size(), dates.size(), titles.size()});
}

// Compares lengths only: three empty lists are in step, lengths 3, 3 and 2 are not.
bool Register::inStep() const
{
    return addresses.size() == dates.size() && dates.size() == titles.size();
}

std::optional<std::string_view> Register::cell(const ItemList& list, std::size_t row)
{
    if (row < list.size()) return list[row];
    return std::nullopt;
}

RegisterFolder::RegisterFolder(std::filesystem::path folder, BackupFolder backups)
    : folder_(std::move(folder)), backups_(std::move(backups))
{
}

Register RegisterFolder::load()
{
    // With an error_code, is_directory returns false instead of throwing, so a folder that is
    // missing or cannot be examined gets the message below.
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error))
        throw RegisterError(format(tr("%s is not a folder"), utf8Of(folder_).c_str()));

    const NarrowCodePage codePage = systemCodePage();
    Register lists;
    for (std::size_t i = 0; i < std::size(dataFiles); ++i) {
        const std::filesystem::path path = folder_ / dataFiles[i].name;
        FileState& state = read_[i];
        // Cleared before the file is looked at, so that one missing now does not keep the bytes of
        // an earlier load().
        state = {};
        // Links are not followed here: a link whose target is gone is not taken for a missing file
        // and goes on to the read, rather than passing as an empty list that a save would replace.
        const auto status = std::filesystem::symlink_status(path, error);
        if (status.type() == std::filesystem::file_type::not_found) continue;

        // A value left by an earlier call must not be reported as the cause; if it is still 0
        // after the read, the general reason is given.
        errno = 0;
        FileRead read = readWholeFile(path);
        const int cause = errno;
        if (!read.opened || !read.complete) {
            const std::string reason = read.opened || cause == 0
                ? std::string(tr("it is not a regular file or could not be read whole"))
                : std::string(std::strerror(cause));
            throw RegisterError(
                format(tr("cannot read %s: %s"), utf8Of(path).c_str(), reason.c_str()));
        }
        lists.*dataFiles[i].list = decodeList(read.bytes(), codePage);
        state.existed = true;
        state.bytes = read.bytes();
    }
    return lists;
}

void RegisterFolder::save(const Register& lists)
{
    const NarrowCodePage codePage = systemCodePage();
    for (const DataFile& file : dataFiles) {
        const ItemList& items = lists.*file.list;
        // All three lists are checked before anything is written. Items are counted from 1 in the
        // message, so index 0 is shown as item 1.
        if (const auto unencodable = firstUnencodableItem(items, codePage)) {
            constexpr std::size_t shownBytes = 200;
            const std::string shown(items[*unencodable].substr(0, shownBytes));
            throw RegisterError(format(
                tr("item %zu of %s has a character this system's character set (%s) cannot "
                   "hold: \"%s\"; nothing was changed"),
                *unencodable + 1, file.name, codePage.name().c_str(), shown.c_str()));
        }
    }

    std::vector<std::filesystem::path> paths;
    for (const DataFile& file : dataFiles) paths.push_back(folder_ / file.name);
    const ListToSave files[] = {
        {paths[0], lists.*dataFiles[0].list},
        {paths[1], lists.*dataFiles[1].list},
        {paths[2], lists.*dataFiles[2].list},
    };
    // Stops the build if a file is added to the table but not to the list above.
    static_assert(std::size(files) == std::size(dataFiles));
    // The last entry decides the outcome: when it is not saved, it is the list that failed, and
    // those before it may have been replaced. If dates fail, saved has two entries, the loop looks
    // at addresses alone, and the message names paths[1].
    const std::vector<SavedList> saved = saveListFiles(files, codePage, backups_, WhenOneFails::replaceNone);
    if (saved.back().saved()) return;

    // A rename that failed after others: put back what they replaced, so
    // the lists stay as they were.
    for (std::size_t j = 0; j + 1 < saved.size(); ++j) {
        if (!saved[j].replaced) continue;
        // The bytes go back as load() read them, without being encoded anew. A file that did not
        // exist then is undone by removing it.
        if (read_[j].existed)
            replaceFile(paths[j], read_[j].bytes);
        else
            removeFile(paths[j]);
    }
    const SavedList& failed = saved.back();
    const std::string reason = failed.backupFailed
        ? format(tr("the old version could not be kept in %s: %s"),
                 utf8Of(backups_.root()).c_str(), errorText(failed.error).c_str())
        : errorText(failed.error);
    throw RegisterError(format(tr("cannot write %s: %s; nothing was changed"),
                               utf8Of(paths[saved.size() - 1]).c_str(), reason.c_str()));
}

void RegisterFolder::lock()
{
    // emplace destroys a lock already held by this object before it tries for the new one.
    lock_.emplace(folder_);
    if (lock_->taken()) return;
    std::string other = tr("another program");
    // The wording depends on what is known of the holder: "name (process 12)", "process 12"
    // without a name, or "another program" when there is no holder to read.
    if (const auto& holder = lock_->holder()) {
        const std::string process = format(tr("process %d"), static_cast<int>(holder->process));
        other = holder->program.empty() ? process
                                        : holder->program + " (" + process + ")";
    }
    throw RegisterError(format(tr("cannot change the register in %s: %s is saving it; nothing was "
                                  "changed, try again in a moment"),
                               utf8Of(folder_).c_str(), other.c_str()));
}

std::string outOfStepWarning(const Register& lists)
{
    return format(tr("warning: the lists are out of step: %zu addresses, %zu dates, %zu titles"),
                  lists.addresses.size(), lists.dates.size(), lists.titles.size());
}

}  // namespace parlune
