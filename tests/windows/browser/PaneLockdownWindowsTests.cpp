#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/webview.h>
// After the toolkit's, which has the system's headers in its own order.
#include <windows.h>

#include "browser/BrowserPane.h"
#include "browser/EngineFeaturesWindows.h"
#include "tests/windows/WindowEvents.h"
#include "tests/windows/browser/PaneInShownFrame.h"

namespace parlune::test {
namespace {

constexpr const wchar_t* emulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

std::wstring programName()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring whole(path, length);
    return whole.substr(whole.find_last_of(L'\\') + 1);
}

// Leaves the key as Windows has it, where the toolkit would keep a mode it
// were asked for, and without a value an older build of the tests left in
// this Wine prefix.
void forgetKeptEngineMode()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, emulationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegDeleteValueW(key, programName().c_str());
        RegCloseKey(key);
    }
}

// The pane in a frame of its own, with what the engine asks to open as the
// pane's parent sees it, after the pane has had its say.
class LockedDownPane : public PaneInShownFrame {
protected:
    LockedDownPane()
        : PaneInShownFrame(forgetKeptEngineMode)
    {
        panel_->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& event) {
            asked_.push_back({event.GetURL(), event.IsAllowed()});
        });
    }

    struct Asked {
        wxString address;
        bool allowed;
    };

    // Whether the engine was let go to an address the pane was given, once
    // the pane shows its own page for the failure to show it (Wine's engine
    // here shows no page at all).
    bool opens(const wxString& address)
    {
        const std::size_t before = asked_.size();
        pane_->navigate(address);
        const bool settled = waitUntil([&] {
            for (std::size_t i = before; i < asked_.size(); ++i) {
                if (isOwnPage(asked_[i].address))
                    return pane_->view().GetCurrentURL() == asked_[i].address;
            }
            return false;
        });
        EXPECT_TRUE(settled) << "no page of the pane's own after " << address;
        return asked_.size() > before && !isOwnPage(asked_[before].address) &&
               asked_[before].allowed;
    }

    // What a page's link, script, form or redirect does: the engine asks
    // whether it may go.
    bool pageMayLeadTo(const wxString& address)
    {
        wxWebView& view = pane_->view();
        wxWebViewEvent event(wxEVT_WEBVIEW_NAVIGATING, view.GetId(), address, wxString());
        event.SetEventObject(&view);
        view.HandleWindowEvent(event);
        return event.IsAllowed();
    }

    std::vector<Asked> asked_;
};

TEST_F(LockedDownPane, TheEnginesProtectionsAreOnAndNothingIsWrittenInTheRegistry)
{
    ASSERT_NE(pane_->view().GetNativeBackend(), nullptr) << "the engine did not start";
    for (const INTERNETFEATURELIST feature : engineLockdown())
        EXPECT_EQ(CoInternetIsFeatureEnabled(feature, GET_FEATURE_FROM_PROCESS), S_OK) << "feature " << feature;

    opens(BrowserPane::startPage);
    const LSTATUS emulation =
        RegGetValueW(HKEY_CURRENT_USER, emulationKey, programName().c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr);
    EXPECT_EQ(emulation, ERROR_FILE_NOT_FOUND) << "a mode for the engine was kept for the program";
}

TEST_F(LockedDownPane, APageReachesNoFileNorShareWhatTheUserOpensGoesThrough)
{
    ASSERT_NE(pane_->view().GetNativeBackend(), nullptr) << "the engine did not start";
    const char* pageLeads[] = {"file:///C:/windows/win.ini", "C:\\windows\\win.ini", "\\\\server\\share",
                               "\\\\server\\share\\a.html", "file://server/share", "file:////server/share"};
    for (const char* opened : {BrowserPane::startPage, "http://127.0.0.1:9/", "C:\\parlune-none\\a.html",
                               "\\\\127.0.0.1\\parlune-none\\a.html", "file://127.0.0.1/parlune-none/b.html",
                               "http://127.0.0.1:9/again"}) {
        EXPECT_TRUE(opens(wxString::FromUTF8(opened))) << opened;
        for (const char* target : pageLeads)
            EXPECT_FALSE(pageMayLeadTo(target)) << "after " << opened << ": " << target;
        EXPECT_TRUE(pageMayLeadTo("http://127.0.0.1:9/next")) << "after " << opened;
    }
}

}  // namespace
}  // namespace parlune::test
