#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "browser/PaneDownloads.h"
#include "browser/SaveDialog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// Runs the event loop as a modal dialog does, inside the handler that
// showed it, until the condition holds or the time is up.
void runModalUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Answers the save dialog as the test says and remembers what it was asked.
// While it is "open" the event loop runs on, as under the real dialog.
class FakeSaveDialog final : public SaveDialog {
public:
    struct Question {
        wxString folder;
        wxString fileName;
    };
    std::optional<wxString> choose(wxWindow*, const wxString& folder, const wxString& fileName) override
    {
        asked.push_back({folder, fileName});
        ++open;
        mostOpen = std::max(mostOpen, open);
        if (holdOpenUntil)
            runModalUntil(holdOpenUntil);
        --open;
        return answer;
    }
    std::vector<Question> asked;
    std::optional<wxString> answer;  // nothing: the user cancels
    std::function<bool()> holdOpenUntil;
    int open = 0;
    int mostOpen = 0;
};

// Every download the engine starts while it lives, and how each ended.
class DownloadSpy {
public:
    DownloadSpy()
        : context_(webkit_web_context_get_default())
        , handler_(g_signal_connect(context_, "download-started", G_CALLBACK(noteStarted), this))
    {
    }
    ~DownloadSpy()
    {
        g_signal_handler_disconnect(context_, handler_);
        for (Watched& w : downloads_) {
            g_signal_handler_disconnect(w.download, w.failedHandler);
            g_signal_handler_disconnect(w.download, w.finishedHandler);
            g_object_unref(w.download);
        }
    }
    DownloadSpy(const DownloadSpy&) = delete;
    DownloadSpy& operator=(const DownloadSpy&) = delete;

    std::size_t started() const { return downloads_.size(); }
    std::size_t running() const { return downloads_.size() - ended_; }
    std::size_t cancelled() const { return cancelled_; }

private:
    struct Watched {
        WebKitDownload* download;
        gulong failedHandler;
        gulong finishedHandler;
    };
    static void noteStarted(WebKitWebContext*, WebKitDownload* download, DownloadSpy* spy)
    {
        spy->downloads_.push_back(
            {static_cast<WebKitDownload*>(g_object_ref(download)),
             g_signal_connect(download, "failed", G_CALLBACK(noteFailed), spy),
             g_signal_connect(download, "finished", G_CALLBACK(noteFinished), spy)});
    }
    static void noteFailed(WebKitDownload*, GError* error, DownloadSpy* spy)
    {
        if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
            ++spy->cancelled_;
    }
    // Comes after "failed" too.
    static void noteFinished(WebKitDownload*, DownloadSpy* spy) { ++spy->ended_; }

    WebKitWebContext* context_;
    gulong handler_;
    std::vector<Watched> downloads_;
    std::size_t cancelled_ = 0;
    std::size_t ended_ = 0;
};

std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// A page that clicks a download link by script, as a hostile page would.
std::string clickingPage(const std::string& fileName, const std::string& href)
{
    return "<!DOCTYPE html><title>Download</title><body><script>"
           "const a = document.createElement('a'); a.download = '" + fileName +
           "'; a.href = '" + href + "'; document.body.appendChild(a); a.click();"
           "</script></body>";
}

constexpr const char* pageBytes = "bytes from the page\r\n";

// A page that starts a download every 100 ms and counts its tries in its
// title, under a link of the user's own that covers the whole page.
struct Flood {
    const char* kind;
    const char* startOne;  // script, with n the number of the try
};
const Flood floods[] = {
    {"an attachment in an iframe",
     "const f = document.createElement('iframe'); f.src = '/attachment?' + n;"
     "document.querySelectorAll('iframe').forEach(old => old.remove());"
     "document.body.appendChild(f);"},
    {"a download link to a file", "download('/bytes');"},
    {"a data: address", "download('data:application/octet-stream,flood%20' + n);"},
    {"a blob: address", "download(URL.createObjectURL(new Blob(['flood ' + n])));"},
};

