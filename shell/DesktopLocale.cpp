#include "shell/DesktopLocale.h"

#include <wx/translation.h>
#include <wx/uilocale.h>

namespace parlune {

void useDesktopLocale()
{
    // The toolkit keeps the C locale unless told; this also runs
    // setlocale(LC_ALL, "") for GTK, WebKit and the C library.
    wxUILocale::UseDefault();
    // The toolkit's own words (in its file dialog, its message boxes) come
    // from its catalogue, which it loads only when asked. The language is
    // read from the environment when the catalogue is added.
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->AddStdCatalog();
}

}  // namespace parlune
