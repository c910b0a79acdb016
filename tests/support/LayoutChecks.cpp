/*
 * Measures the main window as GTK has really laid it out and compares it with what its text needs.
 * The small helpers read sizes from the native widgets and rectangles from the X screen. The main
 * check sets the desktop font, builds a filled window, waits until it is framed, then tests
 * headings, buttons, boxes, lists and the outer frame in turn. It returns the measured sizes for
 * the caller to judge, and puts the font setting back last.
 */
#include "tests/support/LayoutChecks.h"

#include <algorithm>
#include <string>

#include <gtk/gtk.h>

#include "register/RowsView.h"
#include "shell/Twips.h"
#include "tests/support/GuiTestSupport.h"
// Last: the X headers' macros (None, Bool) break the test framework's.
#include <gdk/gdkx.h>

namespace parlune::test {
namespace {

GdkWindow* gdkWindowOf(const wxWindow& window)
{
    // The GDK window exists only once the widget is realized, so callers come here after the
    // window has been shown.
    return gtk_widget_get_window(GTK_WIDGET(window.GetHandle()));
}

// What the toolkit needs to show a control's text whole.
wxSize gtkMinimum(GtkWidget* widget)
{
    int width = 0, height = 0;
    gtk_widget_get_preferred_width(widget, &width, nullptr);
    gtk_widget_get_preferred_height(widget, &height, nullptr);
    return {width, height};
}

// The text a label draws, in its own font, and the room it is given.
void checkLabelShowsWhole(wxStaticText& label, const std::string& font)
{
    GtkWidget* widget = GTK_WIDGET(label.GetHandle());
    int width = 0, height = 0;
    // The layout belongs to the label and is not released here. Its pixel size is that of the text
    // itself, while the allocation is the room the parent gave.
    pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(widget)), &width, &height);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    EXPECT_LE(width, allocation.width) << label.GetLabel() << " at " << font;
    EXPECT_LE(height, allocation.height) << label.GetLabel() << " at " << font;
}

}  // namespace

GdkRectangle frameOnScreen(const wxWindow& window)
{
    GdkRectangle frame{};
    // The result is in root window coordinates, so it can be compared directly with the work area.
    gdk_window_get_frame_extents(gdkWindowOf(window), &frame);
    return frame;
}

GdkRectangle workAreaAround(const wxWindow& window)
{
    GdkRectangle area{};
    // The work area leaves out panels and docks, and is taken from the monitor the window is on.
    gdk_monitor_get_workarea(
        gdk_display_get_monitor_at_window(gdk_display_get_default(), gdkWindowOf(window)), &area);
    return area;
}

bool windowManagerRuns()
{
    // A window manager announces the hints it supports on the root window. Without one, GDK finds
    // no such announcement and this is false.
    return gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                               gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"));
}

bool waitUntilFramed(const wxWindow& window)
{
    return waitUntil([&] {
        GtkWidget* widget = GTK_WIDGET(window.GetHandle());
        if (!gtk_widget_get_mapped(widget))
            return false;
        // With no window manager no frame will ever come, so being mapped is enough.
        if (!windowManagerRuns())
            return true;
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
        // gtk_window_get_size leaves the frame out. A window 600 high under a caption of 30 has an
        // outer height of 630, and the wait ends once that difference shows.
        return frameOnScreen(window).height > height;
    });
}