std::string floodPage(const Flood& flood)
{
    return std::string("<!DOCTYPE html><title>Tried 0</title><body style='margin:0'>"
                       "<a href='/clicked.bin' download='clicked.bin'"
                       " style='position:fixed; inset:0'>save</a><script>"
                       "function download(href) {"
                       "  const a = document.createElement('a'); a.download = 'flood.bin'; a.href = href;"
                       "  document.body.appendChild(a); a.click(); a.remove();"
                       "}"
                       "let n = 0;"
                       "setInterval(() => { ++n; ") +
           flood.startOne + " document.title = 'Tried ' + n; }, 100);</script></body>";
}

// A loaded register in the current directory, a page server and the fake
// dialog in the pane's hands.
struct DownloadWindow : ServedWindow {
    DownloadWindow()
    {
        for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"})
            std::ofstream(directory.path() / name, std::ios::binary) << "\"kept " << name << "\"\r\n";
        auto fake = std::make_unique<FakeSaveDialog>();
        dialog = fake.get();
        window.form->WebBrowser1().setSaveDialog(std::move(fake));
        window.form->setErrorDisplay([this](const wxString& message) { errors.push_back(message); });
        server.serve("/bytes", {pageBytes, "application/octet-stream", ""});
        server.serve("/clicked.bin", {pageBytes, "application/octet-stream", ""});
        server.serve("/attachment", {pageBytes, "application/octet-stream",
                                     "Content-Disposition: attachment; filename=\"flood.bin\"\r\n"});
    }

    void open(const std::string& address) { openAddress(form(), address); }

    // Serves a page that clicks a download link and opens it.
    void openClicking(const std::string& fileName)
    {
        const std::string path = "/click-" + std::to_string(++pages) + ".html";
        server.serve(path, {clickingPage(fileName, "/bytes")});
        open(server.url(path));
    }

    void openFlood(const Flood& flood)
    {
        const std::string path = "/flood-" + std::to_string(++pages) + ".html";
        server.serve(path, {floodPage(flood)});
        open(server.url(path));
    }

    // How often the flooding page has tried so far.
    int tries() const
    {
        const std::string title = form().WebBrowser1().view().GetCurrentTitle().utf8_string();
        return title.rfind("Tried ", 0) == 0 ? std::atoi(title.c_str() + 6) : 0;
    }

    // A real click of the mouse in the middle of the pane, through the X
    // server, so that the engine counts it as the user's.
    void clickPane() const
    {
        wxWebView& view = form().WebBrowser1().view();
        const wxPoint at = view.GetScreenPosition() + view.GetSize() / 2;
        const std::string click = "xdotool mousemove " + std::to_string(at.x) + " " +
                                  std::to_string(at.y) + " click 1";
        ASSERT_EQ(std::system(click.c_str()), 0) << click;
    }

    void expectRegisterKept() const
    {
        for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"})
            EXPECT_EQ(contentsOf(directory.path() / name), std::string("\"kept ") + name + "\"\r\n")
                << name;
    }

    FakeSaveDialog* dialog = nullptr;
    std::vector<wxString> errors;
    int pages = 0;
};

TEST(PaneDownloads, APageDownloadWaitsForTheSaveDialogAndACancelLeavesEveryFile)
{
    DownloadWindow w;
    DownloadSpy spy;
    const fs::path engineFolder = downloadFolder().utf8_string();
    const std::set<std::string> before = namesIn(engineFolder);

    // The register's own names, as a page would pick them to do harm.
    for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"}) {
        SCOPED_TRACE(name);
        const std::size_t asked = w.dialog->asked.size();
        w.openClicking(name);
        ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == asked + 1; }));
        EXPECT_EQ(w.dialog->asked.back().folder, downloadFolder());
        EXPECT_EQ(w.dialog->asked.back().fileName, name);
    }
    // Nothing can be written once the engine has ended every download.
    ASSERT_TRUE(waitUntil([&] { return spy.started() == 3 && spy.running() == 0; }))
        << "downloads " << spy.started() << ", running " << spy.running();
    EXPECT_EQ(spy.cancelled(), 3u);
    w.expectRegisterKept();
    EXPECT_EQ(namesIn(engineFolder), before) << "something was written to " << engineFolder;
    EXPECT_EQ(namesIn(w.directory.path()).size(), 3u);
    EXPECT_TRUE(w.errors.empty()) << "a cancel is no failure";
}

