#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace parlune {

enum class Command { help, version, list, importFile, exportFile, check };
enum class ListFormat { table, tsv, json };

struct Options {
    Command command = Command::help;
    std::filesystem::path folder = ".";  // where the three data files are
    ListFormat listFormat = ListFormat::table;
    bool folders = false;       // import: folder path in front of the title
    bool skipExisting = false;  // import
    std::optional<std::filesystem::path> file;  // import: required; export: stdout without
    unsigned jobs = 8;          // check: requests at a time
    double timeoutSeconds = 10; // check: per request
};

// A command line that cannot be run; the message is already translated.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Options parseOptions(std::span<const std::string_view> arguments);

std::string usageText();

}  // namespace parlune
