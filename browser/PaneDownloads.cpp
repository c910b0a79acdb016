/*
 * Takes the downloads of a web context past the pane's download gate, through a save dialog and on
 * to a file. The gate is asked twice: when a download starts, and again when the engine wants a
 * destination. The dialog then runs later from the event loop, and its outcome goes back to the
 * gate before the download is given its destination or cancelled. Failures other than a cancel are
 * reported through the pane.
 */
#include "browser/PaneDownloads.h"

#include <memory>

#include <glib.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/BrowserPane.h"

namespace parlune {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using DownloadRef = std::shared_ptr<WebKitDownload>;

// Takes a reference of its own, given back when the last copy goes, so the download outlives the
// signal until the queued dialog has run. It is shared because CallAfter copies what it is given.
DownloadRef hold(WebKitDownload* download)
{
    return DownloadRef(static_cast<WebKitDownload*>(g_object_ref(download)), GObjectUnref());
}

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GChars = std::unique_ptr<gchar, GFree>;

// Null for a download that belongs to no view, so callers check before use.
BrowserPane* paneOf(WebKitDownload* download)
{
    WebKitWebView* view = webkit_download_get_web_view(download);
    return view ? BrowserPane::of(view) : nullptr;
}

const char* addressOf(WebKitDownload* download)
{
    return webkit_uri_request_get_uri(webkit_download_get_request(download));
}

void askWhereToSave(BrowserPane& pane, const DownloadRef& download, const wxString& fileName)
{
    const std::optional<wxString> chosen =
        pane.saveDialog().choose(&pane.view(), downloadFolder(), fileName);
    // Told of a refusal as well as a choice, so it stands before the early return.
    pane.downloadGate().answered(chosen.has_value());
    if (!chosen) {
        webkit_download_cancel(download.get());
        return;
    }
    const wxScopedCharBuffer path = chosen->fn_str();
    const GChars uri(g_filename_to_uri(path.data(), nullptr, nullptr));
    if (!uri) {
        webkit_download_cancel(download.get());
        return;
    }
    // The dialog has asked before letting an existing file be replaced.
    webkit_download_set_allow_overwrite(download.get(), TRUE);
    webkit_download_set_destination(download.get(), uri.get());
}

// TRUE tells the engine that the destination is dealt with here, now or later, and keeps its
// default handler from picking one. The suggested name is turned into a string of our own before
// the signal returns.
gboolean decideDestination(WebKitDownload* download, gchar* suggestedName, gpointer)
{
    BrowserPane* pane = paneOf(download);
    if (!pane || !pane->downloadGate().mayAsk(addressOf(download))) {
        webkit_download_cancel(download);
        return TRUE;
    }
    // The engine waits for the destination, so the dialog runs from the
    // event loop rather than inside the engine's signal.
    pane->view().CallAfter([pane, held = hold(download), name = offeredFileName(suggestedName)] {
        askWhereToSave(*pane, held, name);
    });
    return TRUE;
}

void reportFailure(WebKitDownload* download, GError* error, gpointer)
{
    // Cancels made here, such as a dismissed dialog, also arrive as failures and need no message.
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
        return;
    BrowserPane* pane = paneOf(download);
    if (!pane)
        return;
    // No destination is set if the download failed before the dialog was answered; the message
    // then names the address.
    const char* uri = webkit_download_get_destination(download);
    const GChars path(uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr);
    const wxString shown =
        path ? wxString(path.get(), wxConvFile) : wxString::FromUTF8(addressOf(download));
    pane->reportError(wxString::Format(wxString::FromUTF8("「%s」をダウンロードできませんでした。\n%s"),
                                       shown, wxString::FromUTF8(error->message)));
}

void watchDownload(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    // Cancelled before a byte of it is fetched where the page may download
    // no more.
    BrowserPane* pane = paneOf(download);
    // A download without a pane passes this check, but is cancelled once it asks for a
    // destination.
    if (pane && !pane->downloadGate().mayStart(addressOf(download))) {
        webkit_download_cancel(download);
        return;
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(reportFailure), nullptr);
}

}  // namespace

// Call once per context: a second call would connect the handler twice, and each download would be
// handled twice.
void guardDownloads(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(watchDownload), nullptr);
}

wxString downloadFolder()
{
    // Null where the user has no download folder configured; the home folder serves then.
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    return wxString(folder ? folder : g_get_home_dir(), wxConvFile);
}

wxString offeredFileName(const char* suggested)
{
    if (!suggested)
        return {};
    // Only the last part is kept, so "../../a.txt" offers "a.txt". An empty suggestion comes back
    // as "." and, like ".." or a bare separator, offers no name.
    const GChars base(g_path_get_basename(suggested));
    const std::string_view name(base.get());
    if (name == "." || name == ".." || name == G_DIR_SEPARATOR_S)
        return {};
    return wxString::FromUTF8(base.get());
}

}  // namespace parlune
