#pragma once

#include <cstdint>

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// A page's window.print() is refused: the engine would otherwise hold the
// whole window in its modal print dialog, again at every call of a page
// that prints in a loop, and a register pane has nothing to print. The
// page's call returns at once, as after a cancel.
class PanePrinting {
public:
    explicit PanePrinting(WebKitWebView* view);
    ~PanePrinting();
    PanePrinting(const PanePrinting&) = delete;
    PanePrinting& operator=(const PanePrinting&) = delete;

    // Called before the pane leaves a page. A page still calling print in
    // a loop never yields to the next address; its web process is ended
    // now rather than when the engine finds it unresponsive seconds later.
    void leavePage();

private:
    static int refuse(WebKitWebView* view, void* operation, PanePrinting* printing);

    WebKitWebView* view_;
    unsigned long handler_;
    std::int64_t countingSince_ = 0;  // microseconds, monotonic
    unsigned refusedSince_ = 0;
};

}  // namespace parlune
