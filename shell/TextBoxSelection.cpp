#include "shell/TextBoxSelection.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace parlune {
namespace {

void dropSelectionUnlessFocused(GtkWindow*, GtkWidget* focus, GtkWidget* entry)
{
    if (focus == entry)
        return;
    const int caret = gtk_editable_get_position(GTK_EDITABLE(entry));
    gtk_editable_select_region(GTK_EDITABLE(entry), caret, caret);
}

}  // namespace

void selectOnlyWithTheFocus(wxTextCtrl& box)
{
    // Watched at the window, not by the box's focus-out: a window not yet
    // active, as at start-up, moves its focus without focus events, and the
    // box that GTK focused first as it came up keeps its selection.
    GtkWidget* entry = GTK_WIDGET(box.GetHandle());
    GtkWidget* window = gtk_widget_get_toplevel(entry);
    if (!GTK_IS_EDITABLE(entry) || !GTK_IS_WINDOW(window))
        return;
    // Disconnected by GLib when the box goes.
    g_signal_connect_object(window, "set-focus", G_CALLBACK(dropSelectionUnlessFocused), entry,
                            GConnectFlags(0));
}

}  // namespace parlune
