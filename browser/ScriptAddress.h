#pragma once

#include <wx/string.h>

namespace parlune {

// A "javascript:" address as the engine would read it: in any case, after
// the spaces and control characters it strips from the ends and the tabs
// and line breaks it drops anywhere. Loaded into the pane, it would run in
// whatever page the pane shows, so the pane never runs one: it shows
// scriptNotRunPage (browser/PanePages.h) instead. On Windows, where the
// engine runs "vbscript:" addresses too, so is one of those.
bool isScriptAddress(const wxString& address);

}  // namespace parlune
