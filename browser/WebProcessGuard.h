#pragma once

#include <functional>

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// A web process stuck in a page's endless script holds every later address
// back. An address the pane is asked for is therefore loaded past such a
// process: one that does not answer is ended first, and one that stops
// answering before the address has arrived is ended then and the address
// loaded again. A process that died any other way is the engine's to
// start again at the next load.
class WebProcessGuard {
public:
    explicit WebProcessGuard(WebKitWebView* view);
    ~WebProcessGuard();
    WebProcessGuard(const WebProcessGuard&) = delete;
    WebProcessGuard& operator=(const WebProcessGuard&) = delete;

    void load(std::function<void()> load);

private:
    static void responsivenessChanged(WebKitWebView* view, void* pspec, WebProcessGuard* guard);
    static void loadChanged(WebKitWebView* view, int event, WebProcessGuard* guard);

    WebKitWebView* view_;
    std::function<void()> waiting_;  // the load not yet arrived
    unsigned long responsiveHandler_ = 0;
    unsigned long loadHandler_ = 0;
};

}  // namespace parlune
