#pragma once

#include <wx/string.h>

typedef struct _WebKitWebContext WebKitWebContext;

namespace parlune {

// A download started by a page goes ahead only to a place the user chose in
// the pane's save dialog, and a cancel there cancels it: left to itself the
// engine writes into the download folder unasked, deleting a file of the
// same name first. The pane's gate decides which downloads may ask at all.
// Connected once per process.
void guardDownloads(WebKitWebContext* context);

// Where the save dialog starts: the user's download folder, else home.
wxString downloadFolder();

// The name a page suggests, as a plain file name in that folder: its last
// part only, never a path.
wxString offeredFileName(const char* suggested);

}  // namespace parlune
