/*
 * Drives a real pane window to check how its web process is confined and what happens when a page
 * uses too much memory. The sandbox tests compare each running web process with the test process
 * and try the sandbox trial against programs that cannot do its job. The memory test serves a page
 * that keeps allocating, samples web process sizes while pumping events, and collects termination
 * reasons through a WebKit signal. It then checks that the pane explains the ending and can open
 * another page.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/EngineSettings.h"
#include "browser/PanePages.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"
#include "tests/support/WebProcesses.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* systemBubblewrap = "/usr/bin/bwrap";

TEST(PaneSandbox, TheWebProcessRunsInItsOwnNamespacesUnderASeccompFilter)
{
    if (!sandboxCanStart(systemBubblewrap))
        GTEST_SKIP() << "bubblewrap cannot make namespaces on this machine";
    MainWindow window;
    // The title shows that a page has loaded, so a web process exists by the time the list is
    // taken.
    ASSERT_TRUE(waitUntil([&] { return showsTitle(window.form->WebBrowser1().view(), "Parlune"); }));
    const std::vector<pid_t> processes = webProcesses();
    ASSERT_FALSE(processes.empty());
    for (const pid_t process : processes) {
        SCOPED_TRACE(process);
        // Two processes share a namespace exactly when these identifiers are equal, so a
        // difference from the test's own shows the separation.
        for (const char* kind : {"mnt", "net", "pid", "uts"})
            EXPECT_NE(namespaceOf(process, kind), namespaceOf(::getpid(), kind)) << kind;
        // In the kernel's process status, 0 means no seccomp, 1 strict mode and 2 a filter.
        EXPECT_EQ(statusField(process, "Seccomp"), "2") << "no seccomp filter";
        EXPECT_EQ(statusField(process, "NoNewPrivs"), "1");
    }
}

TEST(PaneSandbox, TheTrialFailsWhereBubblewrapCannotMakeItsNamespaces)
{
    TemporaryCurrentDirectory directory;
    // The script replaces itself with bubblewrap through exec, so the trial sees bubblewrap's own
    // exit status, and "$@" hands over the arguments unchanged.
    const fs::path unprivileged = directory.path() / "bwrap-without-privileges";
    // As root, a bubblewrap without capabilities meets what a container
    // without user namespaces gives it.
    std::ofstream(unprivileged) << "#!/bin/sh\nexec setpriv --bounding-set -all --inh-caps -all "
                                << systemBubblewrap << " \"$@\"\n";
    // The stream above was a temporary, so the file is written and closed by now; Linux refuses to
    // execute a file still open for writing.
    fs::permissions(unprivileged, fs::perms::owner_all);
    EXPECT_FALSE(sandboxCanStart("/bin/false"));
    EXPECT_FALSE(sandboxCanStart((directory.path() / "no-bwrap").c_str()));
    // Dropping the bounding set itself needs privilege. For another user setpriv would fail first,
    // and the result would say nothing about bubblewrap.
    if (::geteuid() == 0)
        EXPECT_FALSE(sandboxCanStart(unprivileged.c_str()));
}

// The last argument is the pointer given when connecting, here the test's vector, which must
// outlive any emission.
void noteEnd(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer ends)
{
    static_cast<std::vector<WebKitWebProcessTerminationReason>*>(ends)->push_back(reason);
}

TEST(PaneMemory, APageThatAllocatesWithoutEndIsStoppedAtTheLimitAndTheNextOpenWorks)
{
    TemporaryCurrentDirectory directory;
    LoopbackServer server;
    // Stops by itself at 3 GiB, so a missing limit cannot starve the machine.
    server.serve("/hog.html", {"<!DOCTYPE html><title>Hog</title><script>"
                               "const kept = []; let mib = 0;"
                               "function grow() {"
                               "  if (mib >= 3072) { document.title = 'Not stopped'; return; }"
                               "  kept.push(new Uint8Array(8 << 20).fill(1)); mib += 8;"
                               "  setTimeout(grow, 0);"
                               "}"
                               "grow();</script>"});
    server.serve("/next.html", {"<!DOCTYPE html><title>Next</title>"});
    MainWindow window;
    Form1& form = *window.form;
    wxWebView& view = form.WebBrowser1().view();
    std::vector<WebKitWebProcessTerminationReason> ends;
    // Connected before the page opens, so that an early termination is not missed.
    g_signal_connect(view.GetNativeBackend(), "web-process-terminated", G_CALLBACK(noteEnd), &ends);

    openAddress(form, server.url("/hog.html"));
    long peakKiB = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The list is taken afresh at each poll because processes come and go during the load.
            for (const pid_t process : webProcesses()) {
                const std::string rss = statusField(process, "VmRSS");
                // A process that has gone may leave no field, and stol throws on an empty string.
                // With "2048 kB" it reads 2048 and ignores the unit.
                if (!rss.empty())
                    peakKiB = std::max(peakKiB, std::stol(rss));
            }
            return !ends.empty() || view.GetCurrentTitle() == "Not stopped";
        },
        std::chrono::seconds(60)));
    RecordProperty("peakWebProcessMiB", static_cast<int>(peakKiB / 1024));
    ASSERT_EQ(ends.size(), 1u) << "title: " << view.GetCurrentTitle();
    // Ended by the engine at its limit or by the pane's own watch a little
    // above it, whichever looks first; the pane says why either way.
    EXPECT_THAT(ends[0], testing::AnyOf(WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT,
                                        WEBKIT_WEB_PROCESS_TERMINATED_BY_API));
    const std::string_view heading = headingOf(PaneFailure::TooMuchMemory);
    EXPECT_TRUE(waitUntil([&] {
        return showsTitle(view, wxString::FromUTF8(heading.data(), heading.size()));
    })) << "title: " << view.GetCurrentTitle();

    // The window works on, and so does the next Open.
    EXPECT_TRUE(form.Command5().IsEnabled());
    openAddress(form, server.url("/next.html"));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Next"); }));
}

}  // namespace
}  // namespace parlune::test
