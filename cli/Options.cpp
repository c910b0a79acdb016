/*
 * Turns the command line into Options or throws a UsageError with a translated message.
 * parseOptions goes through the arguments once, from left to right: readOption matches an option
 * with its value, setOption stores it, and plain arguments become the command and its operands,
 * all gathered in a CommandLine. Checks that need the whole line, such as whether an option suits
 * the command, wait for finish, since options may stand before the command.
 */
#include "cli/Options.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "cli/Messages.h"
#include "datafiles/listfile/FileHandle.h"

namespace parlune {
namespace {

enum class Option { dir, tsv, json, folders, skipExisting, jobs, timeout, help, version };

struct OptionName {
    std::string_view name;
    Option option;
    bool takesValue;
};

// readOption looks names up here. takesValue decides whether the next argument is consumed, and
// setOption relies on it when it reads the value unchecked.
constexpr OptionName optionNames[] = {
    {"--dir", Option::dir, true},
    {"--tsv", Option::tsv, false},
    {"--json", Option::json, false},
    {"--folders", Option::folders, false},
    {"--skip-existing", Option::skipExisting, false},
    {"--jobs", Option::jobs, true},
    {"--timeout", Option::timeout, true},
    {"--help", Option::help, false},
    {"-h", Option::help, false},
    {"--version", Option::version, false},
};

struct CommandName {
    std::string_view name;
    Command command;
};

constexpr CommandName commandNames[] = {
    {"list", Command::list},
    {"import", Command::importFile},
    {"export", Command::exportFile},
    {"check", Command::check},
};

// Which options each command takes; --dir, --help and --version go anywhere.
bool belongsTo(Option option, Command command)
{
    // An option without a case of its own is accepted with every command, so a new one that is
    // meant for a single command needs a case here.
    switch (option) {
    case Option::tsv:
    case Option::json: return command == Command::list;
    case Option::folders:
    case Option::skipExisting: return command == Command::importFile;
    case Option::jobs:
    case Option::timeout: return command == Command::check;
    default: return true;
    }
}

// Being noreturn, it lets commandNamed end without a return value and lets callers go on as if
// their check had passed.
[[noreturn]] void fail(const std::string& message) { throw UsageError(message); }

// The number must fill the whole text: "8x" stops at the x and is refused, as are "", "-1", "0",
// "65" and a number too large for unsigned.
unsigned parseJobs(std::string_view text)
{
    constexpr unsigned mostJobs = 64;
    unsigned jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > mostJobs)
        fail(format(tr("--jobs needs a whole number from 1 to %u, not \"%.*s\""), mostJobs,
                    static_cast<int>(text.size()), text.data()));
    return jobs;
}

double parseTimeout(std::string_view text)
{
    // The HTTP library counts in whole milliseconds and takes 0 for no
    // limit at all: less than one is refused rather than rounded to that,
    // or silently up to a time the user did not give.
    constexpr double shortestTimeout = 0.001;
    constexpr double longestTimeout = 3600;
    double seconds = 0;
    // from_chars reads a point whatever the locale, as scripts write it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars also accepts "inf" and "nan". A NaN is neither below nor above a limit, so the
    // range tests alone would let it through.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < shortestTimeout || seconds > longestTimeout)
        fail(format(tr("--timeout needs seconds from %g to %g, not \"%.*s\""), shortestTimeout,
                    longestTimeout, static_cast<int>(text.size()), text.data()));
    return seconds;
}

// What the arguments have said so far, read from left to right.
struct CommandLine {
    // The operands and the names in given are views into the caller's arguments, which must
    // outlive the parsing. The Options returned hold their own copies of the paths.
    Options options;
    std::optional<Command> command;
    std::vector<std::string_view> operands;
    std::vector<std::pair<Option, std::string_view>> given;  // with the name as typed
    bool help = false;
    bool version = false;
};

// A lone "-" is not an option and is handled as a plain argument.
bool isOptionLike(std::string_view argument) { return argument.size() >= 2 && argument[0] == '-'; }

Command commandNamed(std::string_view argument)
{
    for (const CommandName& name : commandNames)
        if (name.name == argument) return name.command;
    // A string_view need not end in '\0', so its length goes along as the precision of "%.*s". The
    // other messages here do the same.
    fail(format(tr("unknown command \"%.*s\""), static_cast<int>(argument.size()),
                argument.data()));
}

// An option as typed, its value given after "=" or as the next argument.
struct TypedOption {
    Option option;
    std::string_view name;
    std::optional<std::string_view> value;
};

// Reads the option at arguments[i], and its value; i ends on the last
// argument it took.
TypedOption readOption(std::span<const std::string_view> arguments, std::size_t& i)
{
    const std::string_view argument = arguments[i];
    std::string_view name = argument;
    std::optional<std::string_view> value;
    // Splits at the first "=", so "--dir=a=b" gives the value "a=b", and "--dir=" gives an empty
    // value, which is not the same as none.
    if (const auto equals = argument.find('='); equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
    }
    const OptionName* known = nullptr;
    for (const OptionName& option : optionNames)
        if (option.name == name) known = &option;
    if (known == nullptr)
        fail(format(tr("unknown option \"%.*s\""), static_cast<int>(name.size()), name.data()));
    if (known->takesValue && !value) {
        if (i + 1 == arguments.size())
            fail(format(tr("%.*s needs a value"), static_cast<int>(name.size()), name.data()));
        // The next argument is taken whatever it looks like: in "--dir --tsv" the folder is
        // "--tsv". Moving i keeps parseOptions from reading it again.
        value = arguments[++i];
    } else if (!known->takesValue && value) {
        fail(format(tr("%.*s takes no value"), static_cast<int>(name.size()), name.data()));
    }
    return {known->option, name, value};
}

// The value is there exactly when the option takes one.
void setOption(CommandLine& line, Option option, std::optional<std::string_view> value)
{
    Options& options = line.options;
    switch (option) {
    case Option::help: line.help = true; break;
    case Option::version: line.version = true; break;
    case Option::dir:
        // Both "--dir=" and an empty next argument get here.
        if (value->empty()) fail(tr("--dir needs a folder"));
        options.folder = pathOfUtf8(*value);
        break;
    case Option::tsv:
    case Option::json: {
        const ListFormat format = option == Option::tsv ? ListFormat::tsv : ListFormat::json;
        // Giving the same format twice is fine; only a change from one to the other is refused.
        // The table format counts as not chosen yet.
        if (options.listFormat != ListFormat::table && options.listFormat != format)
            fail(tr("--tsv and --json cannot be used together"));
        options.listFormat = format;
        break;
    }
    case Option::folders: options.folders = true; break;
    case Option::skipExisting: options.skipExisting = true; break;
    // When an option is repeated, the later value replaces the earlier one, but each value must be
    // valid.
    case Option::jobs: options.jobs = parseJobs(*value); break;
    case Option::timeout: options.timeoutSeconds = parseTimeout(*value); break;
    }
}

// Once every argument is read: help and version go before anything else
// is asked of the line.
Options finish(CommandLine line)
{
    Options& options = line.options;
    // Help wins over version when both are given. Errors found while reading, such as an unknown
    // option, have been thrown before this point.
    if (line.help) {
        options.command = Command::help;
        return options;
    }
    if (line.version) {
        options.command = Command::version;
        return options;
    }
    if (!line.command) fail(tr("no command given"));
    const Command command = *line.command;
    options.command = command;

    // Goes through the options in the order they were typed, so the message names the first that
    // does not fit, spelled as the user gave it.
    for (const auto& [option, name] : line.given)
        if (!belongsTo(option, command))
            fail(format(tr("%.*s does not go with this command"), static_cast<int>(name.size()),
                        name.data()));

    const std::vector<std::string_view>& operands = line.operands;
    // The truth value serves as the count: 1 for import and export, 0 for the other commands.
    const std::size_t mostOperands =
        command == Command::importFile || command == Command::exportFile;
    if (command == Command::importFile && operands.empty())
        fail(tr("import needs the bookmark file to read"));
    // Names the last operand: "export a b" complains about b.
    if (operands.size() > mostOperands)
        fail(format(tr("unexpected argument \"%.*s\""), static_cast<int>(operands.back().size()),
                    operands.back().data()));
    // Without an operand the file stays unset, which only export gets to here among the two
    // commands that take one.
    if (!operands.empty()) options.file = pathOfUtf8(operands.front());
    return options;
}

}  // namespace

