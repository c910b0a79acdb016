#include <filesystem>
#include <fstream>
#include <string>

#include <wx/webview.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

wxString shownText(wxWebView& view)
{
    wxString text;
    view.RunScript("document.body ? document.body.innerText : ''", &text);
    return text;
}

constexpr const char* japanese = "登録した住所と題名";

// Pages and files that name no encoding, one after another in one pane,
// as a user opens the register file, a note and pages; one that names its
// own encoding keeps it.
TEST(PaneCharset, TextThatNamesNoEncodingIsReadAsUtf8)
{
    TemporaryCurrentDirectory directory;
    std::ofstream(directory.path() / "wendle.data", std::ios::binary)
        << "\"" << japanese << "\"\r\n";
    std::ofstream(directory.path() / "note.txt", std::ios::binary) << japanese << "\n";
    std::ofstream(directory.path() / "bare.html", std::ios::binary)
        << "<html><body>" << japanese << "</body></html>";
    LoopbackServer server;
    server.serve("/bare.html", {std::string("<html><body>") + japanese + "</body></html>",
                                "text/html", ""});
    server.serve("/bare.txt", {japanese, "text/plain", ""});
    // 「日本」 in Shift_JIS, declared by the page itself.
    server.serve("/sjis.html", {"<meta charset=\"Shift_JIS\"><body>\x93\xfa\x96\x7b</body>",
                                "text/html", ""});

    MainWindow window;
    Form1& form = *window.form;
    wxWebView& view = form.WebBrowser1().view();
    const struct {
        std::string address;
        std::string text;
    } cases[] = {
        {(directory.path() / "wendle.data").string(), std::string("\"") + japanese + "\""},
        {(directory.path() / "note.txt").string(), japanese},
        {(directory.path() / "bare.html").string(), japanese},
        {server.url("/bare.html"), japanese},
        {server.url("/bare.txt"), japanese},
        {server.url("/sjis.html"), "日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        openAddress(form, c.address);
        EXPECT_TRUE(waitUntil([&] {
            return !view.IsBusy() && shownText(view).Trim() == wxString::FromUTF8(c.text);
        })) << "shown: " << shownText(view).utf8_string();
    }
}

}  // namespace
}  // namespace parlune::test
