#include "browser/StartPageScheme.h"

#include <cstddef>
#include <string_view>

#include <webkit2/webkit2.h>

extern const unsigned char parlune_start_html[];
extern const std::size_t parlune_start_html_size;

namespace parlune {
namespace {

constexpr const char* scheme = "parlune";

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

}  // namespace

// WebKit keeps a scheme for the life of the process and refuses a second
// registration, so the page is served by a plain function registered once
// rather than through a handler tied to the first pane made.
void registerStartPageScheme(WebKitWebContext* context)
{
    webkit_web_context_register_uri_scheme(context, scheme, serveStartPage, nullptr, nullptr);
    // A local scheme is out of reach of web pages, as file: is; display
    // isolation keeps it out of pages of every other scheme too.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_local(security, scheme);
    webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme);
}

}  // namespace parlune
