// parlune-register: the companion program that lists, imports, exports and
// checks a Parlune register from the command line.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/Register.h"

// Prepares the locale, streams and messages, then parses the options and runs one command, whose
// return value becomes the exit status. Exceptions from parsing or from a command end here as a
// message on stderr.
int main(int argc, char** argv)
{
    using namespace parlune;
    // A program starts in the "C" locale; this takes the user's from the environment, ahead of the
    // first translated message.
    std::setlocale(LC_ALL, "");
    setUpStandardStreams();
    initMessages(argv[0]);

    const std::vector<std::string> given = commandLineArguments(argc, argv);
    // These views point into given, which has to stay alive and unchanged while they are used.
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    try {
        const Options options = parseOptions(arguments);
        switch (options.command) {
        case Command::help: writeAll(stdout, usageText(), tr("standard output")); return exitDone;
        case Command::version: writeAll(stdout, "parlune-register " PARLUNE_VERSION "\n", tr("standard output")); return exitDone;
        case Command::list: return runList(options, stdout, stderr);
        case Command::importFile: return runImport(options, stdout, stderr);
        case Command::exportFile: return runExport(options, stdout, stderr);
        case Command::check: return runCheck(options, stdout, stderr);
        }
    } catch (const UsageError& error) {
        writeText(stderr, format("parlune-register: %s\n%s\n", error.what(),
                                 tr("Try 'parlune-register --help' for more information.")));
    } catch (const std::exception& error) {
        writeText(stderr, format("parlune-register: %s\n", error.what()));
    }
    // Reached after a caught exception, or for a command value the switch does not name.
    return exitError;
}
