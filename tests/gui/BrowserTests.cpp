#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "browser/FileDialog.h"
#include "shell/DesktopLocale.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PaneActions.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// A window after Load in an empty directory, the current directory for
// the pages a test writes; Add and Browse are enabled there.
struct LoadedWindow {
    LoadedWindow()
    {
        press(window.form->Command4());
        wxWebView& pane = view();
        pane.Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent& e) { ++errors; e.Skip(); });
        for (const auto type : {wxEVT_WEBVIEW_NAVIGATING, wxEVT_WEBVIEW_NAVIGATED,
                                wxEVT_WEBVIEW_LOADED, wxEVT_WEBVIEW_ERROR})
            pane.Bind(type, [this](wxWebViewEvent& e) {
                lastEvent = std::chrono::steady_clock::now();
                e.Skip();
            });
    }
    Form1& form() const { return *window.form; }
    wxWebView& view() const { return window.form->WebBrowser1().view(); }

    // Waits for the engine to go quiet after an address, so that a late
    // error page cannot land on top of the next one. Not IsBusy(): after a
    // "javascript:" address it stays true until the next page loads.
    void settle()
    {
        waitUntil(
            [this] {
                return std::chrono::steady_clock::now() - lastEvent > std::chrono::milliseconds(300);
            },
            std::chrono::seconds(5));
    }

    TemporaryCurrentDirectory directory;
    MainWindow window;
    int errors = 0;
    std::chrono::steady_clock::time_point lastEvent = std::chrono::steady_clock::now();
};

// Registers the address and opens it as the user does: Add, select, Open.
void registerAndOpen(Form1& form, const wxString& address)
{
    form.Text1().ChangeValue(address);
    press(form.Command1());
    selectRow(form.List1(), form.List1().count() - 1);
    ASSERT_EQ(form.Text2().GetValue(), address);
    press(form.Command5());
}

fs::path writePage(const fs::path& directory, const std::string& name, const std::string& title)
{
    const fs::path path = directory / fs::u8path(name);
    std::ofstream(path) << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" << title
                        << "</title></head><body>" << title << "</body></html>";
    return path;
}

TEST(BrowserPane, ShowsTheStartPageFromInsideTheProgram)
{
    MainWindow window;
    const wxWebView& view = window.form->WebBrowser1().view();
    EXPECT_TRUE(waitUntil([&] { return showsTitle(view, "Parlune"); }))
        << "title: " << view.GetCurrentTitle() << " url: " << view.GetCurrentURL();
    EXPECT_EQ(view.GetCurrentURL(), BrowserPane::startPage);
}

TEST(BrowserOpen, LoadsALocalPageByPlainPathAndByFileUrl)
{
    LoadedWindow loaded;
    const fs::path first = writePage(loaded.directory.path(), "first.html", "First page");
    const fs::path second = writePage(loaded.directory.path(), "ページ 2#.html", "二番目");
    int pagesLoaded = 0;
    loaded.view().Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent& e) { ++pagesLoaded; e.Skip(); });

    registerAndOpen(loaded.form(), first.string());
    ASSERT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "First page"); }))
        << "url: " << loaded.view().GetCurrentURL();
    EXPECT_EQ(loaded.view().GetCurrentURL(), "file://" + first.string());
    EXPECT_EQ(loaded.form().Text2().GetValue(), first.string()) << "Open changed the holder";

    registerAndOpen(loaded.form(), "file://" + first.string());
    EXPECT_TRUE(waitUntil([&] { return pagesLoaded >= 2 && showsTitle(loaded.view(), "First page"); }));

    // A name with a space, a "#" and Japanese must reach the engine whole.
    registerAndOpen(loaded.form(), wxString::FromUTF8(second.string()));
    EXPECT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), utf8("二番目")); }))
        << "url: " << loaded.view().GetCurrentURL();
    EXPECT_EQ(loaded.errors, 0);
}

TEST(BrowserOpen, OpensTheHeldAddressAfterItsItemIsRemoved)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const fs::path page = writePage(loaded.directory.path(), "removed.html", "Removed");
    form.Text1().ChangeValue(page.string());
    press(form.Command1());
    selectRow(form.List1(), 0);

    press(form.Command8());
    ASSERT_EQ(form.List1().count(), 0u);
    press(form.Command5());
    EXPECT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "Removed"); }));
}

// A loopback port with nothing listening, found by binding one and letting
// it go.
int closedPort()
{
    int port = 0;
    const int s = loopbackSocket(0, port);
    if (s >= 0) ::close(s);
    return port;
}

