/*
 * Drives the browser pane as a user would, through the form's own controls or with a pointer click
 * made by xdotool. Opening an address only starts the load, so tests wait on the title afterwards.
 */
#include "tests/support/PaneActions.h"

#include <cstdlib>

#include <gtk/gtk.h>
#include <wx/webview.h>

#include "tests/support/GuiTestSupport.h"

namespace parlune::test {

void openAddress(Form1& form, const std::string& address)
{
    if (!form.Command1().IsEnabled())
        press(form.Command4());
    // ChangeValue sets the text without raising a text event.
    form.Text1().ChangeValue(wxString::FromUTF8(address));
    press(form.Command1());
    // Takes the last row as the one just added.
    selectRow(form.List1(), form.List1().count() - 1);
    press(form.Command5());
}

bool showsTitle(const wxWebView& view, const wxString& title)
{
    // Both are needed, as a title can arrive while the page is still loading.
    return !view.IsBusy() && view.GetCurrentTitle() == title;
}

WebKitWebView* ServedWindow::engine() const
{
    return static_cast<WebKitWebView*>(view().GetNativeBackend());
}

bool clickPane(wxWebView& view, int x, int y, int button)
{
    auto* engine = static_cast<GtkWidget*>(view.GetNativeBackend());
    GtkWidget* window = gtk_widget_get_toplevel(engine);
    gint inWindowX = 0;
    gint inWindowY = 0;
    // Fails when either widget is not realized.
    if (!gtk_widget_translate_coordinates(engine, window, x, y, &inWindowX, &inWindowY))
        return false;
    gint left = 0;
    gint top = 0;
    // The origin is in screen coordinates: a window at 100, a pane 20 inside it and x 5 give 125.
    gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
    // No --sync: it waits for ever when the pointer is already there.
    const std::string click = "xdotool mousemove " + std::to_string(left + inWindowX) + " " +
                              std::to_string(top + inWindowY) + " click " + std::to_string(button);
    return std::system(click.c_str()) == 0;
}

}  // namespace parlune::test
