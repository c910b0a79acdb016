/*
 * Makes the view's GDK window a native one as soon as realising has created it.
 */
#include "browser/PaneWindow.h"

#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

namespace parlune {
namespace {

void makeWindowNative(GtkWidget* view, gpointer)
{
    if (GdkWindow* window = gtk_widget_get_window(view))
        gdk_window_ensure_native(window);
}

}  // namespace

void giveViewItsOwnWindow(WebKitWebView* view)
{
    GtkWidget* widget = GTK_WIDGET(view);
    if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget)))
        return;
    // Stays connected, so a view realised again gets a native window again.
    g_signal_connect_after(widget, "realize", G_CALLBACK(makeWindowNative), nullptr);
    if (gtk_widget_get_realized(widget))
        makeWindowNative(widget, nullptr);
}

}  // namespace parlune
