/*
 * Answers the script dialogs of a WebKit view through the pane's ScriptDialog. scriptDialog takes
 * a reference to WebKit's dialog, hands the question on and returns, and the page's script stays
 * blocked until settle writes the answer and closes the dialog. asking_ marks the one question
 * that is open: the user's answer and dropQuestion both end in settle, which clears it. Leaving
 * the page, a new load, the end of the web process, a change of dialog and destruction go through
 * dropQuestion, so that the page is not left waiting.
 */
#include "browser/ScriptDialogs.h"

#include <webkit2/webkit2.h>
#include <wx/window.h>

namespace parlune {
namespace {

void answerCancelled(WebKitScriptDialog* dialog)
{
    // A prompt left without text answers null.
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
}

ScriptQuestion::Kind kindOf(WebKitScriptDialog* dialog)
{
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        return ScriptQuestion::Kind::confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        return ScriptQuestion::Kind::prompt;
    default:
        return ScriptQuestion::Kind::alert;
    }
}

}  // namespace

wxString scriptDialogTitle(const char* pageAddress)
{
    GUri* uri = pageAddress ? g_uri_parse(pageAddress, G_URI_FLAGS_NONE, nullptr) : nullptr;
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    const wxString title = host && *host
                               ? wxString::FromUTF8(host) + wxString::FromUTF8(" からのメッセージ")
                               : wxString::FromUTF8("このページからのメッセージ");
    if (uri)
        g_uri_unref(uri);
    return title;
}

ScriptDialogs::ScriptDialogs(WebKitWebView* view, wxWindow* pane)
    : view_(view)
    , pane_(pane)
    , handlers_{g_signal_connect(view, "script-dialog", G_CALLBACK(scriptDialog), this),
                g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this),
                g_signal_connect(view, "web-process-terminated", G_CALLBACK(processEnded), this)}
{
}

ScriptDialogs::~ScriptDialogs()
{
    for (const unsigned long handler : handlers_)
        g_signal_handler_disconnect(view_, handler);
    dropQuestion();
}

void ScriptDialogs::setDialog(std::unique_ptr<ScriptDialog> dialog)
{
    // The open question has to be withdrawn from the dialog that shows it, before that one is
    // replaced.
    dropQuestion();
    dialog_ = std::move(dialog);
}

void ScriptDialogs::leavePage()
{
    dropQuestion();
    // Only this method resets the count and the silence; loadChanged leaves both alone, so a page
    // cannot shake off the silence by loading itself anew.
    askedSinceOpen_ = 0;
    silenced_ = false;
    leaving_ = true;
}

int ScriptDialogs::scriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, ScriptDialogs* self)
{
    // Tested before silenced_ and leaving_, since answerCancelled gives this kind no answer.
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);  // leave
        return TRUE;
    }
    // A page that asks while it is being left, or while its last question is
    // still up, is not heard either.
    if (self->silenced_ || self->leaving_ || self->asking_) {
        answerCancelled(dialog);
        return TRUE;
    }
    self->asking_ = webkit_script_dialog_ref(dialog);
    ++self->askedSinceOpen_;
    ScriptQuestion question;
    question.kind = kindOf(dialog);
    question.title = scriptDialogTitle(webkit_web_view_get_uri(view));
    question.message = wxString::FromUTF8(webkit_script_dialog_get_message(dialog));
    if (question.kind == ScriptQuestion::Kind::prompt)
        question.defaultText = wxString::FromUTF8(webkit_script_dialog_prompt_get_default_text(dialog));
    // The count already includes this question: 1 and 2 are not above 2, the third is. Questions
    // turned away above are not counted.
    question.offerSilence = self->askedSinceOpen_ > askedBeforeSilenceOffered;
    self->dialog_->ask(self->pane_, question, [self, dialog](const ScriptAnswer& answer) {
        // An answer that comes after the question was settled another way finds asking_ null or
        // another dialog, and is dropped.
        if (self->asking_ == dialog)
            self->settle(answer);
    });
    return TRUE;
}

void ScriptDialogs::settle(const ScriptAnswer& answer)
{
    WebKitScriptDialog* dialog = std::exchange(asking_, nullptr);
    if (!answer.accepted)
        answerCancelled(dialog);
    else if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    else if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_PROMPT)
        webkit_script_dialog_prompt_set_text(dialog, answer.text.utf8_str());
    if (answer.silence)
        silenced_ = true;
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
}

void ScriptDialogs::dropQuestion()
{
    if (!asking_)
        return;
    dialog_->withdraw();
    settle({});
}

// Until the next page arrives the view already names its address, so a
// question the old page asked meanwhile would be titled with a host that
// is not its own.
void ScriptDialogs::loadChanged(WebKitWebView*, int event, ScriptDialogs* self)
{
    if (event == WEBKIT_LOAD_STARTED) {
        self->dropQuestion();
        self->leaving_ = true;
    }
    // A download or a failed address arrives with no new page.
    else if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) {
        self->leaving_ = false;
    }
}

void ScriptDialogs::processEnded(WebKitWebView*, int, ScriptDialogs* self)
{
    self->dropQuestion();
}

}  // namespace parlune
