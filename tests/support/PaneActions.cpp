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
    form.Text1().ChangeValue(wxString::FromUTF8(address));
    press(form.Command1());
    selectRow(form.List1(), form.List1().count() - 1);
    press(form.Command5());
}

bool clickPane(wxWebView& view, int x, int y, int button)
{
    auto* engine = static_cast<GtkWidget*>(view.GetNativeBackend());
    gint left = 0;
    gint top = 0;
    gdk_window_get_origin(gtk_widget_get_window(engine), &left, &top);
    GtkAllocation place;
    gtk_widget_get_allocation(engine, &place);
    // No --sync: it waits for ever when the pointer is already there.
    const std::string click = "xdotool mousemove " + std::to_string(left + place.x + x) + " " +
                              std::to_string(top + place.y + y) + " click " + std::to_string(button);
    return std::system(click.c_str()) == 0;
}

}  // namespace parlune::test
