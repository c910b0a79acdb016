/*
 * Checks two limits on what the pane will load: a script address opened from the list is not run
 * but explained, and a web page cannot reach the program's start page. PageWindow puts addresses
 * straight into List1 and opens the last row. The start page test listens to the engine's resource
 * loads as well as looking at the title and address, so a load that left no visible trace is
 * caught too.
 */
#include <string>
#include <vector>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/ScriptAddress.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

// A window with a web page from a loopback server open in the pane.
struct PageWindow : ServedWindow {
    PageWindow()
    {
        server.serve("/page.html", {"<!DOCTYPE html><title>Page</title><body>page</body>"});
        press(form().Command4());
    }
    // Appends to the list directly, so an address with leading blanks, tabs or line breaks gets
    // there exactly as written.
    void open(const wxString& address)
    {
        form().List1().append(address.utf8_string());
        selectRow(form().List1(), form().List1().count() - 1);
        press(form().Command5());
    }
};

TEST(ScriptAddress, OpenRunsNoScriptInThePageShownAndShowsWhy)
{
    PageWindow w;
    // URL parsing ignores the case of the scheme, strips leading blanks and drops tabs and line
    // breaks, so all four mean the same script address to an engine.
    const char* addresses[] = {
        "javascript:document.title='ran'",
        "JavaScript:document.title='ran'",
        "  javascript:document.title='ran'",
        "\tjava\nscript:document.title='ran'",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        // Opened afresh for each address, so the title is "Page" beforehand and would become "ran"
        // if the script had run.
        w.open(utf8(w.server.url("/page.html").c_str()));
        ASSERT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Page"); }));
        w.open(utf8(address));
        EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Parlune"); }))
            << "title: " << w.view().GetCurrentTitle();
        wxString text;
        EXPECT_TRUE(w.view().RunScript("document.body.innerText", &text));
        // The page that replaces it has to say that the script is not run.
        EXPECT_NE(text.Find(utf8("実行しません")), wxNOT_FOUND) << text;
    }
}

void noteStartPageLoad(WebKitWebView*, WebKitWebResource*, WebKitURIRequest* request, gpointer loads)
{
    const std::string uri = webkit_uri_request_get_uri(request);
    // rfind from position 0 is a prefix test: "parlune:start.html" is noted, an http address is
    // not.
    if (uri.rfind("parlune:", 0) == 0)
        static_cast<std::vector<std::string>*>(loads)->push_back(uri);
}

// The start page is the program's own: a web page may not go to it, show it
// in a frame or read it.
TEST(StartPageScheme, WebPagesCannotNavigateToFrameOrFetchTheStartPage)
{
    struct Case {
        const char* name;
        const char* script;  // sets the title to what it could do
    };
    // The first three wait 1.5 seconds before setting the title, to give a navigation or frame
    // time to happen. The words they set mainly end the wait below; the verdict comes from the
    // title not being the start page's, the address and the recorded loads.
    const Case cases[] = {
        {"navigate", "location.href = 'parlune:start.html';"
                     "setTimeout(() => document.title = 'stayed', 1500);"},
        {"open", "window.open('parlune:start.html', '_self');"
                 "setTimeout(() => document.title = 'stayed', 1500);"},
        {"frame", "const f = document.createElement('iframe'); f.src = 'parlune:start.html';"
                  "document.body.appendChild(f);"
                  "setTimeout(() => { let seen; try { seen = f.contentWindow.location.href; }"
                  " catch (e) { seen = 'start page'; } document.title = 'frame ' + seen; }, 1500);"},
        {"fetch", "fetch('parlune:start.html').then(r => r.text())"
                  ".then(t => document.title = 'read ' + t.length, () => document.title = 'refused');"},
        {"xhr", "const x = new XMLHttpRequest();"
                "try { x.open('GET', 'parlune:start.html'); x.onload = () => document.title = 'read';"
                " x.onerror = () => document.title = 'refused'; x.send(); }"
                " catch (e) { document.title = 'refused'; }"},
    };
    PageWindow w;
    std::vector<std::string> startPageLoads;
    g_signal_connect(w.view().GetNativeBackend(), "resource-load-started",
                     G_CALLBACK(noteStartPageLoad), &startPageLoads);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name + ".html";
        w.server.serve(path, {std::string("<!DOCTYPE html><title>Try</title><body><script>") +
                              c.script + "</script></body>"});
        w.open(utf8(w.server.url(path).c_str()));
        // "Try" is the title as served, so the wait ends once the script has reported and the view
        // is idle.
        EXPECT_TRUE(waitUntil([&] {
            const wxString title = w.view().GetCurrentTitle();
            return !w.view().IsBusy() && title != "Try" && !title.empty();
        }));
        EXPECT_NE(w.view().GetCurrentTitle().utf8_string(), "Parlune");
        EXPECT_TRUE(w.view().GetCurrentURL().StartsWith("http://127.0.0.1:"))
            << w.view().GetCurrentURL();
        // Whatever the page set going has reached the engine once the next
        // page shows.
        w.open(utf8(w.server.url("/page.html").c_str()));
        EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Page"); }));
        EXPECT_TRUE(startPageLoads.empty()) << startPageLoads.front();
        // Cleared so that a load in one case is not held against the next.
        startPageLoads.clear();
    }

    // The program itself still shows it.
    w.open(BrowserPane::startPage);
    // Opened from the list, the same address has to work, which shows that the refusal depends on
    // who asks.
    EXPECT_TRUE(waitUntil([&] { return showsTitle(w.view(), "Parlune"); }));
    EXPECT_EQ(w.view().GetCurrentURL(), BrowserPane::startPage);
}

}  // namespace
}  // namespace parlune::test
