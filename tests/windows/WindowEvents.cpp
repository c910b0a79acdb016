#include "WindowEvents.h"

#include <wx/msw/wrapwin.h>

namespace parlune::test {

// The messages the system gives the window under the pointer for a click,
// given to the window itself: under Wine with no window manager the clicks
// SendInput makes never reach it. The release waits in the queue, where the
// list view looks for it to tell a click from a drag.
void clickAt(wxWindow& window, const wxPoint& point)
{
    const auto handle = static_cast<HWND>(window.GetHandle());
    const LPARAM where = MAKELPARAM(point.x, point.y);
    PostMessageW(handle, WM_LBUTTONUP, 0, where);
    SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, where);
}

}  // namespace parlune::test
