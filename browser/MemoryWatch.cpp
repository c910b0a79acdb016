/*
 * Finds the engine's web processes through /proc and ends those that hold too much resident
 * memory. A committed load lists them afresh and starts a timer, whose look() reads the size of
 * the listed processes in turn. The first time a process is over the limit, overLimit is called;
 * if the same pid is still over at a later look, it gets SIGKILL. The signal handlers and the
 * timer share processes_, and a timer_ of 0 means that none is running.
 */
#include "browser/MemoryWatch.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include <webkit2/webkit2.h>

namespace parlune {
namespace {

namespace fs = std::filesystem;

constexpr unsigned lookIntervalMs = 250;
constexpr std::string_view webProcessName = "WebKitWebProces";  // as the kernel cuts it

struct ProcessEntry {
    pid_t parent = 0;
    std::string name;
};

// "pid (name) state ppid ...": the name may hold spaces and parentheses,
// so it ends at the last ")".
std::optional<ProcessEntry> readStat(const fs::path& stat)
{
    std::ifstream file(stat);
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    const std::size_t open = line.find('(');
    // The fields after the name hold no parentheses, so "42 (a) b) S 7" gives the name "a) b" and
    // the parent 7.
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcessEntry entry;
    entry.name = line.substr(open + 1, close - open - 1);
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &entry.parent) != 2)
        return std::nullopt;
    return entry;
}

}  // namespace

std::vector<pid_t> webProcessesUnder(pid_t ancestor)
{
    std::map<pid_t, ProcessEntry> processes;
    std::error_code ignored;
    // With the error code, a /proc that cannot be opened gives an empty walk instead of an
    // exception.
    for (const auto& dir : fs::directory_iterator("/proc", ignored)) {
        const std::string name = dir.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may exit between the listing and this read; it is then left out.
        if (auto entry = readStat(dir.path() / "stat"))
            processes[std::stoi(name)] = std::move(*entry);
    }
    std::vector<pid_t> found;
    for (const auto& [process, entry] : processes) {
        if (entry.name.rfind(webProcessName, 0) != 0)
            continue;
        // Climbs from parent to parent until the ancestor, pid 1 or a gap in the snapshot. With
        // ancestor 100, a sandbox 200 under it and a web process 300 under that, up goes 200, then
        // 100, and 300 is found.
        for (pid_t up = entry.parent; up > 1;) {
            if (up == ancestor) {
                found.push_back(process);
                break;
            }
            const auto parent = processes.find(up);
            up = parent == processes.end() ? 0 : parent->second.parent;
        }
    }
    return found;
}

std::optional<std::uint64_t> residentBytes(pid_t process)
{
    std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident))
        return std::nullopt;
    // statm counts in pages: with pages of 4096 bytes, 393216 of them are exactly the limit and
    // one more is over it.
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

MemoryWatch::MemoryWatch(WebKitWebView* view, std::function<void()> overLimit)
    : view_(view)
    , overLimit_(std::move(overLimit))
    , loadHandler_(g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this))
    , endedHandler_(g_signal_connect(view, "web-process-terminated", G_CALLBACK(processEnded), this))
{
}

MemoryWatch::~MemoryWatch()
{
    // The timer and both handlers hold a bare pointer to this object, so none may outlive it.
    stop();
    g_signal_handler_disconnect(view_, loadHandler_);
    g_signal_handler_disconnect(view_, endedHandler_);
}

// A page may land in a new process at each address, so they are found
// again once a page has arrived.
void MemoryWatch::loadChanged(WebKitWebView*, int event, MemoryWatch* watch)
{
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    watch->processes_ = webProcessesUnder(::getpid());
    watch->start();
}

void MemoryWatch::processEnded(WebKitWebView*, int, MemoryWatch* watch)
{
    // Other web processes may live on, so the timer stops only when a fresh listing is empty.
    watch->processes_ = webProcessesUnder(::getpid());
    if (watch->processes_.empty())
        watch->stop();
}

int MemoryWatch::look(MemoryWatch* watch)
{
    for (auto process = watch->processes_.begin(); process != watch->processes_.end();) {
        const std::optional<std::uint64_t> resident = residentBytes(*process);
        if (!resident) {
            process = watch->processes_.erase(process);
            continue;
        }
        if (*resident > webProcessResidentLimit) {
            if (watch->ended_ != *process) {
                watch->ended_ = *process;
                // Ends the process at once, and with it this walk.
                watch->overLimit_();
                // The call may have run processEnded, which replaces processes_ and leaves the
                // iterator invalid.
                return G_SOURCE_CONTINUE;
            }
            ::kill(*process, SIGKILL);
        }
        ++process;
    }
    if (!watch->processes_.empty())
        return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE destroys the source; a stale id here would keep start() from ever
    // making another.
    watch->timer_ = 0;
    return G_SOURCE_REMOVE;
}

void MemoryWatch::start()
{
    // A timer already running is kept, as look() reads the new list at its next turn.
    if (timer_ == 0 && !processes_.empty())
        timer_ = g_timeout_add(lookIntervalMs, G_SOURCE_FUNC(look), this);
}

void MemoryWatch::stop()
{
    if (timer_ != 0)
        g_source_remove(timer_);
    timer_ = 0;
}

}  // namespace parlune
