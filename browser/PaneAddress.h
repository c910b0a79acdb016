#pragma once

#include <wx/string.h>

namespace parlune {

// What the engine is given for an address typed or chosen by the user: an
// address with a scheme goes as it is, an absolute local path becomes the
// file URL of that path, and anything else goes as it is, for the engine to
// fail and the pane to say why.
wxString paneAddress(const wxString& address);

}  // namespace parlune
