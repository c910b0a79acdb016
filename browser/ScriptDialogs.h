#pragma once

#include <memory>

#include <wx/string.h>

#include "browser/ScriptDialog.h"

class wxWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace parlune {

// The questions the pane's pages ask with alert, confirm and prompt, put to
// the user in the pane's own dialog instead of the engine's, which stays
// over the next page and speaks English.
//
// A page's question is taken down, answered as cancelled, when the pane
// leaves the page, and a page being left asks nothing more. From the third
// question since the last Open the dialog offers to hear no more from the
// page; once the user takes it, every
// question until the next Open is answered as cancelled at once (confirm
// false, prompt null). A page's wish to be asked before it is left is
// never put to the user: Open always goes through.
class ScriptDialogs {
public:
    // The questions asked since the last Open before the offer is made.
    static constexpr int askedBeforeSilenceOffered = 2;

    ScriptDialogs(WebKitWebView* view, wxWindow* pane);
    ~ScriptDialogs();
    ScriptDialogs(const ScriptDialogs&) = delete;
    ScriptDialogs& operator=(const ScriptDialogs&) = delete;

    // The user opens another address.
    void leavePage();

    void setDialog(std::unique_ptr<ScriptDialog> dialog);

private:
    static int scriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, ScriptDialogs* self);
    static void loadChanged(WebKitWebView* view, int event, ScriptDialogs* self);
    static void processEnded(WebKitWebView* view, int reason, ScriptDialogs* self);
    void settle(const ScriptAnswer& answer);
    void dropQuestion();

    WebKitWebView* view_;
    wxWindow* pane_;
    std::unique_ptr<ScriptDialog> dialog_ = std::make_unique<ToolkitScriptDialog>();
    WebKitScriptDialog* asking_ = nullptr;  // held until answered
    int askedSinceOpen_ = 0;
    bool silenced_ = false;
    bool leaving_ = false;  // from Open or a load's start until the next page arrives
    unsigned long handlers_[3] = {};
};

// "127.0.0.1 からのメッセージ" for a page at that host.
wxString scriptDialogTitle(const char* pageAddress);

}  // namespace parlune
