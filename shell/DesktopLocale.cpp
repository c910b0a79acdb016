#include "shell/DesktopLocale.h"

#include <wx/uilocale.h>

namespace parlune {

void useDesktopLocale()
{
    // The toolkit keeps the C locale unless told; this also runs
    // setlocale(LC_ALL, "") for GTK, WebKit and the C library.
    wxUILocale::UseDefault();
}

}  // namespace parlune
