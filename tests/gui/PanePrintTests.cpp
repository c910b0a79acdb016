/*
 * Opens pages that call print() without end and checks that no GTK print dialog appears and that
 * the next address still loads. PrintDialogWatch polls the toplevel windows from a main loop timer
 * and cancels and counts print dialogs, while PrintCount counts emissions of the web view's
 * "print" signal. The test waits on the second count to know the page really is printing, then
 * opens a plain page, and at the end requires the first count to be zero.
 */
#include <string>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

// Closes every print dialog that shows while it lives, so that a test of a
// pane that lets one through fails instead of hanging in it, and counts them.
class PrintDialogWatch {
public:
    // The timer holds a pointer to this object, so the object cannot be copied and the destructor
    // has to remove the source. Being a main loop source, it also fires inside a dialog's own
    // nested loop, which is how a blocked test gets free.
    PrintDialogWatch() : source_(g_timeout_add(20, closeDialogs, this)) {}
    ~PrintDialogWatch() { g_source_remove(source_); }
    PrintDialogWatch(const PrintDialogWatch&) = delete;
    PrintDialogWatch& operator=(const PrintDialogWatch&) = delete;
    int shown = 0;

private:
    static gboolean closeDialogs(gpointer watch)
    {
        // The type is looked up by name on each tick because GTK registers it only when first
        // needed. Until then the result is 0, and the check below skips the window.
        const GType printDialog = g_type_from_name("GtkPrintUnixDialog");
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            if (printDialog && G_TYPE_CHECK_INSTANCE_TYPE(w->data, printDialog) &&
                gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                ++static_cast<PrintDialogWatch*>(watch)->shown;
                gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
            }
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }
    guint source_;
};

// Counts the engine's asks to print, whoever answers them.
class PrintCount {
public:
    // An emission hook sees the signal for any web view in the process, whether or not a handler
    // takes it. The lookup needs the WebKitWebView class to be set up already, so the window is
    // made first. signal_ must stay declared before hook_, whose initialiser uses it.
    PrintCount()
        : signal_(g_signal_lookup("print", WEBKIT_TYPE_WEB_VIEW))
        , hook_(g_signal_add_emission_hook(signal_, 0, count, this, nullptr))
    {
    }
    ~PrintCount() { g_signal_remove_emission_hook(signal_, hook_); }
    PrintCount(const PrintCount&) = delete;
    PrintCount& operator=(const PrintCount&) = delete;
    int asked = 0;

private:
    static gboolean count(GSignalInvocationHint*, guint, const GValue*, gpointer counter)
    {
        ++static_cast<PrintCount*>(counter)->asked;
        // TRUE keeps the hook installed; FALSE would drop it after the first print.
        return TRUE;
    }
    guint signal_;
    gulong hook_;
};

TEST(PanePrinting, APagePrintingInALoopShowsNoDialogAndTheNextOpenShowsItsPage)
{
    struct Case {
        const char* loop;
        const char* script;
    };
    const Case cases[] = {
        {"on a timer", "setInterval(() => print(), 20);"},
        {"never yielding", "onload = () => setTimeout(() => { for (;;) print(); }, 50);"},
    };
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    MainWindow window;
    PrintDialogWatch dialogs;
    PrintCount prints;
    Form1& form = *window.form;
    wxWebView& view = form.WebBrowser1().view();
    press(form.Command4());
    // Takes the last row of List1 after Command1, so rows left from earlier opens do not matter.
    auto open = [&](const std::string& path) {
        form.Text1().ChangeValue(server.url(path));
        press(form.Command1());
        selectRow(form.List1(), form.List1().count() - 1);
        press(form.Command5());
    };
    auto shows = [&](const char* title) { return showsTitle(view, title); };

    int pages = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        const std::string printing = "/print-" + std::to_string(++pages) + ".html";
        server.serve(printing, {std::string("<!DOCTYPE html><title>Printing</title><script>") + c.script +
                                "</script>"});
        // The counter runs on across the cases, so each one measures from its own start. Without
        // this the second case would be satisfied by the first one's prints.
        const int printsBefore = prints.asked;
        open(printing);
        // Each print has returned to the page, unanswered by any dialog.
        ASSERT_TRUE(waitUntil([&] { return prints.asked >= printsBefore + 40; }))
            << "prints: " << prints.asked - printsBefore;

        const std::string plain = "/plain-" + std::to_string(pages) + ".html";
        server.serve(plain, {"<!DOCTYPE html><title>Plain</title>"});
        open(plain);
        EXPECT_TRUE(waitUntil([&] { return shows("Plain"); })) << "title: " << view.GetCurrentTitle();
    }
    // Covers both cases, since the watch lives through the whole loop.
    EXPECT_EQ(dialogs.shown, 0);

    // And the pane goes on as after any page.
    server.serve("/after.html", {"<!DOCTYPE html><title>After</title>"});
    open("/after.html");
    EXPECT_TRUE(waitUntil([&] { return shows("After"); }));
}

}  // namespace
}  // namespace parlune::test