TEST(PaneDownloads, TheChosenPathGetsThePageBytesAndOnlyAConfirmedFileIsReplaced)
{
    DownloadWindow w;
    const fs::path fresh = w.directory.path() / "chosen.bin";
    w.dialog->answer = wxString::FromUTF8(fresh.string());
    w.openClicking("wendle.data");
    EXPECT_TRUE(waitUntil([&] { return contentsOf(fresh) == pageBytes; }));
    w.expectRegisterKept();

    // The toolkit's dialog asked before letting the user pick an existing file.
    const fs::path existing = w.directory.path() / "wendle2.data";
    w.dialog->answer = wxString::FromUTF8(existing.string());
    w.openClicking("wendle.data");
    EXPECT_TRUE(waitUntil([&] { return contentsOf(existing) == pageBytes; }));
    EXPECT_EQ(contentsOf(w.directory.path() / "wendle.data"), "\"kept wendle.data\"\r\n");
    EXPECT_EQ(contentsOf(w.directory.path() / "wendle3.data"), "\"kept wendle3.data\"\r\n");
    EXPECT_TRUE(w.errors.empty());
}

TEST(PaneDownloads, AnAttachmentIsOfferedByTheNameTheServerGives)
{
    struct Case {
        const char* contentDisposition;
        const char* offered;
    };
    const Case cases[] = {
        {"attachment; filename=\"report.pdf\"", "report.pdf"},
        {"attachment; filename*=UTF-8''%E5%A0%B1%E5%91%8A.txt", "報告.txt"},
        // The engine's own clean-up of a name that tries to leave the folder.
        {"attachment; filename=\"..%2F..%2Fwendle.data\"", "%2F..%2Fwendle.data"},
    };
    DownloadWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentDisposition);
        const std::string path = "/attachment-" + std::to_string(++w.pages);
        w.server.serve(path, {pageBytes, "application/octet-stream",
                              std::string("Content-Disposition: ") + c.contentDisposition + "\r\n"});
        const std::size_t asked = w.dialog->asked.size();
        w.open(w.server.url(path));
        ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == asked + 1; }));
        EXPECT_EQ(w.dialog->asked.back().fileName, utf8(c.offered));
    }
    w.expectRegisterKept();
}

// The engine's network process dies on a server's file name with a slash in
// it; the download never starts, and the pane must carry on.
TEST(PaneDownloads, AnAttachmentNamedWithAPathWritesNothingAndThePaneGoesOn)
{
    DownloadWindow w;
    DownloadSpy spy;
    const fs::path engineFolder = downloadFolder().utf8_string();
    const std::set<std::string> before = namesIn(engineFolder);
    w.dialog->answer = wxString::FromUTF8((w.directory.path() / "wendle.data").string());
    w.server.serve("/attachment", {pageBytes, "application/octet-stream",
                                   "Content-Disposition: attachment; filename=\"../../wendle.data\"\r\n"});
    w.open(w.server.url("/attachment"));
    ASSERT_TRUE(waitUntil([&] { return w.server.requestsFor("/attachment") == 1; }));

    // A page shown after it means the engine is done with the attachment.
    w.server.serve("/after.html", {"<!DOCTYPE html><title>After</title>"});
    w.open(w.server.url("/after.html"));
    wxWebView& view = w.form().WebBrowser1().view();
    ASSERT_TRUE(waitUntil([&] { return view.GetCurrentTitle() == "After"; }));
    ASSERT_TRUE(waitUntil([&] { return spy.running() == 0; }));
    w.expectRegisterKept();
    EXPECT_EQ(namesIn(engineFolder), before);
}

