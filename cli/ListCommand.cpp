/*
 * Prints the register in the format chosen. Lists out of step are still printed, with the warning
 * on err so that it does not mix with the output.
 */
#include "cli/Commands.h"
#include "cli/ListOutput.h"
#include "cli/Messages.h"
#include "cli/Register.h"
#include "cli/TerminalText.h"

namespace parlune {

int runList(const Options& options, std::FILE* out, std::FILE* err)
{
    RegisterFolder folder(options.folder, BackupFolder::forUser());
    const Register lists = folder.load();
    if (!lists.inStep()) warn(err, outOfStepWarning(lists));
    switch (options.listFormat) {
    case ListFormat::table: writeAll(out, tableOf(lists), tr("standard output")); break;
    // appendTsvField leaves control characters other than tab and line breaks in place, so this
    // text goes through shownOn.
    case ListFormat::tsv: writeAll(out, shownOn(out, tsvOf(lists)), tr("standard output")); break;
    case ListFormat::json: writeAll(out, jsonOf(lists), tr("standard output")); break;
    }
    return exitDone;
}

}  // namespace parlune
