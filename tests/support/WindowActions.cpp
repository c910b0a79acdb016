/*
 * Runs the event loop by hand and sends control events straight to their handlers, so a test can
 * act and wait on one thread. The waits are built on pumpEvents, which keeps the window alive
 * meanwhile.
 */
#include "tests/support/WindowActions.h"

#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>

namespace parlune::test {

void pumpEvents(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        // With true, a call made from inside another Yield returns quietly.
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        // The loop body runs at least once, even for a duration of 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Tested before the clock, so a condition already true passes with no time left.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pumpEvents(std::chrono::milliseconds(5));
    }
    return true;
}

void press(wxButton& button)
{
    // A failure leaves only this function; the caller goes on.
    ASSERT_TRUE(button.IsEnabled()) << "pressed a disabled button: " << button.GetLabel();
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    // The handlers have run by the time this returns.
    button.HandleWindowEvent(event);
}

void selectRow(ListBox& list, std::size_t row)
{
    list.select(row);
    // A programmatic selection raises no event; a click would.
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(static_cast<int>(row));
    list.HandleWindowEvent(event);
}

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

std::vector<std::string> itemsOf(const ListBox& list)
{
    return {list.items().begin(), list.items().end()};
}

}  // namespace parlune::test
