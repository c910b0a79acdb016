#include "shell/ParluneApp.h"

#include <wx/image.h>

#include "shell/DesktopLocale.h"
#include "shell/Form1.h"
#include "shell/StartUp.h"

namespace parlune {

bool ParluneApp::OnInit()
{
    // Not the base class's OnInit: the program takes no command line.
    useDesktopLocale();
    wxInitAllImageHandlers();
    // The main window is built first, so its cost is paid while the splash
    // is up rather than after the wait.
    auto* form = new Form1();
    runStartUp(*form, clock_);
    form->Show();
    return true;
}

}  // namespace parlune
