#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include "shell/SecondsClock.h"

namespace parlune {

// The splash window: the picture alone, borderless and centred. Closing it
// runs the wait, so it stays on screen for a little over six seconds.
class Form2 final : public wxFrame {
public:
    explicit Form2(SecondsClock& clock);

    // Shows the window and lets the toolkit map and paint it, so that the
    // picture is on the screen before the wait holds the thread. The six
    // seconds count from here.
    void showPainted();

    bool painted() const { return painted_; }

private:
    void onPaint(wxPaintEvent& event);
    void onClose(wxCloseEvent& event);

    SecondsClock& clock_;
    wxBitmap picture_;
    bool painted_ = false;
    float shownAt_ = 0.0f;  // the wait's start reading
};

}  // namespace parlune
