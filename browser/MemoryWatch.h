#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// The most resident memory a web process may hold before the pane ends it.
// The engine's own limit is lower, but the engine checks it from the page's
// own thread, which a page busy in one long task keeps it from: the pane
// checks from outside.
constexpr std::uint64_t webProcessResidentLimit = std::uint64_t{1536} << 20;

// Watches the resident memory of the web processes this program started,
// as long as a page is shown, and calls overLimit once a process holds more
// than the limit. If one is still over it a moment later (a process the
// engine kept aside rather than the pane's own), it is killed outright.
// Costs one small read of /proc per process at each look.
class MemoryWatch {
public:
    MemoryWatch(WebKitWebView* view, std::function<void()> overLimit);
    ~MemoryWatch();
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

private:
    static void loadChanged(WebKitWebView* view, int event, MemoryWatch* watch);
    static void processEnded(WebKitWebView* view, int reason, MemoryWatch* watch);
    static int look(MemoryWatch* watch);
    void start();
    void stop();

    WebKitWebView* view_;
    std::function<void()> overLimit_;
    std::vector<pid_t> processes_;
    pid_t ended_ = 0;  // the process overLimit was last called for
    unsigned timer_ = 0;
    unsigned long loadHandler_ = 0;
    unsigned long endedHandler_ = 0;
};

// The web processes among the descendants of a process, found through
// /proc (under the sandbox they are its grandchildren).
std::vector<pid_t> webProcessesUnder(pid_t ancestor);

// A process's resident memory in bytes, from /proc; nothing once it is gone.
std::optional<std::uint64_t> residentBytes(pid_t process);

}  // namespace parlune
