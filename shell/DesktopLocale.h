#pragma once

namespace parlune {

// Takes the locale from the environment, as the desktop set it, so that the
// toolkit's dialogs, the pane's error pages and the system's error texts
// speak the user's language. The data files do not depend on it.
void useDesktopLocale();

}  // namespace parlune