TextFit checkEveryTextShowsWhole(const char* fontName)
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* saved = nullptr;
    // g_object_get hands over a copy of the string, which is freed at the end.
    g_object_get(settings, "gtk-font-name", &saved, nullptr);
    // Set before the window is built, so that its layout is worked out from this font from the
    // start.
    if (fontName != nullptr)
        g_object_set(settings, "gtk-font-name", fontName, nullptr);
    // The block makes the window, the folder and the locale go, in that order, before the font is
    // put back. The window therefore never sees the old font return.
    TextFit fit{};
    {
        LocaleEnvironment american(nullptr, nullptr, "en_US.UTF-8");  // the widest date
        TemporaryCurrentDirectory empty;
        MainWindow window;
        Form1& form = *window.form;
        // Load comes first, because it enables the editing commands. Each press of Add then gives
        // the lists a row to measure.
        press(form.Command4());
        for (int i = 0; i < 12; ++i)
            press(form.Command1());
        EXPECT_TRUE(waitUntilFramed(form));
        // Gives the layout time to settle after framing, before sizes are read.
        pumpEvents(std::chrono::milliseconds(100));
        const std::string font = fontName ? fontName : "the default font";

        const std::pair<wxStaticText*, wxWindow*> labelOver[] = {
            {&form.Label1(0), &form.Text1()}, {&form.Label2(0), &form.Text3()},
            {&form.Label3(), &form.List2()},  {&form.Label2(1), &form.List3()},
            {&form.Label1(1), &form.List1()}};
        for (const auto& [label, control] : labelOver) {
            checkLabelShowsWhole(*label, font);
            // GetBottom is the last row of pixels inside the label: one at y 10 with height 20
            // ends at 29, and a control starting at 30 passes.
            EXPECT_LE(label->GetRect().GetBottom(), control->GetRect().GetTop())
                << label->GetLabel() << " at " << font;
        }
        // Checked on the right edge too, since a long heading could reach past its list while its
        // text still fits the label.
        EXPECT_LE(form.Label1(1).GetRect().GetRight(), form.List1().GetRect().GetRight())
            << "the address list's heading at " << font;
        fit.line = form.Label3().GetSize().y;

        // Load is placed from the frame's corner as drawn, under its caption.
        GtkWidget* openFrame = GTK_WIDGET(form.Frame1().GetHandle());
        GtkAllocation caption, boxArea;
        gtk_widget_get_allocation(gtk_frame_get_label_widget(GTK_FRAME(openFrame)), &caption);
        gtk_widget_get_allocation(openFrame, &boxArea);
        int loadX = 0, loadY = 0;
        // Translates the button's top left corner into the frame's coordinates, so the frame's own
        // position in the window drops out.
        gtk_widget_translate_coordinates(GTK_WIDGET(form.Command4().GetHandle()), openFrame, 0, 0,
                                         &loadX, &loadY);
        // Two pixels of slack allow for rounding when twips become pixels.
        EXPECT_NEAR(loadY, twipsToPixels(&form, 360, form.layoutScale()), 2) << font;
        // Both allocations are measured from the same origin, so the frame's y is subtracted. A
        // caption at 110, 20 high, in a frame at 100 ends at 30, and the button must start there
        // or lower.
        EXPECT_LE(caption.y + caption.height - boxArea.y, loadY) << font;

        for (wxButton* button : {&form.Command1(), &form.Command2(), &form.Command3(),
                                 &form.Command4(), &form.Command5(), &form.Command6(),
                                 &form.Command7(), &form.Command8(), &form.Command9(),
                                 &form.Command10()}) {
            const wxSize needed = gtkMinimum(GTK_WIDGET(button->GetHandle()));
            EXPECT_GE(button->GetSize().x, needed.x) << button->GetLabel() << " at " << font;
            EXPECT_GE(button->GetSize().y, needed.y) << button->GetLabel() << " at " << font;
        }
        for (wxWindow* box : {static_cast<wxWindow*>(&form.Text1()),
                              static_cast<wxWindow*>(&form.Text3()),
                              static_cast<wxWindow*>(form.DTPicker1().GetTextCtrl())}) {
            // Only the height is checked, because an entry scrolls text that is wider than itself.
            EXPECT_GE(box->GetSize().y, gtkMinimum(GTK_WIDGET(box->GetHandle())).y)
                << box->GetClassInfo()->GetClassName() << " at " << font;
        }

        // A date fits the date list, and every list shows its rows whole in
        // the font it draws them in.
        const int dateWidth = rowsViewTextWidth(form.List2().rowsWidget(), 0);
        EXPECT_LE(dateWidth, form.List2().GetClientSize().x) << form.List2().item(0) << " at " << font;
        // Larger than any real count, so the first list replaces it.
        fit.rowsShown = 1e9;
        for (ListBox* list : {&form.List1(), &form.List2(), &form.List3()}) {
            const GdkRectangle row = rowsViewRowArea(list->rowsWidget(), 0);
            // The layout takes the widget's own font. The sample has a capital, a descender and
            // Japanese characters, so a taller fallback font counts towards the line height.
            PangoLayout* line = gtk_widget_create_pango_layout(list->rowsWidget(), "Ag日本語");
            int lineHeight = 0;
            pango_layout_get_pixel_size(line, nullptr, &lineHeight);
            g_object_unref(line);
            EXPECT_GE(row.height, lineHeight) << font;
            // A fraction is kept: 110 pixels of list over rows of 20 give 5.5.
            fit.rowsShown = std::min(fit.rowsShown, double(list->GetClientSize().y) / row.height);
        }

        const GdkRectangle frame = frameOnScreen(form);
        const GdkRectangle area = workAreaAround(form);
        EXPECT_GE(frame.x, area.x) << font;
        EXPECT_GE(frame.y, area.y) << font;
        // Left and top were checked above; these sums test the right and bottom edges.
        EXPECT_LE(frame.x + frame.width, area.x + area.width) << font;
        EXPECT_LE(frame.y + frame.height, area.y + area.height) << font;

        fit.scale = form.layoutScale();
        fit.client = form.GetClientSize();
    }
    // Reached after failed expectations too, since EXPECT does not leave the function.
    g_object_set(settings, "gtk-font-name", saved, nullptr);
    g_free(saved);
    return fit;
}

}  // namespace parlune::test
