#pragma once

#include <wx/colour.h>

class wxWindow;

namespace parlune::test {

// The share of a window's pixels on screen that are the given colour, read
// back from the X server as the user sees them.
double shareOfColour(wxWindow& window, const wxColour& colour);

}  // namespace parlune::test
