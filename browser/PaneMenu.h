#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// The pane's context menu keeps only what a register pane needs, each item
// labelled in Japanese: the engine's catalogue leaves most of them in
// English, and items that open windows, save files or inspect the page have
// no place here. To be called once on a view as soon as it is made.
void keepPaneMenuShort(WebKitWebView* view);

}  // namespace parlune
