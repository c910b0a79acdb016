#pragma once

#include <wx/string.h>
#include <wx/gdicmn.h>

class wxWebView;
class wxWindow;

namespace parlune {

// The browser pane: starts loading an address and returns at once; pages
// that cannot be reached show the engine's own error page.
class BrowserPane {
public:
    // The start page travels inside the program, so it shows without a network.
    static constexpr const char* startPage = "parlune:start.html";

    BrowserPane(wxWindow* parent, const wxPoint& position, const wxSize& size);

    void navigate(const wxString& address);

    wxWebView& view() const { return *view_; }

private:
    wxWebView* view_;  // owned by its parent window
    unsigned int lastTabTime_ = 0;  // of the last Tab the engine was given
};

}  // namespace parlune
