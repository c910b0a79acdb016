/*
 * Gets an address loaded past a web process that has stopped answering. load keeps the load
 * function in waiting_ and runs it, after ending a process that is already stuck. Until
 * loadChanged sees a load committed, responsivenessChanged ends a process that gets stuck and runs
 * the function again.
 */
#include "browser/WebProcessGuard.h"

#include <webkit2/webkit2.h>

namespace parlune {

WebProcessGuard::WebProcessGuard(WebKitWebView* view)
    : view_(view)
    , responsiveHandler_(g_signal_connect(view, "notify::is-web-process-responsive",
                                          G_CALLBACK(responsivenessChanged), this))
    , loadHandler_(g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this))
{
}

WebProcessGuard::~WebProcessGuard()
{
    g_signal_handler_disconnect(view_, responsiveHandler_);
    g_signal_handler_disconnect(view_, loadHandler_);
}

void WebProcessGuard::load(std::function<void()> load)
{
    waiting_ = std::move(load);
    if (!webkit_web_view_get_is_web_process_responsive(view_))
        webkit_web_view_terminate_web_process(view_);
    waiting_();
}

void WebProcessGuard::responsivenessChanged(WebKitWebView* view, void*, WebProcessGuard* guard)
{
    // The signal also fires when the process answers again, which needs no action.
    if (!guard->waiting_ || webkit_web_view_get_is_web_process_responsive(view))
        return;
    webkit_web_view_terminate_web_process(view);
    guard->waiting_();
}

// Once the address has arrived, what its page does is the page's own
// business until the next address.
void WebProcessGuard::loadChanged(WebKitWebView*, int event, WebProcessGuard* guard)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        guard->waiting_ = nullptr;
}

}  // namespace parlune
