#pragma once

#include <optional>

#include <wx/string.h>

namespace parlune {

// Where an address the engine is asked to open lies, if it names a file:
// on this computer's own disks (no server) or on a server's share.
struct FilePlace {
    wxString server;  // lower case; empty for this computer
};
std::optional<FilePlace> filePlace(const wxString& address);

// Whether the page the pane shows may take it to an address of its own
// accord, by a link, a script, a form or a redirect. A web page may not
// reach a file at all; a file may lead to files on the same computer or the
// same server, as pages of one place do, but never to a share elsewhere, to
// which Windows would hand the user's sign-in.
bool pageMayGo(const wxString& shown, const wxString& target);

// Whether the engine, asking whether to open an address, means the one it
// was given: it names a file given as a URL by its Windows path.
bool sameAddress(const wxString& given, const wxString& asked);

}  // namespace parlune
