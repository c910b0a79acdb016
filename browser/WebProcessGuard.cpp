#include "browser/WebProcessGuard.h"

#include <webkit2/webkit2.h>

namespace parlune {

void endUnresponsiveWebProcess(WebKitWebView* view)
{
    if (!webkit_web_view_get_is_web_process_responsive(view))
        webkit_web_view_terminate_web_process(view);
}

}  // namespace parlune
