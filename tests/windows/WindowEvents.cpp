#include "WindowEvents.h"

#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msw/wrapwin.h>

namespace parlune::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void press(wxButton& button)
{
    ASSERT_TRUE(button.IsEnabled()) << "pressed a disabled button: " << button.GetLabel();
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.HandleWindowEvent(event);
}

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
