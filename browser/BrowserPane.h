#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>
#include <wx/gdicmn.h>

#include "browser/SaveDialog.h"
#ifdef _WIN32
#include <string>

#include "browser/PaneSchemeWindows.h"

class wxWebViewEvent;
#else
#include "browser/DownloadGate.h"
#include "browser/LoadFailures.h"
#include "browser/MemoryWatch.h"
#include "browser/PanePrinting.h"
#include "browser/PaneSignIn.h"
#include "browser/ScriptDialogs.h"
#include "browser/WebProcessGuard.h"

typedef struct _WebKitWebView WebKitWebView;
#endif

class wxWebView;
class wxWindow;

namespace parlune {

// The browser pane: starts loading an address and returns at once; where a
// page cannot be shown, the pane shows a page of the program's own saying why.
class BrowserPane {
public:
    // The start page travels inside the program, so it shows without a network.
    static constexpr const char* startPage = "parlune:start.html";
    // A longer address is refused with a page saying so rather than opened cut.
#ifdef _WIN32
    // Internet Explorer opens nothing longer.
    static constexpr std::size_t longestAddress = 2'083;  // characters
#else
    // The engine takes longer addresses, but no server does.
    static constexpr std::size_t longestAddress = 65'535;  // characters
#endif

    BrowserPane(wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~BrowserPane();
    BrowserPane(const BrowserPane&) = delete;
    BrowserPane& operator=(const BrowserPane&) = delete;

    void navigate(const wxString& address);

    wxWebView& view() const { return *view_; }

    // Where a page's download may go is asked here; tests put a fake in its place.
    SaveDialog& saveDialog() const { return *saveDialog_; }
    void setSaveDialog(std::unique_ptr<SaveDialog> dialog) { saveDialog_ = std::move(dialog); }
#ifndef _WIN32
    // Which of the page's downloads may ask at all.
    DownloadGate& downloadGate() { return downloadGate_; }

    ScriptDialogs& scriptDialogs() { return scriptDialogs_; }
#endif

    // Tells the user of a failure they must know about, such as a download
    // that could not be saved. The window holding the pane says how; until it
    // does, nothing is shown.
    void reportError(const wxString& message) const
    {
        if (reportError_)
            reportError_(message);
    }
    void setErrorReport(std::function<void(const wxString&)> report) { reportError_ = std::move(report); }
#ifndef _WIN32
    PaneSignIn& signIn() { return signIn_; }

    // The pane a view of the engine belongs to, if it still does.
    static BrowserPane* of(WebKitWebView* engine);
#endif

private:
#ifndef _WIN32
    WebKitWebView* engine() const;
#endif

    wxWebView* view_;  // owned by its parent window
    std::unique_ptr<SaveDialog> saveDialog_ = std::make_unique<ToolkitSaveDialog>();
#ifdef _WIN32
    bool hasEngine() const;
    void show(const std::string& page);
    void onNavigating(wxWebViewEvent& event);
    void onNavigated(wxWebViewEvent& event);
    void onError(wxWebViewEvent& event);

    std::shared_ptr<PaneScheme> scheme_ = std::make_shared<PaneScheme>();
    wxString opening_;  // the address the engine was given, until it answers
    wxString given_;  // the address given, until the engine asks to open it
#else
    WebProcessGuard webProcessGuard_;
    ScriptDialogs scriptDialogs_;
    LoadFailures loadFailures_{engine()};
    MemoryWatch memoryWatch_{engine(), [this] { loadFailures_.endForMemory(); }};
    PanePrinting printing_;
    DownloadGate downloadGate_;
    PaneSignIn signIn_;
    unsigned int lastTabTime_ = 0;  // of the last Tab the engine was given
#endif
    std::function<void(const wxString&)> reportError_;
};

}  // namespace parlune
