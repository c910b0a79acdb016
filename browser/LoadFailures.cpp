#include "browser/LoadFailures.h"

#include <string>
#include <string_view>
#include <utility>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "browser/PanePages.h"

namespace parlune {
namespace {

constexpr std::string_view blankPage = "about:blank";

void show(WebKitWebView* view, const std::string& page, const char* address)
{
    webkit_web_view_load_alternate_html(view, page.c_str(), address, nullptr);
}

// The words of ours for the engine's network errors, which reach it from
// its HTTP library, from GIO for files, and from the engine itself.
std::optional<PaneFailure> soupFailure(int code)
{
    switch (code) {
    case SOUP_STATUS_CANCELLED: return std::nullopt;
    case SOUP_STATUS_CANT_RESOLVE:
    case SOUP_STATUS_CANT_RESOLVE_PROXY: return PaneFailure::HostNotFound;
    case SOUP_STATUS_CANT_CONNECT:
    case SOUP_STATUS_CANT_CONNECT_PROXY: return PaneFailure::NoAnswer;
    case SOUP_STATUS_SSL_FAILED: return PaneFailure::Certificate;
    case SOUP_STATUS_IO_ERROR:
    case SOUP_STATUS_MALFORMED: return PaneFailure::ConnectionLost;
    default: return PaneFailure::Other;
    }
}

std::optional<PaneFailure> fileFailure(int code)
{
    switch (code) {
    case G_IO_ERROR_CANCELLED: return std::nullopt;
    case G_IO_ERROR_NOT_FOUND: return PaneFailure::FileNotFound;
    case G_IO_ERROR_PERMISSION_DENIED: return PaneFailure::FileNotReadable;
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_TIMED_OUT:
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE: return PaneFailure::NoAnswer;
    case G_IO_ERROR_BROKEN_PIPE:  // also the connection closed
    case G_IO_ERROR_PARTIAL_INPUT: return PaneFailure::ConnectionLost;
    default: return PaneFailure::Other;
    }
}

}  // namespace

std::optional<PaneFailure> failureOf(const GError* error)
{
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: return std::nullopt;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return PaneFailure::FileNotFound;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return PaneFailure::CannotShow;
        case WEBKIT_NETWORK_ERROR_TRANSPORT: return PaneFailure::ConnectionLost;
        default: return PaneFailure::Other;
        }
    }
    if (error->domain == WEBKIT_POLICY_ERROR) {
        switch (error->code) {
        case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE: return std::nullopt;
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE:
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI: return PaneFailure::CannotShow;
        case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT: return PaneFailure::RestrictedPort;
        default: return PaneFailure::Other;
        }
    }
    // Media the engine plays itself end the page's load this way.
    if (error->domain == WEBKIT_PLUGIN_ERROR)
        return error->code == WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD ? std::nullopt
                                                                    : std::optional(PaneFailure::Other);
    if (error->domain == SOUP_HTTP_ERROR)
        return soupFailure(error->code);
    if (error->domain == G_IO_ERROR)
        return fileFailure(error->code);
    if (error->domain == G_RESOLVER_ERROR)
        return PaneFailure::HostNotFound;
    if (error->domain == G_TLS_ERROR)
        return PaneFailure::Certificate;
    return PaneFailure::Other;
}

LoadFailures::LoadFailures(WebKitWebView* view)
    : view_(view)
    // After the toolkit's own handler, which reports the failure and returns
    // for the next one; a true return here keeps the engine's page away.
    , failedHandler_(g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this))
    , certificateHandler_(g_signal_connect(view, "load-failed-with-tls-errors",
                                           G_CALLBACK(certificateFailed), this))
    , endedHandler_(g_signal_connect(view, "web-process-terminated", G_CALLBACK(processEnded), this))
    , loadHandler_(g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this))
{
}

LoadFailures::~LoadFailures()
{
    g_signal_handler_disconnect(view_, failedHandler_);
    g_signal_handler_disconnect(view_, certificateHandler_);
    g_signal_handler_disconnect(view_, endedHandler_);
    g_signal_handler_disconnect(view_, loadHandler_);
}

void LoadFailures::endForMemory()
{
    endingForMemory_ = true;
    webkit_web_view_terminate_web_process(view_);
}

int LoadFailures::loadFailed(WebKitWebView* view, int, const char* uri, GError* error, LoadFailures*)
{
    const std::optional<PaneFailure> failure = failureOf(error);
    if (!failure)
        return FALSE;
    // The engine's English message only where no words of ours say what failed.
    const std::string detail = *failure == PaneFailure::Other ? error->message : "";
    show(view, failurePage(*failure, uri, detail), uri);
    return TRUE;
}

// Handled here, the load fails without its page ever being asked for past
// the certificate; nothing offers to go on regardless.
int LoadFailures::certificateFailed(WebKitWebView* view, const char* uri, void*, unsigned flags,
                                    LoadFailures*)
{
    show(view, failurePage(PaneFailure::Certificate, uri, certificateReasons(flags)), uri);
    return TRUE;
}

// An address on a port the engine refuses fails with no error: the engine
// shows a blank page in its place instead.
void LoadFailures::loadChanged(WebKitWebView* view, int event, LoadFailures* failures)
{
    const char* uri = webkit_web_view_get_uri(view);
    const std::string_view now = uri ? uri : "";
    if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
        failures->started_ = now;
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        // A page has arrived since: no end for memory is still to come.
        failures->endingForMemory_ = false;
        const std::string started = std::exchange(failures->started_, std::string());
        if (now == blankPage && !started.empty() && started != blankPage)
            show(view, failurePage(PaneFailure::RestrictedPort, started), started.c_str());
    }
}

void LoadFailures::processEnded(WebKitWebView* view, int reason, LoadFailures* failures)
{
    const bool forMemory = failures->endingForMemory_ || reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
    failures->endingForMemory_ = false;
    // The pane ends a process itself for other reasons too (a page stuck in
    // a script, before the next address): those say nothing.
    if (!forMemory && reason != WEBKIT_WEB_PROCESS_CRASHED)
        return;
    const char* uri = webkit_web_view_get_uri(view);
    const std::string address = uri ? uri : "";
    show(view, failurePage(forMemory ? PaneFailure::TooMuchMemory : PaneFailure::ProcessEnded, address),
         address.empty() ? blankPage.data() : address.c_str());
}

}  // namespace parlune