TEST(BrowserOpen, UnreachableAddressesDoNotStopTheProgram)
{
    struct Case {
        std::string address;
        bool reportsError;
    };
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const fs::path good = writePage(loaded.directory.path(), "good.html", "Good");
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", true},
        {(loaded.directory.path() / "missing" / "none.html").string(), true},
        // The engine refuses port 9 outright, with no error page at all.
        {"http://127.0.0.1:9/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const int errorsBefore = loaded.errors;
        registerAndOpen(form, c.address);
        const int errorsAfter = errorsBefore + (c.reportsError ? 1 : 0);
        if (c.reportsError)
            EXPECT_TRUE(waitUntil([&] { return loaded.errors == errorsAfter; }));
        loaded.settle();

        registerAndOpen(form, good.string());
        EXPECT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "Good"); }));
        // Once the next page shows, a second error can no longer come.
        EXPECT_EQ(loaded.errors, errorsAfter);
    }
}

TEST(BrowserOpen, OddAddressesNeitherCrashNorHang)
{
    const std::vector<wxString> addresses = {
        "",
        "   ",
        "  /tmp  ",
        wxString('a', 100'000),
        "/" + wxString('a', 100'000) + ".html",
        "http://127.0.0.1/" + wxString('b', 100'000),
        "http://",
        "file://",
        "not an address at all",
        utf8("日本語のページ"),
        "parlune:no-such-page.html",
        "javascript:void(0)",
        "javascript:document.title='set by script'",
    };
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const fs::path good = writePage(loaded.directory.path(), "good.html", "Good");
    for (const wxString& address : addresses) {
        SCOPED_TRACE(address.Left(40).utf8_string());
        // In the list as Load would put it, then selected and opened.
        form.List1().append(address.utf8_string());
        selectRow(form.List1(), form.List1().count() - 1);
        press(form.Command5());
        pumpEvents(std::chrono::milliseconds(100));
        // The holder is a text box and keeps less than the longest of these;
        // the pane itself must take the whole text too.
        form.WebBrowser1().navigate(address);
        pumpEvents(std::chrono::milliseconds(100));
        loaded.settle();
        // The window still does what it is asked.
        registerAndOpen(form, good.string());
        EXPECT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "Good"); }))
            << "title: " << loaded.view().GetCurrentTitle();
    }
}

// A loopback port that takes connections, reads the request and never
// answers.
class SilentServer {
public:
    SilentServer() : socket_(loopbackSocket(8, port_))
    {
        if (socket_ >= 0)
            ::fcntl(socket_, F_SETFL, O_NONBLOCK);
    }
    ~SilentServer()
    {
        if (connection_ >= 0)
            ::close(connection_);
        if (socket_ >= 0)
            ::close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }

    // Whether a whole request has come; never blocks, so that it can be
    // asked while the event loop runs.
    bool requestArrived()
    {
        if (connection_ < 0)
            connection_ = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        char bytes[4096];
        ssize_t got = 0;
        while (connection_ >= 0 && (got = ::recv(connection_, bytes, sizeof bytes, 0)) > 0)
            request_.append(bytes, static_cast<std::size_t>(got));
        return request_.find("\r\n\r\n") != std::string::npos;
    }

private:
    int port_ = 0;  // set by making socket_, so declared before it
    int socket_;
    int connection_ = -1;
    std::string request_;
};

TEST(BrowserOpen, ReturnsAtOnceWhileAPageNeverArrives)
{
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const fs::path good = writePage(loaded.directory.path(), "good.html", "Good");

    // Reaching the next line at all shows that Open did not wait for the page.
    registerAndOpen(form, wxString::Format("http://127.0.0.1:%d/slow", server.port()));
    EXPECT_TRUE(waitUntil([&] { return loaded.view().IsBusy(); }));
    // The engine has asked and had no answer.
    ASSERT_TRUE(waitUntil([&] { return server.requestArrived(); }));
    EXPECT_TRUE(loaded.view().IsBusy());

    // Meanwhile the window goes on working, and the next Open wins.
    registerAndOpen(form, good.string());
    EXPECT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "Good"); }));
    EXPECT_EQ(form.List1().count(), 2u);
}

TEST(BrowseForFile, PutsTheChosenFullPathInTheAddressBox)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const wxString path = utf8("/home/user/ドキュメント/a b.html");
    loaded.window.dialog->chooseNext(path);

    press(form.Command7());
    EXPECT_EQ(loaded.window.dialog->shown, 1);
    EXPECT_EQ(form.Text1().GetValue(), path);
    EXPECT_EQ(form.List1().count(), 0u) << "Browse registers nothing by itself";
}

TEST(BrowseForFile, ACancelPutsTheDialogsFileNameInTheBoxAsWell)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    FakeFileDialog& dialog = *loaded.window.dialog;
    ASSERT_EQ(form.Text1().GetValue(), "http://");

    // Before any choice the dialog holds no name, so the box is emptied.
    dialog.cancelNext();
    press(form.Command7());
    EXPECT_EQ(form.Text1().GetValue(), "");

    dialog.chooseNext("/srv/first.html");
    press(form.Command7());
    form.Text1().ChangeValue("typed over");
    dialog.cancelNext();
    press(form.Command7());
    EXPECT_EQ(form.Text1().GetValue(), "/srv/first.html");
    EXPECT_EQ(dialog.shown, 3);
}

