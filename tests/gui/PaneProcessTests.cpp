#include <csignal>
#include <string>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/PanePages.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"
#include "tests/support/WebProcesses.h"

namespace parlune::test {
namespace {

// A window with pages on a loopback server: one that never yields once it
// has shown, and plain ones to open after it.
struct ProcessWindow : ServedWindow {
    ProcessWindow()
    {
        server.serve("/looping", {""});
        server.serve("/loop.html", {"<!DOCTYPE html><title>Loop</title><script>"
                                    "onload = () => setTimeout(() => {"
                                    " const x = new XMLHttpRequest();"
                                    " x.open('GET', '/looping', false); x.send();"
                                    " for (;;) {} }, 50);"
                                    "</script>"});
        for (const char* name : {"First", "Second", "Third"})
            server.serve(std::string("/") + name + ".html",
                         {std::string("<!DOCTYPE html><title>") + name + "</title>"});
        press(form().Command4());
    }

    void open(const std::string& path) { openAddress(form(), server.url(path)); }
};

TEST(PaneWebProcess, OpenAfterAPageThatNeverYieldsShowsTheNewAddress)
{
    ProcessWindow w;
    w.open("/loop.html");
    // The page's last word before its loop.
    ASSERT_TRUE(waitUntil([&] { return w.server.requestsFor("/looping") == 1; }));

    w.open("/First.html");
    EXPECT_TRUE(waitUntil([&] { return w.shows("First"); }, std::chrono::seconds(15)))
        << "title: " << w.view().GetCurrentTitle()
        << " responsive: " << webkit_web_view_get_is_web_process_responsive(w.engine());
    // And the pane is itself again.
    w.open("/Second.html");
    EXPECT_TRUE(waitUntil([&] { return w.shows("Second"); }));
}

TEST(PaneWebProcess, OpenWhileTheEngineKnowsTheWebProcessIsStuckShowsTheNewAddress)
{
    ProcessWindow w;
    w.open("/loop.html");
    // The page's last word before its loop.
    ASSERT_TRUE(waitUntil([&] { return w.server.requestsFor("/looping") == 1; }));
    // A load asked of the engine past the pane goes unanswered, and the
    // engine notices.
    webkit_web_view_load_uri(w.engine(), w.server.url("/First.html").c_str());
    ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_get_is_web_process_responsive(w.engine()); },
                          std::chrono::seconds(15)));

    w.open("/Third.html");
    EXPECT_TRUE(waitUntil([&] { return w.shows("Third"); }));
}

TEST(PaneWebProcess, OpenAfterTheWebProcessWasKilledShowsTheNewAddress)
{
    ProcessWindow w;
    w.open("/First.html");
    ASSERT_TRUE(waitUntil([&] { return w.shows("First"); }));
    const std::vector<pid_t> processes = webProcesses();
    ASSERT_FALSE(processes.empty());
    bool terminated = false;
    g_signal_connect_swapped(w.engine(), "web-process-terminated",
                             G_CALLBACK(+[](bool* flag) { *flag = true; }), &terminated);
    for (const pid_t process : processes)
        ::kill(process, SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return terminated; }));
    // Not a blank pane: the program's page says what became of the page.
    const std::string_view heading = headingOf(PaneFailure::ProcessEnded);
    EXPECT_TRUE(waitUntil([&] { return w.shows(wxString::FromUTF8(heading.data(), heading.size())); }))
        << "title: " << w.view().GetCurrentTitle();
    EXPECT_EQ(w.view().GetCurrentURL(), w.server.url("/First.html"));

    w.open("/Second.html");
    EXPECT_TRUE(waitUntil([&] { return w.shows("Second"); }));
}

}  // namespace
}  // namespace parlune::test
