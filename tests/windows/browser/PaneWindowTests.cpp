#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "browser/BrowserPane.h"
#include "tests/windows/WindowEvents.h"
#include "tests/windows/browser/ActiveLoop.h"
#include "tests/windows/browser/PaneInShownFrame.h"

namespace parlune::test {
namespace {

// The pane where the window has it, with every address the engine is asked
// to load.
class PaneInFrame : public PaneInShownFrame {
protected:
    PaneInFrame()
    {
        pane_->view().Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& event) {
            asked_.push_back(event.GetURL());
            event.Skip();
        });
    }

    // What the engine is asked to load for an address, up to the first page
    // of the pane's own. Wine's engine here has no HTML engine behind it and
    // fails every page, so every address ends in one: the page it fails to
    // show, or the pane's refusal.
    std::vector<wxString> open(const wxString& address)
    {
        const std::size_t before = asked_.size();
        pane_->navigate(address);
        const bool settled = waitUntil([&] {
            for (std::size_t i = before; i < asked_.size(); ++i) {
                if (isOwnPage(asked_[i]))
                    return true;
            }
            return false;
        });
        EXPECT_TRUE(settled) << "no page of the pane's own after " << address;
        return {asked_.begin() + static_cast<std::ptrdiff_t>(before), asked_.end()};
    }

    std::vector<wxString> asked_;
};

TEST_F(PaneInFrame, OpensTheStartPageAndPathsAndRefusesScriptsAndOverlongAddresses)
{
    ASSERT_NE(pane_->view().GetNativeBackend(), nullptr) << "the engine did not start";

    std::vector<wxString> asked = open(BrowserPane::startPage);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], BrowserPane::startPage);
    EXPECT_TRUE(isOwnPage(asked[1])) << asked[1];

    for (const char* script : {"javascript:alert(1)", "  JavaScript:void(0)", "vbscript:MsgBox(1)",
                               "VB\tScript:x"}) {
        asked = open(script);
        ASSERT_EQ(asked.size(), 1u) << script << ": " << asked[0];
        EXPECT_TRUE(isOwnPage(asked[0])) << script << ": " << asked[0];
    }

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / L"Parlune \u30da\u30fc\u30b8.html";
    std::ofstream(file) << "<p>page</p>";
    const wxString path(file.wstring());
    asked = open(path);
    ASSERT_EQ(asked.size(), 2u) << path;
    EXPECT_EQ(asked[0], path);
    std::filesystem::remove(file);

    const wxString base = "http://127.0.0.1:9/";
    const wxString longest = base + wxString('a', BrowserPane::longestAddress - base.length());
    asked = open(longest + "a");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(isOwnPage(asked[0]));
    asked = open(longest);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], longest);

    // A page that cannot be shown, then one that can be named only as it is.
    for (const char* address : {"http://127.0.0.1:9/", "page.html"}) {
        asked = open(address);
        ASSERT_EQ(asked.size(), 2u) << address;
        EXPECT_TRUE(isOwnPage(asked[1])) << address << ": " << asked[1];
    }
}

// Whether a window or one inside it shows the words.
bool says(const wxWindow& window, const wxString& words)
{
    if (const auto* text = dynamic_cast<const wxStaticText*>(&window); text && text->GetLabel().Contains(words))
        return text->IsShown();
    for (const wxWindow* child : window.GetChildren()) {
        if (says(*child, words))
            return true;
    }
    return false;
}

// Run with Wine's web browser control turned off, as on a Windows that has
// none: the pane is an area of the window that says why it shows nothing.
TEST(PaneWithoutEngine, StaysAnAreaOfTheWindowThatSaysWhyAndOpensNothing)
{
    const ActiveLoop loop;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Parlune", wxDefaultPosition, wxSize(640, 480));
    {
        BrowserPane pane(new wxPanel(frame), wxPoint(16, 104), wxSize(401, 209));
        ASSERT_EQ(pane.view().GetNativeBackend(), nullptr) << "the engine started after all";
        frame->Show();
        for (const char* address : {BrowserPane::startPage, "javascript:alert(1)", "C:\\page.html",
                                    "http://127.0.0.1:9/"})
            pane.navigate(address);
        pane.reportError("no report installed");
        EXPECT_TRUE(says(pane.view(), wxString::FromUTF8("起動できなかった")));
        EXPECT_TRUE(pane.view().IsShown());
        EXPECT_EQ(pane.view().GetPosition(), wxPoint(16, 104));
        wxTheApp->Yield(true);
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}

}  // namespace
}  // namespace parlune::test
