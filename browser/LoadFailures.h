#pragma once

#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GError GError;

namespace parlune {

enum class PaneFailure;

// Which of the program's pages an engine error calls for; nothing for a
// load that was not a failure but cancelled: by the next address, or by
// turning into a download.
std::optional<PaneFailure> failureOf(const GError* error);

// Puts the program's own page in place of the engine's English one where
// an address cannot be shown: for a load that failed, for a certificate
// that does not hold (the page is never loaded past it), for an address the
// engine turns to a blank page (a port it keeps for other protocols), and
// for a web process that ended under a page. The page keeps the failed address as its
// address, as browsers do, and the next address loads as after any page.
class LoadFailures {
public:
    explicit LoadFailures(WebKitWebView* view);
    ~LoadFailures();
    LoadFailures(const LoadFailures&) = delete;
    LoadFailures& operator=(const LoadFailures&) = delete;

    // Ends the web process for taking too much memory, and says so.
    void endForMemory();

private:
    static int loadFailed(WebKitWebView* view, int event, const char* uri, GError* error,
                          LoadFailures* failures);
    static int certificateFailed(WebKitWebView* view, const char* uri, void* certificate,
                                 unsigned flags, LoadFailures* failures);
    static void processEnded(WebKitWebView* view, int reason, LoadFailures* failures);
    static void loadChanged(WebKitWebView* view, int event, LoadFailures* failures);

    WebKitWebView* view_;
    bool endingForMemory_ = false;
    std::string started_;  // the address of the load under way
    unsigned long failedHandler_ = 0;
    unsigned long certificateHandler_ = 0;
    unsigned long endedHandler_ = 0;
    unsigned long loadHandler_ = 0;
};

}  // namespace parlune
