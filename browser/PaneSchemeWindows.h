#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <wx/sharedptr.h>
#include <wx/string.h>

class wxWebViewHandler;

namespace parlune {

// The pane's own "parlune:" pages on Internet Explorer, served from inside
// the program: the start page, and the last page of the program's own the
// pane was given to show (a refusal or a failure). Each such page gets an
// address of its own, so the engine never shows an older one from its cache.
class PaneScheme {
public:
    static constexpr const char* name = "parlune";

    // The address to open to show the page.
    wxString keep(std::string page);
    // The page at an address of the scheme, if there is one.
    std::optional<std::string_view> pageAt(const wxString& address) const;

private:
    std::string page_;
    unsigned int serial_ = 0;
};

// A page of the program's own as the engine is given it: told to show in
// the engine's current mode, as without it the control shows every page as
// Internet Explorer 7 did, and the program asks for no other mode in the
// registry, where Windows keeps it.
std::string inCurrentMode(std::string_view page);

// What the engine asks for the scheme's pages. It holds the pages as long as
// the engine keeps it, which may be longer than the pane.
wxSharedPtr<wxWebViewHandler> schemeHandler(std::shared_ptr<const PaneScheme> scheme);

}  // namespace parlune
