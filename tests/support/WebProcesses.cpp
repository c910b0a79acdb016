/*
 * Reads process facts from /proc as text. A process can end between two reads, so a missing file
 * gives an empty string rather than an error. The search first records each process's parent and
 * name, then climbs from each web process towards this one.
 */
#include "tests/support/WebProcesses.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace parlune::test {

namespace fs = std::filesystem;

namespace {

std::string firstLineOf(const fs::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

}  // namespace

std::string statusField(pid_t process, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        // Matching at position 0 keeps "Pid:" from finding "PPid:". A line "PPid:\t42" gives "42".
        if (line.rfind(prefix, 0) == 0) {
            const std::size_t value = line.find_first_not_of(" \t", prefix.size());
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return {};
}

std::vector<pid_t> webProcesses()
{
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        // Only folders named wholly in digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t process = std::stoi(name);
        const std::string parent = statusField(process, "PPid");
        // The process has gone since the folder was listed.
        if (parent.empty())
            continue;
        parents[process] = std::stoi(parent);
        names[process] = firstLineOf(entry.path() / "comm");
    }
    std::vector<pid_t> found;
    for (const auto& [process, name] : names) {
        // The kernel cuts a name in comm to 15 characters, so the last "s" is missing.
        if (name.rfind("WebKitWebProces", 0) != 0)
            continue;
        // The climb covers any depth of helpers in between. A parent not in the map reads as 0,
        // which ends it, as does process 1.
        for (pid_t up = parents[process]; up > 1; up = parents[up]) {
            if (up == ::getpid()) {
                found.push_back(process);
                break;
            }
        }
    }
    return found;
}

std::string namespaceOf(pid_t process, const char* kind)
{
    std::error_code error;
    const fs::path link = fs::read_symlink("/proc/" + std::to_string(process) + "/ns/" + kind, error);
    // Two processes share a namespace when these texts are equal.
    return error ? std::string() : link.string();
}

}  // namespace parlune::test
