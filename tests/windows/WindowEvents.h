#pragma once

#include <chrono>
#include <functional>

#include <wx/button.h>
#include <wx/window.h>

namespace parlune::test {

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A press as the user makes it: only an enabled button can be pressed.
void press(wxButton& button);

// A click of the left button where the user would click: at a point of a
// window's client area, through the system's input queue.
void clickAt(wxWindow& window, const wxPoint& point);

}  // namespace parlune::test
