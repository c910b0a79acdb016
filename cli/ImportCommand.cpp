/*
 * Adds the bookmarks of a bookmark file to the register. The file is read and parsed in full
 * before the register is locked, so one that cannot be used ends the command with a RegisterError
 * before any list is loaded. The lists are then extended in memory and saved once, and the counts
 * kept on the way make up the report.
 */
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "cli/BookmarkImport.h"
#include "cli/BookmarkText.h"
#include "cli/Commands.h"
#include "cli/DateFormat.h"
#include "cli/Messages.h"
#include "cli/Register.h"
#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/DateText.h"
#include "datafiles/listfile/FileHandle.h"

namespace parlune {
namespace {

std::string titleOf(const BookmarkFile& file, const Bookmark& bookmark, bool withFolders)
{
    return withFolders ? titleWithFolders(file, bookmark) : bookmark.title;
}

}  // namespace

int runImport(const Options& options, std::FILE* out, std::FILE* err)
{
    const std::filesystem::path& file = *options.file;
    // Cleared so that a leftover value is not taken for the cause when reading fails without
    // setting errno.
    errno = 0;
    const FileRead read = readWholeFile(file);
    if (!read.opened || !read.complete) {
        // Kept at once, since the calls below may change errno.
        const int cause = errno;
        throw RegisterError(format(tr("cannot read %s: %s"), utf8Of(file).c_str(),
                                   cause != 0 ? std::strerror(cause) : tr("not a regular file")));
    }
    std::string converted;
    const auto bookmarkFile = parseBookmarkFile(bookmarkFileText(read.bytes(), converted));
    if (!bookmarkFile)
        throw RegisterError(format(tr("%s is not a bookmark file (no bookmark list in it); "
                                      "nothing was changed"), utf8Of(file).c_str()));

    RegisterFolder folder(options.folder, BackupFolder::forUser());
    // Taken before the load and held until the save is done, so that the lists saved build on
    // those loaded.
    folder.lock();
    Register lists = folder.load();
    if (!lists.inStep()) warn(err, outOfStepWarning(lists));

    // Holds its own copies, so it does not depend on lists.addresses, which grows in the loop.
    std::unordered_set<std::string> known;
    if (options.skipExisting)
        for (const std::string_view address : lists.addresses) known.emplace(address);

    DateFormat dates(userDateLocale());
    const std::time_t now = std::time(nullptr);
    std::size_t added = 0, skipped = 0, datedToday = 0;
    for (const Bookmark& bookmark : bookmarkFile->bookmarks) {
        // insert also catches an address that comes twice in the file: the second is skipped.
        // Without the option both are added.
        if (options.skipExisting && !known.insert(bookmark.address).second) {
            ++skipped;
            continue;
        }
        // Counted after the skip, so that the report speaks only of bookmarks added.
        if (bookmark.dateUnreadable) ++datedToday;
        lists.addresses.append(bookmark.address);
        lists.dates.append(dates.textOf(bookmark.added.value_or(now)));
        lists.titles.append(titleOf(*bookmarkFile, bookmark, options.folders));
        ++added;
    }
    // With nothing new the register is not written at all.
    if (added > 0) folder.save(lists);
    // Let go before the report, which may wait on a full pipe.
    folder.unlock();

    // Each further part takes the text so far as its %s: "added 2 bookmarks" becomes "added 2
    // bookmarks, skipped 1 already in the register".
    std::string report = format(trn("added %zu bookmark", "added %zu bookmarks", added), added);
    if (options.skipExisting)
        report = format(trn("%s, skipped %zu already in the register",
                            "%s, skipped %zu already in the register", skipped),
                        report.c_str(), skipped);
    if (const std::size_t none = bookmarkFile->withoutAddress; none > 0)
        report = format(trn("%s, left out %zu without an address", "%s, left out %zu without an address",
                            none),
                        report.c_str(), none);
    report += '\n';
    if (datedToday > 0)
        report += format(trn("%zu bookmark got today's date: its ADD_DATE could not be read\n",
                             "%zu bookmarks got today's date: their ADD_DATE could not be read\n",
                             datedToday),
                         datedToday);
    writeAll(out, report, tr("standard output"));
    return exitDone;
}

}  // namespace parlune
