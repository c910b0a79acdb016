/*
 * Opens a row of pages in the real main window on an X desktop and looks at the screen to see that
 * the web pane was drawn. A local server gives out the pages, which differ in colour and title, so
 * the title tells when a page has loaded and the colour whether it is visible. The fixture needs a
 * window manager and, when PARLUNE_TEST_BRIDGE is on, an accessibility bus. All pages go through
 * one window, because what a page leaves behind may affect the next.
 */
#include <cstdlib>
#include <string>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <wx/webview.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScreenPixels.h"

// Last: its X headers define names the test framework uses.
#include <gdk/gdkx.h>

namespace parlune::test {
namespace {

bool bridgeWanted()
{
    const char* bridge = std::getenv("PARLUNE_TEST_BRIDGE");
    return bridge && std::string(bridge) == "on";
}

// Asks the bus for its address and waits at most two seconds. No session bus, an error and a
// timeout all count as no answer.
bool accessibilityBusAnswers()
{
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!session)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus",
                                                  "org.a11y.Bus", "GetAddress", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply)
        g_variant_unref(reply);
    g_object_unref(session);
    // The reply has been released by now; only whether there was one is looked at.
    return reply != nullptr;
}

// A window manager lists the hints it supports on the root window. This one is also what raising
// and activating a window relies on.
bool windowManagerRuns()
{
    return gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                               gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

// The input method GTK picks by default under a Japanese locale, set for
// the test whatever locale it runs in, and put back after it.
class XInputMethod {
public:
    XInputMethod()
    {
        // g_object_get hands over a copy of the string, which the destructor has to free after
        // putting the setting back.
        g_object_get(gtk_settings_get_default(), "gtk-im-module", &previous_, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-im-module", "xim", nullptr);
    }
    ~XInputMethod()
    {
        g_object_set(gtk_settings_get_default(), "gtk-im-module", previous_, nullptr);
        g_free(previous_);
    }
    // A copy would restore the setting twice and free the same string twice.
    XInputMethod(const XInputMethod&) = delete;
    XInputMethod& operator=(const XInputMethod&) = delete;

private:
    gchar* previous_ = nullptr;
};

struct Page {
    const char* path;
    const char* title;
    const char* html;
    wxColour colour;
};

// The full height makes the background fill the pane even when the body is empty, so nearly all
// its pixels have the page's colour.
std::string filled(const char* title, const char* colour, const char* body = "")
{
    return std::string("<!DOCTYPE html><title>") + title +
           "</title><style>html, body { margin: 0; height: 100%; background: " + colour +
           "; }</style>" + body;
}

// Pages as a user meets them one after another: the third is written by
// hand as many are, with no doctype and no style, and focuses its field.
const Page pages[] = {
    {"/plain.html", "Plain", "", wxColour(255, 0, 0)},
    {"/form.html", "Form", "", wxColour(255, 255, 0)},
    {"/bare.html", "AF",
     "<html><head><title>AF</title></head><body><input autofocus value=\"auto\"></body></html>",
     wxColour(255, 255, 255)},
    {"/after-bare.html", "After bare", "", wxColour(0, 0, 255)},
    {"/scripted.html", "Scripted", "", wxColour(255, 0, 255)},
    {"/last.html", "Last", "", wxColour(0, 255, 255)},
};

// The two form pages get their colour as text here, which must agree with the one in pages. The
// bare page is sent as it stands, and the others are made from their colour.
std::string htmlOf(const Page& page)
{
    const std::string path = page.path;
    if (path == "/form.html")
        return filled(page.title, "#ffff00", "<form><input autofocus value=\"form\"></form>");
    if (path == "/scripted.html")
        return filled(page.title, "#ff00ff",
                      "<input id=\"field\"><script>document.getElementById('field').focus();</script>");
    if (path == "/bare.html")
        return page.html;
    // Room for #, six hex digits and the closing zero: wxColour(0, 0, 255) gives #0000ff.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", page.colour.Red(), page.colour.Green(),
                  page.colour.Blue());
    return filled(page.title, colour);
}

class PaneOnTheDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        // Skips instead of failing, and the test body does not run. Without a window manager the
        // waits for focus and for iconifying could not succeed.
        if (!windowManagerRuns())
            GTEST_SKIP() << "needs a window manager: run through on_desktop.sh";
        // NO_AT_BRIDGE has to be unset as well, since it keeps GTK from using the bus even when
        // the bus answers.
        if (bridgeWanted())
            ASSERT_TRUE(std::getenv("NO_AT_BRIDGE") == nullptr && accessibilityBusAnswers())
                << "the accessibility bus is not running";
        // The pages must be served before the first one is opened.
        for (const Page& page : pages)
            server_.serve(page.path, {htmlOf(page)});
        form().Raise();
        ASSERT_TRUE(waitUntil([&] { return form().IsActive(); })) << "the window manager gave no focus";
        press(form().Command4());
    }

    Form1& form() { return *window_.form; }
    wxWebView& view() { return form().WebBrowser1().view(); }

    void open(const Page& page)
    {
        form().Text1().ChangeValue(server_.url(page.path));
        press(form().Command1());
        // Takes the last row of the list as the one for the address just entered, so earlier pages
        // may stay in the list.
        selectRow(form().List1(), form().List1().count() - 1);
        press(form().Command5());
    }

    // Not the whole pane, because an input field and its text cover some of the colour.
    bool shows(const wxColour& colour) { return shareOfColour(view(), colour) > 0.9; }

    // The order matters: the window is built last, with the input method already set and the
    // server there, and is destroyed first, before the setting is put back.
    TemporaryCurrentDirectory directory_;
    XInputMethod inputMethod_;
    LoopbackServer server_;
    MainWindow window_;
};

TEST_F(PaneOnTheDesktop, ShowsEveryPageOfASequenceWhateverThePageBeforeFocusedAndAfterIconifying)
{
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        open(page);
        // Not being busy is not enough, as that may still be the state of the page before. The
        // title belongs to this page alone.
        ASSERT_TRUE(waitUntil([&] { return !view().IsBusy() && view().GetCurrentTitle() == page.title; }))
            << "the page did not load";
        // A loaded page may reach the screen a little later, so the colour is waited for, up to
        // five seconds.
        EXPECT_TRUE(waitUntil([&] { return shows(page.colour); }, std::chrono::seconds(5)))
            << "the pane was not drawn: share of the page's colour "
            << shareOfColour(view(), page.colour);
    }

    const wxColour last = pages[std::size(pages) - 1].colour;
    form().Iconize(true);
    // The window must really have been iconified, or the restoring below would test nothing.
    ASSERT_TRUE(waitUntil([&] { return form().IsIconized(); })) << "the window manager did not iconify";
    form().Iconize(false);
    form().Raise();
    ASSERT_TRUE(waitUntil([&] { return !form().IsIconized() && form().IsActive(); }));
    // No page is loaded again here, so the pane has to show the last one by itself.
    EXPECT_TRUE(waitUntil([&] { return shows(last); }, std::chrono::seconds(5)))
        << "after restoring, share of the page's colour " << shareOfColour(view(), last);
}

}  // namespace
}  // namespace parlune::test
