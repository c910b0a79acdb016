#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/EngineSettings.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

// The engine is prepared once a process, so this test has a process of its
// own: any window before it would have settled the sandbox already.
namespace parlune::test {
namespace {

// Left to itself the engine ends the whole program at the first page when
// bubblewrap fails; pages must show instead.
TEST(PaneSandbox, WhereTheSandboxCannotStartPagesStillShow)
{
    WebKitWebContext* context = prepareEngine("/bin/false");
    ASSERT_FALSE(webkit_web_context_get_sandbox_enabled(context));
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    server.serve("/page.html", {"<!DOCTYPE html><title>Shown</title>"});
    MainWindow window;
    wxWebView& view = window.form->WebBrowser1().view();
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Parlune"); }));
    openAddress(*window.form, server.url("/page.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Shown"); }));
}

}  // namespace
}  // namespace parlune::test
