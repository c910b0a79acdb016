/*
 * Hooks a counter to the window's key-release signal for as long as the object lives.
 */
#include "tests/support/KeyReleases.h"

namespace parlune::test {

KeyReleases::KeyReleases(wxWindow& window, guint keyval)
    : window_(GTK_WIDGET(window.GetHandle()))
    , keyval_(keyval)
    , handler_(g_signal_connect(window_, "key-release-event", G_CALLBACK(note), this))
{
}

KeyReleases::~KeyReleases() { g_signal_handler_disconnect(window_, handler_); }

gboolean KeyReleases::note(GtkWidget*, GdkEventKey* event, KeyReleases* releases)
{
    // Other keys pass uncounted.
    if (event->keyval == releases->keyval_)
        ++releases->count_;
    // FALSE lets the event travel on to the window's other handlers.
    return FALSE;
}

}  // namespace parlune::test
