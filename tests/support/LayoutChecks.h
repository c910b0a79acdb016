#pragma once

#include <gdk/gdk.h>
#include <wx/gdicmn.h>

#include "shell/Form1.h"

namespace parlune::test {

// The window's outer rectangle on the screen, its frame included when a
// window manager has framed it, and the screen's work area around it.
GdkRectangle frameOnScreen(const wxWindow& window);
GdkRectangle workAreaAround(const wxWindow& window);

// Whether a window manager runs: the window tests run under none, those of
// small screens under one (see on_desktop.sh).
bool windowManagerRuns();

// Waits for the window to be shown, and under a window manager framed.
bool waitUntilFramed(const wxWindow& window);

struct TextFit {
    double scale;
    wxSize client;
    int line;          // of the headings, as drawn
    double rowsShown;  // the fewest of the three lists
};

// Builds the main window at the desktop font given (null for this
// machine's own), with a dozen rows in the lists, and checks that no text
// of it is clipped, that each heading stands over its control, and that
// the window lies within the screen's work area.
TextFit checkEveryTextShowsWhole(const char* fontName);

}  // namespace parlune::test
