#include "browser/BrowserPane.h"

#include <mutex>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/EngineSettings.h"
#include "browser/PaneAddress.h"
#include "browser/PaneDownloads.h"
#include "browser/PaneMenu.h"
#include "browser/PanePages.h"
#include "browser/PaneWindow.h"
#include "browser/ScriptAddress.h"
#include "browser/StartPageScheme.h"
#include "browser/WebProcessGuard.h"

namespace parlune {
namespace {

constexpr const char* paneKey = "parlune-browser-pane";

// Everything the engine keeps for the whole process is settled before the
// first view exists, since its first web process starts with it.
void prepareEngineOnce()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        WebKitWebContext* context = prepareEngine();
        registerStartPageScheme(context);
        guardDownloads(context);
    });
}

// The engine keeps Tab for the links of its page and, past the last one,
// moves the focus on to the next control itself; it then hands the same key
// back to the window, which would move the focus once more and skip a
// control. The key press is remembered here by its time so that its echo
// can be told from a new press.
gboolean noteTab(GtkWidget*, GdkEventKey* key, gpointer lastTabTime)
{
    if (key->keyval == GDK_KEY_Tab || key->keyval == GDK_KEY_ISO_Left_Tab)
        *static_cast<guint32*>(lastTabTime) = key->time;
    return FALSE;
}

wxWebView* makeView(wxWindow* parent, const wxPoint& position, const wxSize& size)
{
    prepareEngineOnce();
    return wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr, position, size);
}

}  // namespace

BrowserPane::BrowserPane(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : view_(makeView(parent, position, size))
    , webProcessGuard_(engine())
    , scriptDialogs_(engine(), view_)
    , printing_(engine())
    , downloadGate_(engine())
    , signIn_(engine(), view_)
{
    g_object_set_data(G_OBJECT(engine()), paneKey, this);
    giveViewItsOwnWindow(engine());
    readUndeclaredTextAsUtf8(engine());
    keepPaneMenuShort(engine());
    g_signal_connect(engine(), "key-press-event", G_CALLBACK(noteTab), &lastTabTime_);
    wxGetTopLevelParent(parent)->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        const bool echo = key.GetKeyCode() == WXK_TAB && lastTabTime_ != 0 &&
                          key.GetTimestamp() == static_cast<long>(lastTabTime_);
        if (echo)
            lastTabTime_ = 0;
        else
            key.Skip();
    });
}

BrowserPane::~BrowserPane()
{
    g_object_set_data(G_OBJECT(engine()), paneKey, nullptr);
}

BrowserPane* BrowserPane::of(WebKitWebView* engine)
{
    return static_cast<BrowserPane*>(g_object_get_data(G_OBJECT(engine), paneKey));
}

WebKitWebView* BrowserPane::engine() const
{
    return static_cast<WebKitWebView*>(view_->GetNativeBackend());
}

void BrowserPane::navigate(const wxString& address)
{
    scriptDialogs_.leavePage();
    printing_.leavePage();
    webProcessGuard_.load([this, address] {
        if (isScriptAddress(address))
            view_->SetPage(wxString::FromUTF8(scriptNotRunPage), "");
        else if (address.length() > longestAddress)
            view_->SetPage(wxString::FromUTF8(tooLongPage(address.utf8_string(), address.length(),
                                                          longestAddress)), "");
        else
            view_->LoadURL(paneAddress(address));
    });
    downloadGate_.opened();
}

}  // namespace parlune
