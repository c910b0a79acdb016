#include "browser/BrowserPane.h"

#include <cstddef>
#include <mutex>
#include <string_view>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/PaneAddress.h"

extern const unsigned char parlune_start_html[];
extern const std::size_t parlune_start_html_size;

namespace parlune {
namespace {

void serveStartPage(WebKitURISchemeRequest* request, gpointer)
{
    if (std::string_view(webkit_uri_scheme_request_get_path(request)) != "start.html") {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GInputStream* page =
        g_memory_input_stream_new_from_data(parlune_start_html, parlune_start_html_size, nullptr);
    webkit_uri_scheme_request_finish(request, page, static_cast<gint64>(parlune_start_html_size),
                                     "text/html");
    g_object_unref(page);
}

// WebKit keeps a scheme for the life of the process and refuses a second
// registration, so the page is served by a plain function registered once
// rather than through a handler tied to the first pane made.
void registerStartPageScheme(WebKitWebView* view)
{
    static std::once_flag registered;
    std::call_once(registered, [view] {
        webkit_web_context_register_uri_scheme(webkit_web_view_get_context(view), "parlune",
                                               serveStartPage, nullptr, nullptr);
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

}  // namespace

BrowserPane::BrowserPane(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : view_(wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr, position, size))
{
    auto* engine = static_cast<WebKitWebView*>(view_->GetNativeBackend());
    registerStartPageScheme(engine);
    g_signal_connect(engine, "key-press-event", G_CALLBACK(noteTab), &lastTabTime_);
    wxGetTopLevelParent(parent)->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        const bool echo = key.GetKeyCode() == WXK_TAB && lastTabTime_ != 0 &&
                          key.GetTimestamp() == static_cast<long>(lastTabTime_);
        if (echo)
            lastTabTime_ = 0;
        else
            key.Skip();
    });
}

void BrowserPane::navigate(const wxString& address)
{
    view_->LoadURL(paneAddress(address));
}

}  // namespace parlune
