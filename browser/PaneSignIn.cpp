/*
 * Answers the engine's requests for credentials. The signal handler turns a request into a
 * question for the dialog and keeps a reference to the request in asking_, which is non-null just
 * while a question is open. The question ends with the dialog's answer, the engine's cancel or
 * this object's destruction; each way goes through release, which clears asking_ and passes the
 * reference on.
 */
#include "browser/PaneSignIn.h"

#include <string_view>

#include <webkit2/webkit2.h>

namespace parlune {
namespace {

SignInQuestion questionOf(WebKitAuthenticationRequest* request)
{
    SignInQuestion question;
    question.site = wxString::Format("%s:%u", wxString::FromUTF8(webkit_authentication_request_get_host(request)),
                                     webkit_authentication_request_get_port(request));
    question.realm = wxString::FromUTF8(webkit_authentication_request_get_realm(request));
    question.proxy = webkit_authentication_request_is_for_proxy(request);
    question.retry = webkit_authentication_request_is_retry(request);
    if (WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request)) {
        const char* protocol = webkit_security_origin_get_protocol(origin);
        // A proxy counts as unencrypted whatever the origin's protocol is.
        question.unencrypted = question.proxy || (protocol && std::string_view(protocol) == "http");
        webkit_security_origin_unref(origin);
    }
    return question;
}

}  // namespace

PaneSignIn::PaneSignIn(WebKitWebView* view, wxWindow* pane)
    : view_(view)
    , pane_(pane)
    , handler_(g_signal_connect(view, "authenticate", G_CALLBACK(authenticate), this))
{
}

// The view must still be alive here, as no reference to it is held. The signal is disconnected
// first so that no new question starts, and a pending request goes on without credentials rather
// than being left waiting.
PaneSignIn::~PaneSignIn()
{
    g_signal_handler_disconnect(view_, handler_);
    if (asking_) {
        dialog_->withdraw();
        answer(std::nullopt);
    }
}

void PaneSignIn::setDialog(std::unique_ptr<SignInDialog> dialog)
{
    dialog_ = std::move(dialog);
}

int PaneSignIn::authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, PaneSignIn* self)
{
    switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
        // Null carries on without a credential, and TRUE keeps the engine's own handling out.
        webkit_authentication_request_authenticate(request, nullptr);
        return TRUE;
    default:
        break;
    }
    // One question at a time: a page's other requests go without.
    if (self->asking_) {
        webkit_authentication_request_authenticate(request, nullptr);
        return TRUE;
    }
    webkit_authentication_request_set_can_save_credentials(request, FALSE);
    // Set before the dialog is asked, since an answer counts only for the request held here; one
    // that comes after a cancel no longer matches and is dropped.
    self->asking_ = WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request));
    self->cancelledHandler_ = g_signal_connect(request, "cancelled", G_CALLBACK(cancelled), self);
    self->dialog_->ask(self->pane_, questionOf(request), [self, request](const std::optional<SignIn>& given) {
        if (self->asking_ == request)
            self->answer(given);
    });
    return TRUE;
}

void PaneSignIn::cancelled(WebKitAuthenticationRequest*, PaneSignIn* self)
{
    self->dialog_->withdraw();
    // No reply is sent, as the engine has already given the request up.
    g_object_unref(self->release());
}

void PaneSignIn::answer(const std::optional<SignIn>& given)
{
    // Released before replying, so asking_ is free if the reply brings a new request, such as a
    // retry after a wrong password.
    WebKitAuthenticationRequest* request = release();
    if (given) {
        WebKitCredential* credential =
            webkit_credential_new(given->user.utf8_str(), given->password.utf8_str(),
                                  WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        webkit_authentication_request_authenticate(request, credential);
        webkit_credential_free(credential);
    } else {
        // As in a browser, the site's own refusal page shows, rather than
        // the load stopping with the page before it left in the pane.
        webkit_authentication_request_authenticate(request, nullptr);
    }
    g_object_unref(request);
}

WebKitAuthenticationRequest* PaneSignIn::release()
{
    g_signal_handler_disconnect(asking_, cancelledHandler_);
    return std::exchange(asking_, nullptr);
}

}  // namespace parlune
