#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// A web process stuck in a page's endless script would hold every later
// address back, so it is ended before the next address is loaded.
void endUnresponsiveWebProcess(WebKitWebView* view);

}  // namespace parlune
