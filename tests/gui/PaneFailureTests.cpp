/*
 * Opens addresses that cannot be shown and checks that the pane explains each one and can still
 * open a page afterwards. FailureWindow supplies the shared setup: a test adds an address to the
 * list, presses Open and waits on the page title, while a handler records the titles that pass by.
 * A self-signed server, a closed port and a socket that does not answer provoke failures on
 * loopback. Further tests cover loads cut short, address lengths around the limit and a page that
 * exhausts memory. Returning to the plain page between cases matters, because a leftover heading
 * would satisfy the next wait at once.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/LoadFailures.h"
#include "browser/MemoryWatch.h"
#include "browser/PanePages.h"
#include "browser/SaveDialog.h"
#include "tests/browser/EveryFailure.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"
#include "tests/support/WebProcesses.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

wxString headingText(PaneFailure failure)
{
    const std::string_view heading = headingOf(failure);
    return wxString::FromUTF8(heading.data(), heading.size());
}

// Answers the save dialog with a cancel and counts the questions.
class CancellingSaveDialog final : public SaveDialog {
public:
    std::optional<wxString> choose(wxWindow*, const wxString&, const wxString&) override
    {
        ++asked;
        return std::nullopt;
    }
    int asked = 0;
};

// An HTTPS server on 127.0.0.1 offering a certificate it made itself,
// which the engine cannot trust: every handshake fails.
class SelfSignedServer {
public:
    // Makes the key and certificate with the openssl program, then listens and starts the accept
    // thread. A failure at any step leaves the thread unstarted, which is how running() reports
    // it.
    explicit SelfSignedServer(const fs::path& folder)
    {
        const std::string key = (folder / "key.pem").string();
        const std::string certificate = (folder / "certificate.pem").string();
        const char* make[] = {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                              "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-keyout", key.c_str(), "-out",
                              certificate.c_str(), nullptr};
        gint status = 0;
        const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                    G_SPAWN_STDERR_TO_DEV_NULL);
        // Two separate failures: the program could not be started, or it ran and exited with an
        // error. Only the second is in the wait status.
        if (!g_spawn_sync(nullptr, const_cast<gchar**>(make), nullptr, flags, nullptr, nullptr, nullptr,
                          nullptr, &status, nullptr) ||
            !g_spawn_check_wait_status(status, nullptr))
            return;
        certificate_ = g_tls_certificate_new_from_files(certificate.c_str(), key.c_str(), nullptr);
        const int fd = loopbackSocket(8, port_);
        // On success the GSocket takes over the descriptor and closes it when it is released.
        socket_ = fd >= 0 ? g_socket_new_from_fd(fd, nullptr) : nullptr;
        // Started last, since run() reads the certificate, the socket and the cancellable without
        // a lock.
        if (certificate_ && socket_)
            thread_ = std::thread([this] { run(); });
    }
    ~SelfSignedServer()
    {
        // The order matters: cancelling wakes a blocked accept or handshake, joining waits for
        // run() to leave, and only then can the objects it uses be released.
        g_cancellable_cancel(stop_);
        if (thread_.joinable())
            thread_.join();
        g_clear_object(&socket_);
        g_clear_object(&certificate_);
        g_object_unref(stop_);
    }
    SelfSignedServer(const SelfSignedServer&) = delete;
    SelfSignedServer& operator=(const SelfSignedServer&) = delete;

    // The thread stays joinable until the destructor joins it, so this tells whether setup
    // succeeded, not whether the loop is still accepting.
    bool running() const { return thread_.joinable(); }
    std::string url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Serves one connection at a time until accept returns null, which it does on cancellation or
    // on an error.
    void run()
    {
        while (GSocket* accepted = g_socket_accept(socket_, stop_, nullptr)) {
            // Without a timeout in seconds, a client that connects and then falls silent would
            // hold up this single thread and everyone waiting behind it.
            g_socket_set_timeout(accepted, 5);
            GSocketConnection* connection = g_socket_connection_factory_create_connection(accepted);
            GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(connection), certificate_, nullptr);
            if (tls) {
                // The result is ignored because a refused handshake is what the test wants; the
                // client's side of it becomes the load failure.
                g_tls_connection_handshake(G_TLS_CONNECTION(tls), stop_, nullptr);
                g_object_unref(tls);
            }
            // The connection holds its own reference to the socket, so both references are dropped
            // here.
            g_object_unref(connection);
            g_object_unref(accepted);
        }
    }

    int port_ = 0;
    GTlsCertificate* certificate_ = nullptr;
    GSocket* socket_ = nullptr;
    GCancellable* stop_ = g_cancellable_new();
    std::thread thread_;
};

// Binds a port to learn a number that was free, then closes it so that connecting there is
// refused. Nothing reserves the number afterwards.
int closedPort()
{
    int port = 0;
    const int s = loopbackSocket(0, port);
    if (s >= 0)
        ::close(s);
    return port;
}

// A loaded window, a loopback server with a plain page, and every title the
// pane has shown.
struct FailureWindow : ServedWindow {
    FailureWindow()
    {
        server.serve("/plain.html", {"<!DOCTYPE html><title>Plain</title><body>plain</body>"});
        press(form().Command4());
        // Bound after the first press, so titles holds what came later, including pages that were
        // replaced before a test looked.
        view().Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [this](wxWebViewEvent& e) {
            titles.push_back(e.GetString());
            // Lets the event go on to other handlers; without this it would stop here.
            e.Skip();
        });
    }

    // As the user does: the address in the list, selected, then Open.
    void open(const wxString& address)
    {
        form().List1().append(address.utf8_string());
        // Rows count from zero, so the address just appended is at count - 1.
        selectRow(form().List1(), form().List1().count() - 1);
        press(form().Command5());
    }
    // Serves both as the check that the pane still works and as a reset: once "Plain" shows, a
    // heading seen later must come from a new load.
    bool openPlainPage()
    {
        open(server.url("/plain.html"));
        return waitUntil([this] { return shows("Plain"); });
    }
    wxString pageText() const
    {
        wxString text;
        view().RunScript("document.body.innerText", &text);
        return text;
    }

    std::vector<wxString> titles;
};

TEST(PaneFailure, EachPageThatCannotBeShownShowsWhyInJapaneseAndTheNextOpenShowsItsPage)
{
    FailureWindow w;
    SelfSignedServer secure(w.directory.path());
    ASSERT_TRUE(secure.running()) << "no certificate could be made with openssl";
    // The folder "missing" is not created here, so the path leads nowhere. The cases open it both
    // as a bare path and as a file URL, and expect the URL form to be shown for both.
    const std::string missing = (w.directory.path() / "missing" / "none.html").string();
    struct Case {
        std::string address;
        std::string shownAddress;  // as the pane has it
        PaneFailure failure;
        const char* words;  // of the cause
    };
    // The port is closed again before the page is opened, so the connection is refused at once
    // instead of waiting for a timeout.
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/page.html";
    // A name under .invalid never resolves, but the system's resolver still
    // asks its name server; one with a label past the 63 characters a name
    // may have is refused before anything is sent.
    const std::string unknownHost = "http://parlune-" + std::string(64, 'x') + ".invalid/";
    const Case cases[] = {
        {closed, closed, PaneFailure::NoAnswer, "応答がありません"},
        {unknownHost, unknownHost, PaneFailure::HostNotFound, "ホスト名が見つかりません"},
        {missing, "file://" + missing, PaneFailure::FileNotFound, "ファイルがありません"},
        {"file://" + missing, "file://" + missing, PaneFailure::FileNotFound, "ファイルがありません"},
        {secure.url("/page.html"), secure.url("/page.html"), PaneFailure::Certificate,
         "発行元を信頼できません"},
        {"parlune:no-such-page.html", "parlune:no-such-page.html", PaneFailure::FileNotFound,
         "ファイルがありません"},
        {"unknown-scheme:x", "unknown-scheme:x", PaneFailure::CannotShow, "表示できません"},
        // The engine keeps the port of "discard" for itself and shows a blank page.
        {"http://127.0.0.1:9/", "http://127.0.0.1:9/", PaneFailure::RestrictedPort, "接続しません"},
    };
    // Neighbouring cases can expect the same heading, as the two missing files do, so each one
    // ends on the plain page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        w.open(utf8(c.address.c_str()));
        const wxString heading = headingText(c.failure);
        ASSERT_TRUE(waitUntil([&] { return w.shows(heading); }))
            << "title: " << w.view().GetCurrentTitle() << " text: " << w.pageText();
        // The error page must keep the address that failed, not show one of its own.
        EXPECT_EQ(w.view().GetCurrentURL(), utf8(c.shownAddress.c_str()));
        const wxString text = w.pageText();
        EXPECT_NE(text.Find(utf8(c.shownAddress.c_str())), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find(utf8(c.words)), wxNOT_FOUND) << text;
        EXPECT_EQ(text.Find("continue"), wxNOT_FOUND);

        EXPECT_TRUE(w.openPlainPage()) << "title: " << w.view().GetCurrentTitle();
    }
}

// The markup an address could carry stays text on the page.
TEST(PaneFailure, AnAddressThatLooksLikeMarkupIsShownAsText)
{
    FailureWindow w;
    // Put into the page unescaped, this would create an image whose failed load runs the script
    // and changes the title.
    const std::string address = "http://127.0.0.1:" + std::to_string(closedPort()) +
                                "/?<img src=x onerror=document.title='ran'>";
    w.open(utf8(address.c_str()));
    ASSERT_TRUE(waitUntil([&] { return w.shows(headingText(PaneFailure::NoAnswer)); }));
    wxString images;
    // Counting images catches an inserted element even if its error handler has not run yet.
    w.view().RunScript("String(document.images.length)", &images);
    EXPECT_EQ(images, "0");
    EXPECT_TRUE(w.openPlainPage());
}

// Copies the domain and code because the error belongs to the emission. Both are kept since a code
// has meaning only within its domain.
void noteFailure(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer errors)
{
    static_cast<std::vector<std::pair<GQuark, int>>*>(errors)->emplace_back(error->domain, error->code);
}

TEST(PaneFailure, ALoadCutShortByTheNextOpenOrByADownloadShowsNoPageOfOurs)
{
    FailureWindow w;
    auto dialog = std::make_unique<CancellingSaveDialog>();
    // Ownership moves to the browser control below; this reference keeps the count readable while
    // the control holds the dialog.
    CancellingSaveDialog& saveDialog = *dialog;
    w.form().WebBrowser1().setSaveDialog(std::move(dialog));
    // The attachment header turns the load into a download, which interrupts the page load and
    // brings up the save dialog.
    w.server.serve("/file.bin", {"bytes", "application/octet-stream",
                                 "Content-Disposition: attachment; filename=\"file.bin\"\r\n"});
    w.server.serve("/second.html", {"<!DOCTYPE html><title>Second</title>"});
    std::vector<std::pair<GQuark, int>> errors;
    g_signal_connect(w.engine(), "load-failed", G_CALLBACK(noteFailure), &errors);
    // Takes the connection and never answers.
    int silentPort = 0;
    // The kernel completes connections for a listening socket by itself, so the engine connects
    // and then waits for an answer that does not come.
    const int silent = loopbackSocket(8, silentPort);
    ASSERT_GE(silent, 0);

    w.open(utf8(("http://127.0.0.1:" + std::to_string(silentPort) + "/never").c_str()));
    ASSERT_TRUE(waitUntil([&] { return w.view().IsBusy(); }));
    // Being busy may only mean that the load was asked for. The extra time lets the request get
    // under way before the next Open cuts it short.
    pumpEvents(std::chrono::milliseconds(200));
    ASSERT_TRUE(w.openPlainPage());

    w.open(utf8(w.server.url("/file.bin").c_str()));
    ASSERT_TRUE(waitUntil([&] { return saveDialog.asked == 1; }));
    // Opened once the dialog has been asked and cancelled, so a failure page caused by the
    // download would have had the chance to appear in titles.
    w.open(utf8(w.server.url("/second.html").c_str()));
    ASSERT_TRUE(waitUntil([&] { return w.shows("Second"); }));
    ::close(silent);

    // Proves that both interruptions really reached the engine as failures. Without this, finding
    // no headings could just mean that nothing had failed.
    const auto seen = [&](GQuark domain, int code) {
        return std::find(errors.begin(), errors.end(), std::pair(domain, code)) != errors.end();
    };
    EXPECT_TRUE(seen(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED));
    EXPECT_TRUE(seen(WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE));
    // Looks through the whole title history, since a page that flashed up and was replaced would
    // not show in the final title.
    for (const PaneFailure failure : everyFailure)
        EXPECT_EQ(std::count(w.titles.begin(), w.titles.end(), headingText(failure)), 0)
            << headingOf(failure);
}

TEST(PaneLongAddress, AnAddressPastTheLongestIsRefusedWithItsLengthAndNoneIsOpenedCut)
{
    FailureWindow w;
    // Names the length of its own address as the engine has it, fragment and all.
    w.server.serve("/long.html", {"<!DOCTYPE html><script>"
                                  "document.title = 'length ' + decodeURIComponent(location.href).length;"
                                  "</script>"});
    // The filler goes into the fragment, which a browser does not send. The server therefore sees
    // the same path at every length, and its request count covers all cases.
    const std::string start = w.server.url("/long.html#");
    // In location.href this one character is escaped as %E3%81%82, nine characters, which is why
    // the page decodes the address before counting.
    const wxString kana = utf8("あ");
    struct Case {
        const char* name;
        std::size_t length;  // in characters
        bool opens;
        wxString filler;
        const char* shownLength = "";  // on the page that refuses it
    };
    // The case one past the limit expects 65,536 on the page, which puts the limit itself at
    // 65,535 characters.
    constexpr std::size_t longest = BrowserPane::longestAddress;
    const Case cases[] = {
        {"just under", longest - 1, true, "a"},
        {"at", longest, true, "a"},
        {"over", longest + 1, false, "a", "65,536 文字"},
        {"as reported", 100'040, false, "a", "100,040 文字"},
        {"1 MB", 1 << 20, false, "a", "1,048,576 文字"},
        // Past what the holder's text box takes in bytes, well under the limit.
        {"Japanese", 30'000, true, kana},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each filler is one character, so the loop lands exactly on the wanted length. For the
        // Japanese case, 30,000 characters come to nearly 90,000 bytes in UTF-8, at three bytes
        // for each kana.
        wxString address = start;
        while (address.length() < c.length)
            address += c.filler;
        ASSERT_EQ(address.length(), c.length);
        // Taken before opening, because earlier cases have already requested this path; a refusal
        // must leave the number unchanged.
        const int requests = w.server.requestsFor("/long.html");
        w.open(address);
        // Checked before the outcome, so that an address cut on its way in is told apart from one
        // the pane refuses.
        EXPECT_EQ(w.form().Text2().GetValue().length(), c.length) << "the holder cut the address";
        if (c.opens) {
            EXPECT_TRUE(waitUntil([&] { return w.shows(wxString::Format("length %zu", c.length)); }))
                << "title: " << w.view().GetCurrentTitle();
        } else {
            ASSERT_TRUE(waitUntil([&] { return w.shows(headingText(PaneFailure::TooLong)); }))
                << "title: " << w.view().GetCurrentTitle();
            EXPECT_NE(w.pageText().Find(utf8(c.shownLength)), wxNOT_FOUND) << w.pageText();
            EXPECT_EQ(w.server.requestsFor("/long.html"), requests) << "opened though refused";
        }
        EXPECT_TRUE(w.openPlainPage());
    }
}

void noteEnd(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer ends)
{
    static_cast<std::vector<WebKitWebProcessTerminationReason>*>(ends)->push_back(reason);
}

// Gives the largest resident size among the web processes at this moment, or 0 if none can be
// read. The peak over time is kept by the caller. The kernel reports kB, so 1572864 becomes 1536
// MiB.
long peakResidentMiB()
{
    long peak = 0;
    for (const pid_t process : webProcesses()) {
        const std::string rss = statusField(process, "VmRSS");
        // A process may end between being listed and being read, and stol throws on an empty
        // string.
        if (!rss.empty())
            peak = std::max(peak, std::stol(rss) / 1024);
    }
    return peak;
}

// The engine checks its own limit on the page's thread, which a page busy in
// one long task holds: the pane's watch ends it from outside.
TEST(PaneMemory, APageThatGrowsInOneLongTaskIsEndedPastTheWatchLimitAndTheNextOpenWorks)
{
    FailureWindow w;
    // Grows to 2 GiB without yielding, holds it for 10 s, then stops by itself.
    w.server.serve("/hog.html", {"<!DOCTYPE html><title>Hog</title><body><script>"
                                 "const kept = [];"
                                 "for (let mib = 0; mib < 2048; mib += 16)"
                                 "  kept.push(new Uint8Array(16 << 20).fill(1));"
                                 "const end = Date.now() + 10000; while (Date.now() < end) {}"
                                 "document.title = 'Not stopped';"
                                 "</script>"});
    std::vector<WebKitWebProcessTerminationReason> ends;
    g_signal_connect(w.engine(), "web-process-terminated", G_CALLBACK(noteEnd), &ends);

    w.open(utf8(w.server.url("/hog.html").c_str()));
    long peakMiB = 0;
    const wxString heading = headingText(PaneFailure::TooMuchMemory);
    // The condition also takes the samples, so the peak is only as fine as the polling. Accepting
    // "Not stopped" ends the wait early when the limit fails, and 30 seconds leaves room for the
    // page's 10-second hold.
    EXPECT_TRUE(waitUntil(
        [&] {
            peakMiB = std::max(peakMiB, peakResidentMiB());
            return w.shows(heading) || w.view().GetCurrentTitle() == "Not stopped";
        },
        std::chrono::seconds(30)))
        << "title: " << w.view().GetCurrentTitle();
    RecordProperty("peakWebProcessMiB", static_cast<int>(peakMiB));
    EXPECT_TRUE(w.shows(heading)) << "title: " << w.view().GetCurrentTitle();
    ASSERT_EQ(ends.size(), 1u);
    // The engine's own limit would give a different reason; this one means that the process was
    // ended through a call from the application's side.
    EXPECT_EQ(ends[0], WEBKIT_WEB_PROCESS_TERMINATED_BY_API) << "not ended by the pane's watch";
    // The explanation stands under the address of the page that was ended.
    EXPECT_EQ(w.view().GetCurrentURL(), utf8(w.server.url("/hog.html").c_str()));
    EXPECT_NE(w.pageText().Find(utf8("メモリを使いすぎた")), wxNOT_FOUND);

    EXPECT_TRUE(w.openPlainPage());
}

}  // namespace
}  // namespace parlune::test