Options parseOptions(std::span<const std::string_view> arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // After "--" every argument is an operand, even one with a dash. The command has to come
        // before it: "-- list" leaves list an operand and ends in "no command given".
        if (optionsEnded || !isOptionLike(argument)) {
            if (!line.command && !optionsEnded)
                line.command = commandNamed(argument);
            else
                line.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else {
            // May move i on by one when the value is a separate argument.
            const TypedOption typed = readOption(arguments, i);
            setOption(line, typed.option, typed.value);
            line.given.emplace_back(typed.option, typed.name);
        }
    }
    return finish(std::move(line));
}

std::string usageText()
{
    // The whole text is a single message, so a translation must match it as a unit; changing any
    // line here changes the key that tr looks up.
    return tr("Usage: parlune-register [--dir DIR] COMMAND [OPTIONS]\n"
              "\n"
              "Works on the register of Parlune: the three data files wendle.data,\n"
              "wendle2.data and wendle3.data in the current folder, or in DIR.\n"
              "\n"
              "Commands:\n"
              "  list [--tsv | --json]       show the register\n"
              "  import [--folders] [--skip-existing] FILE.html\n"
              "                              add the bookmarks of a bookmark file\n"
              "  export [FILE.html]          write the register as a bookmark file\n"
              "                              (to standard output without FILE)\n"
              "  check [--jobs N] [--timeout S]\n"
              "                              find the addresses that no longer work\n"
              "\n"
              "Exit status: 0 when done, 1 when check found broken addresses,\n"
              "2 for an error.\n");
}

}  // namespace parlune
