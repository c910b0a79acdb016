/*
 * Checks by pixel colour that the pane is painted again after a message box that covered it has
 * closed. The page is one flat colour, so the share of that colour in the pane tells how much of
 * the page is visible. A timer set before the box opens measures the share while it is up and then
 * answers it.
 */
#include <functional>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScreenPixels.h"

namespace parlune::test {
namespace {

// Answers the first message box that shows, as a user would with OK, once
// it has been drawn.
void closeMessageBoxSoon(bool& closed, std::function<void()> beforeClosing)
{
    // The timer owns itself and keeps ticking until it finds a mapped message dialog. It writes to
    // closed by reference, so the caller's flag has to live until then; beforeClosing is copied.
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, &closed, beforeClosing](wxTimerEvent&) {
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
                beforeClosing();
                gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
                closed = true;
            }
        }
        g_list_free(windows);
        if (closed) {
            timer->Stop();
            // The handler is still running on behalf of this timer, so the deletion is put off to
            // the event loop.
            wxTheApp->CallAfter([timer] { delete timer; });
        }
    });
    timer->Start(500);
}

TEST(PaneRepaint, ThePaneShowsItsPageAgainAfterAMessageBoxOverItCloses)
{
    // The same colour as #ff00ff in the page's style; the two have to change together.
    const wxColour page(255, 0, 255);
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    server.serve("/colour.html", {"<!DOCTYPE html><title>Colour</title>"
                                  "<style>html, body { margin: 0; height: 100%; background: #ff00ff; }</style>"});
    MainWindow window;
    Form1& form = *window.form;
    wxWebView& view = form.WebBrowser1().view();
    press(form.Command4());
    form.Text1().ChangeValue(server.url("/colour.html"));
    press(form.Command1());
    selectRow(form.List1(), 0);
    press(form.Command5());
    ASSERT_TRUE(waitUntil([&] { return !view.IsBusy() && view.GetCurrentTitle() == "Colour"; }));
    form.Raise();
    ASSERT_TRUE(waitUntil([&] { return shareOfColour(view, page) > 0.99; }))
        << "the page never showed: " << shareOfColour(view, page);

    bool closed = false;
    // Starts at full cover by the page, so if the callback never ran the check below would fail.
    double whileCovered = 1;
    // Has to come before showError, since the flag is checked as soon as that call returns.
    closeMessageBoxSoon(closed, [&] { whileCovered = shareOfColour(view, page); });
    form.showError("over the pane");
    ASSERT_TRUE(closed);
    ASSERT_LT(whileCovered, 0.95) << "the message box did not cover the pane";

    EXPECT_TRUE(waitUntil([&] { return shareOfColour(view, page) > 0.99; }, std::chrono::seconds(3)))
        << "share of the page's colour: " << shareOfColour(view, page);
}

}  // namespace
}  // namespace parlune::test