std::vector<std::string> filterNames(GtkFileChooser* chooser)
{
    std::vector<std::string> names;
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* f = filters; f != nullptr; f = f->next)
        names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    g_slist_free(filters);
    return names;
}

// The dialog Browse shows, read as GTK holds it without showing it: shown,
// it would wait for a user. Its title and filter are the program's own
// words, under any desktop language.
TEST(BrowseForFile, TheDialogIsTitledAndFilteredInJapanese)
{
    for (const char* lang : {"ja_JP.UTF-8", "C"}) {
        {
            LocaleEnvironment environment(nullptr, nullptr, lang);
            useDesktopLocale();
            MainWindow window;
            const std::unique_ptr<wxFileDialog> dialog = makeOpenFileDialog(window.form);
            GtkWidget* chooser = GTK_WIDGET(dialog->GetHandle());
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "ファイルを開く") << lang;
            EXPECT_EQ(filterNames(GTK_FILE_CHOOSER(chooser)),
                      std::vector<std::string>{"すべてのファイル (*)"}) << lang;
            EXPECT_EQ(dialog->GetPath(), "");
        }
        useDesktopLocale();
    }
}

TEST(BrowseForFile, ThenAddRegistersThePathTheDateAndTheTitle)
{
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const fs::path page = writePage(loaded.directory.path(), "chosen.html", "Chosen");
    loaded.window.dialog->chooseNext(page.string());
    form.Text3().ChangeValue(utf8("選んだページ"));

    press(form.Command7());
    press(form.Command1());
    ASSERT_EQ(form.List1().count(), 1u);
    EXPECT_EQ(form.List1().item(0), page.string());
    EXPECT_EQ(form.List2().item(0), "2001/07/12");
    EXPECT_EQ(form.List3().item(0), "選んだページ");

    // And what was chosen opens.
    selectRow(form.List1(), 0);
    press(form.Command5());
    EXPECT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "Chosen"); }));
}

}  // namespace
}  // namespace parlune::test

namespace parlune::test {
namespace {

bool gtkFocusIsIn(const Form1& form, const wxWindow& control)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(form.GetHandle()));
    auto* widget = GTK_WIDGET(control.GetHandle());
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

wxString activeElement(wxWebView& view)
{
    wxString id;
    view.RunScript("document.activeElement ? document.activeElement.id : ''", &id);
    return id;
}

// Tab walks the links of the page in the pane, as in any browser, and past
// the last one goes on to the next control, Load, without skipping it.
TEST(BrowserPane, TabWalksThePageLinksAndThenGoesOnToLoad)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    const fs::path page = loaded.directory.path() / "links.html";
    std::ofstream(page) << "<!DOCTYPE html><title>Links</title>"
                           "<a id=\"one\" href=\"#1\">1</a> <a id=\"two\" href=\"#2\">2</a>";
    registerAndOpen(form, page.string());
    ASSERT_TRUE(waitUntil([&] { return showsTitle(loaded.view(), "Links"); }));

    form.Raise();
    form.Command3().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return gtkFocusIsIn(form, form.Command3()); }));
    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_TAB);
    ASSERT_TRUE(waitUntil([&] { return gtkFocusIsIn(form, loaded.view()); }));

    for (const char* link : {"one", "two"}) {
        keyboard.Char(WXK_TAB);
        EXPECT_TRUE(waitUntil([&] { return activeElement(loaded.view()) == link; },
                              std::chrono::seconds(3)))
            << "the page's link " << link << " did not take the focus";
    }
    keyboard.Char(WXK_TAB);
    EXPECT_TRUE(waitUntil([&] { return gtkFocusIsIn(form, form.Command4()); },
                          std::chrono::seconds(3)));
    // A key that does nothing, behind the Tab: once Load has its release,
    // the Tab has been handled through and through.
    bool shiftReleased = false;
    auto noteShift = [&](wxKeyEvent& e) {
        shiftReleased = shiftReleased || e.GetKeyCode() == WXK_SHIFT;
        e.Skip();
    };
    form.Command4().Bind(wxEVT_KEY_UP, noteShift);
    keyboard.KeyDown(WXK_SHIFT);
    keyboard.KeyUp(WXK_SHIFT);
    const bool released = waitUntil([&] { return shiftReleased; }, std::chrono::seconds(3));
    form.Command4().Unbind(wxEVT_KEY_UP, noteShift);
    EXPECT_TRUE(released) << "Load did not get the next key";
    EXPECT_TRUE(gtkFocusIsIn(form, form.Command4())) << "the focus moved on past Load";
}

}  // namespace
}  // namespace parlune::test
