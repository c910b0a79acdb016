/*
 * Loads the register, makes the whole bookmark file in memory and only then writes it, to standard
 * output or to the file named in the options. Lists out of step bring a warning on err, and the
 * export goes on.
 */
#include "cli/BookmarkExport.h"
#include "cli/Commands.h"
#include "cli/DateFormat.h"
#include "cli/ErrorText.h"
#include "cli/Messages.h"
#include "cli/Register.h"
#include "cli/TerminalText.h"
#include "datafiles/listfile/DataFile.h"
#include "datafiles/listfile/DateText.h"
#include "datafiles/listfile/FileHandle.h"

namespace parlune {

int runExport(const Options& options, std::FILE* out, std::FILE* err)
{
    RegisterFolder folder(options.folder, BackupFolder::forUser());
    const Register lists = folder.load();
    if (!lists.inStep()) warn(err, outOfStepWarning(lists));

    DateFormat dates(userDateLocale());
    const std::string html = bookmarkFileOf(lists, dates);
    if (!options.file) {
        // Only text for out goes through shownOn; a file gets the HTML as it was made.
        writeAll(out, shownOn(out, html), tr("standard output"));
    } else if (const std::error_code error = replaceFile(*options.file, html)) {
        throw RegisterError(format(tr("cannot write %s: %s"), utf8Of(*options.file).c_str(),
                                   errorText(error).c_str()));
    }
    return exitDone;
}

}  // namespace parlune
