#pragma once

#include <string>

#include <wx/string.h>

#include "shell/Form1.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"

class wxWebView;
typedef struct _WebKitWebView WebKitWebView;

namespace parlune::test {

// Registers the address and opens it, as a user does: Load first if the
// editing commands are still off, then Add, a click on the new row and Open.
void openAddress(Form1& form, const std::string& address);

// The pane has finished loading a page of this title.
bool showsTitle(const wxWebView& view, const wxString& title);

// A real click of the pointer at a point of the pane (1 left, 3 right),
// through the X server as a user's would come.
bool clickPane(wxWebView& view, int x, int y, int button);

// The main window in a scratch current folder, with a loopback server for
// the pages a test opens in the pane: what the pane tests start from.
struct ServedWindow {
    Form1& form() const { return *window.form; }
    wxWebView& view() const { return form().WebBrowser1().view(); }
    WebKitWebView* engine() const;
    bool shows(const wxString& title) const { return showsTitle(view(), title); }

    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    MainWindow window;
};

}  // namespace parlune::test