TEST(PaneDownloads, ADownloadThatCannotBeWrittenIsReportedOnceByName)
{
    DownloadWindow w;
    DownloadSpy spy;
    const fs::path nowhere = w.directory.path() / "no such folder" / "file.bin";
    w.dialog->answer = wxString::FromUTF8(nowhere.string());
    w.openClicking("file.bin");
    // The download's end comes after its failure, and the pane goes on
    // showing pages.
    ASSERT_TRUE(waitUntil([&] { return spy.started() == 1 && spy.running() == 0; }));
    w.server.serve("/after.html", {"<!DOCTYPE html><title>After</title>"});
    w.open(w.server.url("/after.html"));
    wxWebView& view = w.form().WebBrowser1().view();
    EXPECT_TRUE(waitUntil([&] { return view.GetCurrentTitle() == "After"; }));

    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].Find(wxString::FromUTF8(nowhere.string())), wxNOT_FOUND) << w.errors[0];
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST(PaneDownloads, AFloodingPageShowsOneSaveDialogAndNoMoreOnceTheUserCancels)
{
    DownloadWindow w;
    DownloadSpy spy;
    // One page after another in the same pane: each Open lets its page ask again.
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.kind);
        const std::size_t asked = w.dialog->asked.size();
        // The page goes on trying while the dialog is open.
        int triesAtDialog = -1;
        w.dialog->holdOpenUntil = [&] {
            if (triesAtDialog < 0)
                triesAtDialog = w.tries();
            return w.tries() >= triesAtDialog + 5;
        };
        w.openFlood(flood);
        ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == asked + 1 && w.dialog->open == 0; }))
            << "shown " << w.dialog->asked.size() - asked << ", at most " << w.dialog->mostOpen << " at once";
        EXPECT_EQ(w.dialog->mostOpen, 1);
        EXPECT_EQ(w.dialog->asked.back().fileName, "flood.bin");

        // The page's further tries reach the engine and end there.
        const int triesAtCancel = w.tries();
        const std::size_t startedAtCancel = spy.started();
        ASSERT_TRUE(waitUntil([&] {
            return w.tries() >= triesAtCancel + 10 && spy.started() >= startedAtCancel + 5 &&
                   spy.running() == 0;
        })) << "tries " << w.tries() << ", downloads " << spy.started() << ", running " << spy.running();
        EXPECT_EQ(w.dialog->asked.size(), asked + 1);
        EXPECT_EQ(spy.cancelled(), spy.started());
    }
    w.expectRegisterKept();
    EXPECT_TRUE(w.errors.empty());
}

TEST(PaneDownloads, AClickInThePageStillAsksAfterTheUserCancelledItsFlood)
{
    DownloadWindow w;
    w.openFlood(floods[1]);
    ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == 1; }));
    const int triesAtCancel = w.tries();
    ASSERT_TRUE(waitUntil([&] { return w.tries() >= triesAtCancel + 3; }));

    w.clickPane();
    ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == 2; }));
    EXPECT_EQ(w.dialog->asked.back().fileName, "clicked.bin");
    // The click let its own download through, not the flood behind it.
    const int triesAtClick = w.tries();
    ASSERT_TRUE(waitUntil([&] { return w.tries() >= triesAtClick + 10; }));
    EXPECT_EQ(w.dialog->asked.size(), 2u);

    // Open of a download's own address asks, while the page is still there.
    w.server.serve("/direct", {pageBytes, "application/octet-stream",
                               "Content-Disposition: attachment; filename=\"direct.bin\"\r\n"});
    w.open(w.server.url("/direct"));
    ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == 3; }));
    EXPECT_EQ(w.dialog->asked.back().fileName, "direct.bin");
    // That Open brought no page, so the one left behind still may not flood.
    const int triesAtDirect = w.tries();
    ASSERT_TRUE(waitUntil([&] { return w.tries() >= triesAtDirect + 10; }));
    EXPECT_EQ(w.dialog->asked.size(), 3u);

    // The next page asks when its link is clicked.
    w.server.serve("/link.html", {"<!DOCTYPE html><title>Link</title><body style='margin:0'>"
                                  "<a href='/bytes' download='next.bin' style='position:fixed; inset:0'>"
                                  "save</a></body>"});
    w.open(w.server.url("/link.html"));
    wxWebView& view = w.form().WebBrowser1().view();
    ASSERT_TRUE(waitUntil([&] { return !view.IsBusy() && view.GetCurrentTitle() == "Link"; }));
    w.clickPane();
    ASSERT_TRUE(waitUntil([&] { return w.dialog->asked.size() == 4; }));
    EXPECT_EQ(w.dialog->asked.back().fileName, "next.bin");
}

}  // namespace
}  // namespace parlune::test
