#include "browser/BrowserPane.h"

#include <wx/log.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "browser/EngineFeaturesWindows.h"
#include "browser/LoadFailuresWindows.h"
#include "browser/PageNavigationWindows.h"
#include "browser/PaneAddress.h"
#include "browser/PanePages.h"
#include "browser/ScriptAddress.h"

namespace parlune {
namespace {

wxWebView* makeView(wxWindow* parent, const wxPoint& position, const wxSize& size)
{
    // Where the toolkit cannot do a thing with the engine, it says so in
    // English in a box of its own; the pane says it itself.
    wxLogNull quiet;
    lockDownEngine();
    return wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr, position, size,
                          wxWebViewBackendIE);
}

// Without the engine the pane is an empty area, which says why. The
// system's own label breaks the Japanese lines where Japanese breaks.
void sayThereIsNoEngine(wxWindow* pane)
{
    constexpr int margin = 8;
    const wxSize size = pane->GetClientSize();
    auto* area = new wxPanel(pane, wxID_ANY, wxPoint(0, 0), size);
    area->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    new wxStaticText(area, wxID_ANY,
                     wxString::FromUTF8("ページを表示する部品（Internet Explorer）を起動できなかったため、"
                                        "ここにはページを表示できません。"),
                     wxPoint(margin, margin), size - wxSize(2 * margin, 2 * margin),
                     wxST_NO_AUTORESIZE);
}

}  // namespace

BrowserPane::BrowserPane(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : view_(makeView(parent, position, size))
{
    if (!hasEngine()) {
        sayThereIsNoEngine(view_);
        return;
    }
    view_->RegisterHandler(schemeHandler(scheme_));
    view_->Bind(wxEVT_WEBVIEW_NAVIGATING, &BrowserPane::onNavigating, this);
    view_->Bind(wxEVT_WEBVIEW_NAVIGATED, &BrowserPane::onNavigated, this);
    view_->Bind(wxEVT_WEBVIEW_ERROR, &BrowserPane::onError, this);
    // A page's new window is never opened: the toolkit cancels every one
    // the engine asks for, and the pane opens nothing in its place.
}

BrowserPane::~BrowserPane()
{
    if (!hasEngine())
        return;
    view_->Unbind(wxEVT_WEBVIEW_NAVIGATING, &BrowserPane::onNavigating, this);
    view_->Unbind(wxEVT_WEBVIEW_NAVIGATED, &BrowserPane::onNavigated, this);
    view_->Unbind(wxEVT_WEBVIEW_ERROR, &BrowserPane::onError, this);
}

bool BrowserPane::hasEngine() const
{
    return view_->GetNativeBackend() != nullptr;
}

void BrowserPane::navigate(const wxString& address)
{
    if (!hasEngine())
        return;
    if (isScriptAddress(address)) {
        show(scriptNotRunPage);
    } else if (address.length() > longestAddress) {
        show(tooLongPage(address.utf8_string(), address.length(), longestAddress));
    } else {
        opening_ = paneAddress(address);
        given_ = opening_;
        view_->LoadURL(opening_);
    }
}

void BrowserPane::show(const std::string& page)
{
    opening_.clear();
    given_.clear();
    view_->LoadURL(scheme_->keep(page));
}

// What the pane gives the engine goes where it leads, a file or a share
// included: opening it is what the user asked for. Where the page shown
// leads the pane of its own accord is another matter.
void BrowserPane::onNavigating(wxWebViewEvent& event)
{
    event.Skip();
    if (!given_.empty() && sameAddress(given_, event.GetURL())) {
        given_.clear();
        return;
    }
    if (!pageMayGo(view_->GetCurrentURL(), event.GetURL()))
        event.Veto();
}

// The first page to arrive is the answer to the address opened, after any
// redirects; a failure after it is one of that page's frames', which the
// engine shows in the frame.
void BrowserPane::onNavigated(wxWebViewEvent& event)
{
    if (event.GetURL() != wxWebViewDefaultURLStr)
        opening_.clear();
    event.Skip();
}

void BrowserPane::onError(wxWebViewEvent& event)
{
    event.Skip();
    if (opening_.empty())
        return;
    const wxString address = opening_;
    opening_.clear();
    const std::optional<PaneFailure> failure = failureOfNavigateError(event.GetString(), address);
    if (!failure)
        return;
    const std::string page =
        failurePage(*failure, address.utf8_string(),
                    *failure == PaneFailure::Other ? event.GetString().utf8_string() : std::string());
    // Once the engine is done with the failure, which it then goes on to
    // show in its own page; the pane's page takes that one's place. The
    // call goes with the view, and the pane may be gone by then.
    view_->CallAfter([view = view_, scheme = scheme_, page] { view->LoadURL(scheme->keep(page)); });
}

}  // namespace parlune
