#pragma once

#include <memory>

#include "browser/SignInDialog.h"

class wxWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;

namespace parlune {

// A site or proxy that asks for a user name and password is asked in the
// pane's own dialog instead of the engine's, which speaks English and
// offers to keep the password. What the user gives is used for this run
// only. A question is taken down when the engine gives the request up (the
// pane leaves the page); a client certificate is never offered.
class PaneSignIn {
public:
    PaneSignIn(WebKitWebView* view, wxWindow* pane);
    ~PaneSignIn();
    PaneSignIn(const PaneSignIn&) = delete;
    PaneSignIn& operator=(const PaneSignIn&) = delete;

    void setDialog(std::unique_ptr<SignInDialog> dialog);

private:
    static int authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, PaneSignIn* self);
    static void cancelled(WebKitAuthenticationRequest* request, PaneSignIn* self);
    void answer(const std::optional<SignIn>& given);
    // No longer held for an answer; the caller drops the reference.
    WebKitAuthenticationRequest* release();

    WebKitWebView* view_;
    wxWindow* pane_;
    std::unique_ptr<SignInDialog> dialog_ = std::make_unique<ToolkitSignInDialog>();
    WebKitAuthenticationRequest* asking_ = nullptr;  // held until answered
    unsigned long handler_ = 0;
    unsigned long cancelledHandler_ = 0;
};

}  // namespace parlune
