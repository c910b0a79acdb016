#include "shell/Form2.h"

#include <chrono>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "shell/Pictures.h"
#include "shell/Twips.h"

namespace parlune {
namespace {

// Long enough for any X server to map a window, short enough that a display
// that never reports the paint cannot hold the start-up.
constexpr auto paintDeadline = std::chrono::seconds(2);

}  // namespace

// The size goes to the constructor: a borderless frame sized before it is
// shown can come up as 1 x 1 on GTK.
Form2::Form2(SecondsClock& clock)
    : wxFrame(nullptr, wxID_ANY, "Form2", wxDefaultPosition, twipsSize(nullptr, 6975, 5235),
              wxBORDER_NONE | wxFRAME_NO_TASKBAR)
    , clock_(clock)
    , picture_(splashPicture())
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Centre();
    Bind(wxEVT_PAINT, &Form2::onPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &Form2::onClose, this);
}

void Form2::showPainted()
{
    Show();
    Update();
    const auto deadline = std::chrono::steady_clock::now() + paintDeadline;
    while (!painted_ && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    // One more pass sends the painted picture to the display.
    wxTheApp->Yield(true);
    shownAt_ = clock_.seconds();
}

void Form2::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(picture_, 0, 0);
    painted_ = true;
}

void Form2::onClose(wxCloseEvent&)
{
    waitPastSixSeconds(clock_, shownAt_);
    // Off the screen now; the toolkit frees the window once it is idle.
    Hide();
    Destroy();
}

}  // namespace parlune
