#include <memory>

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "shell/EventWiring.h"
#include "shell/StartUp.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

// A control's pixels as the X server shows them, as the user sees them.
wxImage onScreen(wxWindow& control)
{
    const wxRect area = control.GetScreenRect();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y,
                                                 area.width, area.height);
    if (shot == nullptr)
        return {};
    wxImage image(area.width, area.height);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(shot);
    return image;
}

// Pixels that differ between two shots of one control, counted in the band
// of the given width along its edges, or everywhere.
long differingPixels(const wxImage& a, const wxImage& b, int band = -1)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return -1;
    long count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const bool inBand = band < 0 || x < band || y < band || x >= a.GetWidth() - band ||
                                y >= a.GetHeight() - band;
            if (inBand && (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                           a.GetBlue(x, y) != b.GetBlue(x, y)))
                ++count;
        }
    return count;
}

// Waits until the control is drawn as it will stay: two shots a few
// frames apart that agree.
wxImage settled(wxWindow& control)
{
    wxImage last = onScreen(control);
    waitUntil([&] {
        pumpEvents(std::chrono::milliseconds(60));
        wxImage now = onScreen(control);
        const bool same = differingPixels(now, last) == 0;
        last = now;
        return same;
    });
    return last;
}

bool focusIsOn(Form1& form, wxWindow& control)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(form.GetHandle()));
    auto* widget = GTK_WIDGET(control.GetHandle());
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

// No key is pressed in these: the focus is where start-up puts it, and a
// user who has not typed yet must see it too.
TEST(FocusMark, AFocusedListShowsItEmptyAndWithNoRowUnderTheCursor)
{
    TemporaryCurrentDirectory empty;
    MainWindow window;
    Form1& form = *window.form;
    form.Raise();
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"empty", [] {}},
        // Rows put in while the list had the focus leave no cursor row.
        {"reloaded", [&] {
             ItemList items;
             for (const char* text : {"http://a/", "http://b/"})
                 items.append(text);
             form.List1().assign(std::move(items));
         }},
    };
    for (const Case& c : cases) {
        form.Command3().SetFocus();
        ASSERT_TRUE(waitUntil([&] { return focusIsOn(form, form.Command3()); })) << c.name;
        const wxImage unfocused = settled(form.List1());
        form.List1().SetFocus();
        ASSERT_TRUE(waitUntil([&] { return focusIsOn(form, form.List1()); })) << c.name;
        c.prepare();
        // The list's edges show the focus.
        const int band = form.List1().FromDIP(6);
        EXPECT_TRUE(waitUntil([&] { return differingPixels(onScreen(form.List1()), unfocused, band) > 20; },
                              std::chrono::seconds(3)))
            << c.name << ": " << differingPixels(onScreen(form.List1()), unfocused, band);
    }
}

// Shown as start-up shows it: GTK gives the first box the focus as the
// window comes up, before the focus is put on the address list.
TEST(FocusMark, TheAddressBoxShowsItsTextSelectedOnlyWhileItHasTheFocus)
{
    auto* started = newMainWindow(std::make_unique<FakeFileDialog>());
    const std::unique_ptr<Form1, void (*)(Form1*)> destroyed(started, [](Form1* form) {
        form->Destroy();
        pumpEvents(std::chrono::milliseconds(5));
    });
    Form1& form = *started;
    wxTextCtrl& box = form.Text1();
    setStartDefaults(form);
    showMainWindow(form);
    form.Raise();
    ASSERT_TRUE(waitUntil([&] { return focusIsOn(form, form.List1()); }));
    const auto selected = [&box] {
        long from = 0, to = 0;
        box.GetSelection(&from, &to);
        return to - from;
    };
    EXPECT_EQ(selected(), 0) << "selected at start while the focus is on the address list";
    const wxImage atStart = settled(box);

    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_TAB);
    ASSERT_TRUE(waitUntil([&] { return focusIsOn(form, box); }));
    EXPECT_EQ(selected(), 7) << "Tab selects the whole address";
    const wxImage focused = settled(box);

    keyboard.Char(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(waitUntil([&] { return focusIsOn(form, form.List1()); }));
    EXPECT_EQ(selected(), 0) << "still selected after the focus left";
    const wxImage left = settled(box);

    // What an address box with nothing selected looks like without the focus.
    box.SetInsertionPointEnd();
    const wxImage unselected = settled(box);
    EXPECT_EQ(box.GetValue(), "http://");
    EXPECT_EQ(differingPixels(atStart, unselected), 0);
    EXPECT_EQ(differingPixels(left, unselected), 0);
    EXPECT_GT(differingPixels(focused, unselected), 20);
}

}  // namespace
}  // namespace parlune::test
