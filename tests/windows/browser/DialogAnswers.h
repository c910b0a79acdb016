#pragma once

#include <string>

#include <wx/string.h>
#include <wx/timer.h>

namespace parlune::test {

// What the user sees of the dialog and does in it: the path typed and the
// dialog's OK pressed, or Cancel where nothing is to be typed.
struct UserAtDialog {
    std::wstring typed;
    wxString title;
    wxString fileType;
    wxString offeredName;
};

// Answers the system's file dialog the thread shows, once it is up.
void answerShownDialog(UserAtDialog& user, wxTimer& timer);

// Runs what shows a dialog, the user answering as told once it is up.
template <typename Show>
auto answer(UserAtDialog& user, Show show)
{
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { answerShownDialog(user, timer); });
    timer.Start(20);
    return show();
}

}  // namespace parlune::test
