#include "shell/ParluneApp.h"

#include <wx/image.h>

#include "shell/DesktopLocale.h"
#include "shell/EventWiring.h"
#include "shell/Form1.h"
#include "shell/StartUp.h"

namespace parlune {

bool ParluneApp::OnInit()
{
    // Not the base class's OnInit: the program takes no command line.
    useDesktopLocale();
    wxInitAllImageHandlers();
    showMainWindow(runStartUp(clock_, [] { return newMainWindow(); }));
    return true;
}

}  // namespace parlune
