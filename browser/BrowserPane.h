#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>
#include <wx/gdicmn.h>

#include "browser/DownloadGate.h"
#include "browser/LoadFailures.h"
#include "browser/MemoryWatch.h"
#include "browser/PanePrinting.h"
#include "browser/PaneSignIn.h"
#include "browser/SaveDialog.h"
#include "browser/ScriptDialogs.h"
#include "browser/WebProcessGuard.h"

class wxWebView;
class wxWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace parlune {

// The browser pane: starts loading an address and returns at once; where a
// page cannot be shown, the pane shows a page of the program's own saying why.
class BrowserPane {
public:
    // The start page travels inside the program, so it shows without a network.
    static constexpr const char* startPage = "parlune:start.html";
    // The engine takes longer addresses, but no server does; a longer one is
    // refused with a page saying so rather than opened cut.
    static constexpr std::size_t longestAddress = 65'535;  // characters

    BrowserPane(wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~BrowserPane();
    BrowserPane(const BrowserPane&) = delete;
    BrowserPane& operator=(const BrowserPane&) = delete;

    void navigate(const wxString& address);

    wxWebView& view() const { return *view_; }

    // Where a page's download may go is asked here; tests put a fake in its place.
    SaveDialog& saveDialog() const { return *saveDialog_; }
    void setSaveDialog(std::unique_ptr<SaveDialog> dialog) { saveDialog_ = std::move(dialog); }
    // Which of the page's downloads may ask at all.
    DownloadGate& downloadGate() { return downloadGate_; }

    ScriptDialogs& scriptDialogs() { return scriptDialogs_; }

    // Tells the user of a failure they must know about, such as a download
    // that could not be saved. The window holding the pane says how; until it
    // does, nothing is shown.
    void reportError(const wxString& message) const
    {
        if (reportError_)
            reportError_(message);
    }
    void setErrorReport(std::function<void(const wxString&)> report) { reportError_ = std::move(report); }
    PaneSignIn& signIn() { return signIn_; }

    // The pane a view of the engine belongs to, if it still does.
    static BrowserPane* of(WebKitWebView* engine);

private:
    WebKitWebView* engine() const;

    wxWebView* view_;  // owned by its parent window
    std::unique_ptr<SaveDialog> saveDialog_ = std::make_unique<ToolkitSaveDialog>();
    WebProcessGuard webProcessGuard_;
    ScriptDialogs scriptDialogs_;
    LoadFailures loadFailures_{engine()};
    MemoryWatch memoryWatch_{engine(), [this] { loadFailures_.endForMemory(); }};
    PanePrinting printing_;
    DownloadGate downloadGate_;
    PaneSignIn signIn_;
    unsigned int lastTabTime_ = 0;  // of the last Tab the engine was given
    std::function<void(const wxString&)> reportError_;
};

}  // namespace parlune
