#pragma once

#include <wx/window.h>

#include "tests/support/WindowActions.h"

namespace parlune::test {

// A click of the left button where the user would click: at a point of a
// window's client area, through the system's input queue.
void clickAt(wxWindow& window, const wxPoint& point);

}  // namespace parlune::test
