/*
 * Checks how command-line words become an Options value, and which command lines end in a
 * UsageError. The parse helper takes the words as a user would type them after the program's name.
 * The first test covers accepted forms, and the second goes through a table of refused ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cli/Options.h"

namespace parlune {
namespace {

Options parse(std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> list(arguments);
    return parseOptions(list);
}

TEST(Options, ReadsEachCommandWithItsOptions)
{
    const Options list = parse({"--dir", "/tmp/r", "list", "--json"});
    EXPECT_EQ(list.command, Command::list);
    EXPECT_EQ(list.folder, "/tmp/r");
    EXPECT_EQ(list.listFormat, ListFormat::json);

    // Options may stand on both sides of the file name, and a value may follow its option after =
    // or as the next word.
    const Options import = parse({"import", "--folders", "b.html", "--skip-existing", "--dir=x"});
    EXPECT_EQ(import.command, Command::importFile);
    EXPECT_TRUE(import.folders && import.skipExisting);
    EXPECT_EQ(import.file, "b.html");
    EXPECT_EQ(import.folder, "x");

    EXPECT_EQ(parse({"export"}).file, std::nullopt);
    // After -- a word is a file name even if it begins with dashes.
    EXPECT_EQ(parse({"export", "--", "--odd-name.html"}).file, "--odd-name.html");

    const Options check = parse({"check", "--jobs=3", "--timeout", "0.5"});
    EXPECT_EQ(check.jobs, 3u);
    EXPECT_DOUBLE_EQ(check.timeoutSeconds, 0.5);
    // One millisecond is still accepted; 0.0004 is refused below.
    EXPECT_DOUBLE_EQ(parse({"check", "--timeout", "0.001"}).timeoutSeconds, 0.001);

    // A request for help wins over the command before it.
    EXPECT_EQ(parse({"list", "--help"}).command, Command::help);
    EXPECT_EQ(parse({"--version"}).command, Command::version);
}

TEST(Options, RefusesWhatCannotBeRun)
{
    // Among the refused are an option that belongs to another command, numbers with something
    // after them such as 2x, and job counts of 0 and 65.
    const std::vector<std::vector<std::string_view>> wrong = {
        {},
        {"lst"},
        {"list", "--color"},
        {"list", "--tsv", "--json"},
        {"list", "extra"},
        {"list", "--folders"},
        {"import"},
        {"import", "a.html", "b.html"},
        {"export", "a.html", "b.html"},
        {"check", "--jobs"},
        {"check", "--jobs", "0"},
        {"check", "--jobs", "65"},
        {"check", "--jobs", "2x"},
        {"check", "--timeout", "-1"},
        {"check", "--timeout", "nan"},
        {"check", "--timeout", "0,5"},
        // Under a millisecond, which the HTTP library would take as no limit.
        {"check", "--timeout", "0.0004"},
        {"check", "--timeout", "0"},
        {"list", "--tsv=yes"},
        {"--dir", "", "list"},
    };
    for (const auto& arguments : wrong) {
        // Joined only for the failure message, to tell which command line was accepted.
        std::string shown;
        for (auto a : arguments) shown += std::string(a) + " ";
        EXPECT_THROW(parseOptions(arguments), UsageError) << shown;
    }
}

}  // namespace
}  // namespace parlune
