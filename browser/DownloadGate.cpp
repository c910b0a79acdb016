#include "browser/DownloadGate.h"

#include <webkit2/webkit2.h>

namespace parlune {

DownloadGate::DownloadGate(WebKitWebView* view)
    : view_(view)
    , policyHandler_(g_signal_connect(view, "decide-policy", G_CALLBACK(notePolicy), this))
    , loadHandler_(g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this))
{
}

DownloadGate::~DownloadGate()
{
    g_signal_handler_disconnect(view_, policyHandler_);
    g_signal_handler_disconnect(view_, loadHandler_);
}

// Only looks; the decision is left to the engine and the pane's other handlers.
int DownloadGate::notePolicy(WebKitWebView*, void* decision, int type, DownloadGate* gate)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    if (webkit_navigation_action_is_user_gesture(action))
        gate->askedFor_ = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return FALSE;
}

// The page left behind runs on until the opened one arrives, and may not
// download meanwhile either. An opened address that turned out to be a
// download ends its load without a page, and the one left behind is still
// the one refused.
void DownloadGate::loadChanged(WebKitWebView*, int event, DownloadGate* gate)
{
    if (event == WEBKIT_LOAD_COMMITTED && gate->opening_)
        gate->refused_ = false;
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED)
        gate->opening_ = false;
}

bool DownloadGate::askedFor(const char* address) const
{
    return address && !askedFor_.empty() && askedFor_ == address;
}

bool DownloadGate::mayStart(const char* address) const
{
    return !refused_ || askedFor(address);
}

bool DownloadGate::mayAsk(const char* address)
{
    if (asking_ || !mayStart(address))
        return false;
    // One download for each time the user asked, not every later one to
    // the same address.
    if (askedFor(address))
        askedFor_.clear();
    asking_ = true;
    return true;
}

void DownloadGate::answered(bool chosen)
{
    asking_ = false;
    if (!chosen)
        refused_ = true;
}

void DownloadGate::opened()
{
    opening_ = true;
    const char* address = webkit_web_view_get_uri(view_);
    askedFor_ = address ? address : "";
}

}  // namespace parlune
