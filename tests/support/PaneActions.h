#pragma once

#include <string>

#include <wx/string.h>

#include "shell/Form1.h"

class wxWebView;

namespace parlune::test {

// Registers the address and opens it, as a user does: Load first if the
// editing commands are still off, then Add, a click on the new row and Open.
void openAddress(Form1& form, const std::string& address);

// The pane has finished loading a page of this title.
bool showsTitle(const wxWebView& view, const wxString& title);

// A real click of the pointer at a point of the pane (1 left, 3 right),
// through the X server as a user's would come.
bool clickPane(wxWebView& view, int x, int y, int button);

}  // namespace parlune::test
