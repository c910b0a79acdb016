#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/webview.h>

#include "browser/PaneDownloads.h"
#include "browser/SaveDialog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// Answers the save dialog as the test says and remembers what it was asked.
class FakeSaveDialog final : public SaveDialog {
public:
    struct Question {
        wxString folder;
        wxString fileName;
    };
    std::optional<wxString> choose(wxWindow*, const wxString& folder, const wxString& fileName) override
    {
        asked.push_back({folder, fileName});
        return answer;
    }
    std::vector<Question> asked;
    std::optional<wxString> answer;  // nothing: the user cancels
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

// A loaded register in the current directory, a page server and the fake
// dialog in the pane's hands.
struct DownloadWindow {
    DownloadWindow()
    {
        for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"})
            std::ofstream(directory.path() / name, std::ios::binary) << "\"kept " << name << "\"\r\n";
        auto fake = std::make_unique<FakeSaveDialog>();
        dialog = fake.get();
        window.form->WebBrowser1().setSaveDialog(std::move(fake));
        window.form->setErrorDisplay([this](const wxString& message) { errors.push_back(message); });
        server.serve("/bytes", {pageBytes, "application/octet-stream", ""});
    }
    Form1& form() const { return *window.form; }

    void open(const std::string& address)
    {
        form().Text1().ChangeValue(address);
        if (!form().Command1().IsEnabled())
            press(form().Command4());
        press(form().Command1());
        selectRow(form().List1(), form().List1().count() - 1);
        press(form().Command5());
    }

    // Serves a page that clicks a download link and opens it.
    void openClicking(const std::string& fileName)
    {
        const std::string path = "/click-" + std::to_string(++pages) + ".html";
        server.serve(path, {clickingPage(fileName, "/bytes")});
        open(server.url(path));
    }

    void expectRegisterKept() const
    {
        for (const char* name : {"wendle.data", "wendle2.data", "wendle3.data"})
            EXPECT_EQ(contentsOf(directory.path() / name), std::string("\"kept ") + name + "\"\r\n")
                << name;
    }

    TemporaryCurrentDirectory directory;
    MainWindow window;
    LoopbackServer server;
    FakeSaveDialog* dialog = nullptr;
    std::vector<wxString> errors;
    int pages = 0;
};

TEST(PaneDownloads, APageDownloadWaitsForTheSaveDialogAndACancelLeavesEveryFile)
{
    DownloadWindow w;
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
    pumpEvents(std::chrono::milliseconds(500));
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

TEST(PaneDownloads, ASuggestedNameIsOfferedAsItsLastPartOnly)
{
    struct Case {
        const char* suggested;
        const char* offered;
    };
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../wendle.data", "wendle.data"},
        {"/etc/passwd", "passwd"},
        {"dir/", "dir"},
        {"報告.txt", "報告.txt"},
        {"..", ""},
        {".", ""},
        {"/", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offeredFileName(c.suggested), utf8(c.offered)) << (c.suggested ? c.suggested : "null");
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
    const fs::path engineFolder = downloadFolder().utf8_string();
    const std::set<std::string> before = namesIn(engineFolder);
    w.dialog->answer = wxString::FromUTF8((w.directory.path() / "wendle.data").string());
    w.server.serve("/attachment", {pageBytes, "application/octet-stream",
                                   "Content-Disposition: attachment; filename=\"../../wendle.data\"\r\n"});
    w.open(w.server.url("/attachment"));
    pumpEvents(std::chrono::milliseconds(1000));
    w.expectRegisterKept();
    EXPECT_EQ(namesIn(engineFolder), before);

    w.server.serve("/after.html", {"<!DOCTYPE html><title>After</title>"});
    w.open(w.server.url("/after.html"));
    wxWebView& view = w.form().WebBrowser1().view();
    EXPECT_TRUE(waitUntil([&] { return view.GetCurrentTitle() == "After"; }));
}

TEST(PaneDownloads, ADownloadThatCannotBeWrittenIsReportedOnceByName)
{
    DownloadWindow w;
    const fs::path nowhere = w.directory.path() / "no such folder" / "file.bin";
    w.dialog->answer = wxString::FromUTF8(nowhere.string());
    w.openClicking("file.bin");
    ASSERT_TRUE(waitUntil([&] { return !w.errors.empty(); }));
    pumpEvents(std::chrono::milliseconds(300));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].Find(wxString::FromUTF8(nowhere.string())), wxNOT_FOUND) << w.errors[0];
    EXPECT_FALSE(fs::exists(nowhere));

    // The pane goes on showing pages.
    w.server.serve("/after.html", {"<!DOCTYPE html><title>After</title>"});
    w.open(w.server.url("/after.html"));
    wxWebView& view = w.form().WebBrowser1().view();
    EXPECT_TRUE(waitUntil([&] { return view.GetCurrentTitle() == "After"; }));
}

}  // namespace
}  // namespace parlune::test
