#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// On X, gives the engine's view an X window of its own, made as soon as the
// view is realised. In a window shared with the rest of the main window,
// the part of the page a closed message box uncovered stays the window's
// green, since the engine's frames never reach the toolkit's copy of it.
// Drawing pages in software instead is no way out: GTK's X input method,
// the default under a Japanese locale, gives the view its own window the
// first time a page focuses a text field, and a view drawn in software is
// never drawn again after that. Elsewhere the compositor keeps each window
// whole and nothing is done. To be called on a view as soon as it is made.
void giveViewItsOwnWindow(WebKitWebView* view);

}  // namespace parlune
