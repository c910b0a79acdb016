/*
 * Loads the register, has its addresses checked and writes the broken ones and a summary to out,
 * while warnings and progress go to err. The exit status tells whether any address was broken.
 */
#include <curl/curl.h>

#include <algorithm>

#include "cli/AddressCheck.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/Register.h"
#include "cli/TerminalText.h"

namespace parlune {
namespace {

// Ties curl's global state to a scope: it is cleaned up when runCheck returns or throws, but not
// when starting it failed, since a constructor that throws leaves no object to destroy.
struct CurlLibrary {
    CurlLibrary()
    {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw RegisterError(tr("the HTTP library could not be started"));
    }
    ~CurlLibrary() { curl_global_cleanup(); }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

}  // namespace

int runCheck(const Options& options, std::FILE* out, std::FILE* err)
{
    RegisterFolder folder(options.folder, BackupFolder::forUser());
    const Register lists = folder.load();
    if (!lists.inStep()) warn(err, outOfStepWarning(lists));

    std::vector<std::string> addresses(lists.addresses.begin(), lists.addresses.end());
    const CurlLibrary curl;
    // Progress lines overwrite each other with a carriage return, which only makes sense on a
    // terminal.
    const bool showProgress = isTerminal(err);
    std::size_t progressColumns = 0;
    const auto progress = [&](std::size_t done, std::size_t total) {
        if (!showProgress) return;
        const std::string line = format(tr("checked %zu of %zu"), done, total);
        // The widest line so far, so that erasing covers all that was written.
        progressColumns = std::max(progressColumns, displayWidth(line));
        writeText(err, "\r" + line);
    };
    const std::vector<CheckResult> results =
        checkAddresses(addresses, {options.jobs, options.timeoutSeconds}, progress);
    if (showProgress && !addresses.empty()) eraseLine(err, progressColumns);

    std::size_t checked = 0, broken = 0;
    std::string report;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].kind == AddressKind::unchecked) continue;
        ++checked;
        if (!results[i].broken) continue;
        ++broken;
        // Addresses are numbered from 1, counting the unchecked ones too, so the number is the
        // place in the register.
        report += format("%zu  %s  (%s)\n", i + 1, terminalSafe(addresses[i]).c_str(),
                         results[i].reason.c_str());
    }
    const std::size_t unchecked = results.size() - checked;
    // Of 10 results with 3 unchecked, this says 7 checked, and the 3 are named at the end.
    report += format(trn("%zu address checked, ", "%zu addresses checked, ", checked), checked);
    report += format(trn("%zu broken", "%zu broken", broken), broken);
    if (unchecked > 0)
        report += format(trn(", %zu not checked (not a web address or a local path)",
                             ", %zu not checked (not a web address or a local path)", unchecked),
                         unchecked);
    report += '\n';
    writeAll(out, report, tr("standard output"));
    return broken > 0 ? exitBroken : exitDone;
}

}  // namespace parlune
