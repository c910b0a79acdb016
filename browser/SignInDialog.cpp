/*
 * Asks for a user name and password in a dialog that does not block the caller. ask builds the
 * window around the wording of signInText and shows it; the login button, the cancel button and
 * closing the window all lead to one finish step, which reads the boxes, destroys the window and
 * hands over the result. shown_ points at the window while a question is up, so that withdraw,
 * also run by a new ask and by the destructor, can remove it.
 */
#include "browser/SignInDialog.h"

#include <memory>
#include <utility>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browser/DialogText.h"

namespace parlune {
namespace {

constexpr std::size_t longestRealm = 200;  // characters
constexpr int textWidth = 420;            // pixels before a line wraps

wxString japanese(const char* text)
{
    return wxString::FromUTF8(text);
}

}  // namespace

wxString signInText(const SignInQuestion& question)
{
    wxString text = wxString::Format(
        japanese(question.proxy ? "プロキシ %s がユーザー名とパスワードを求めています。"
                                : "%s がユーザー名とパスワードを求めています。"),
        question.site);
    if (!question.realm.empty()) {
        // A realm of 200 characters is shown whole; one of 201 is cut to 200 and gains the
        // ellipsis. It is joined on after Format has run, so a percent sign in it is plain text.
        wxString realm = question.realm.Left(longestRealm);
        if (realm.length() < question.realm.length())
            realm += japanese("…");
        text += japanese("\nサイトからのメッセージ: 「") + realm + japanese("」");
    }
    if (question.unencrypted)
        text += japanese("\nこの接続は暗号化されていないため、パスワードが読み取られるおそれがあります。");
    if (question.retry)
        text += japanese("\nユーザー名またはパスワードが違います。");
    return text;
}

ToolkitSignInDialog::~ToolkitSignInDialog()
{
    withdraw();
}

void ToolkitSignInDialog::ask(wxWindow* parent, const SignInQuestion& question, Answered answered)
{
    withdraw();
    auto* dialog = new wxDialog(parent, wxID_ANY, japanese("認証が必要です"));
    const int gap = dialog->FromDIP(12);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = pageTextLabel(dialog, signInText(question), dialog->FromDIP(textWidth));
    column->Add(text, wxSizerFlags().Border(wxALL, gap));
    auto* boxes = new wxFlexGridSizer(2, wxSize(gap, gap / 2));
    boxes->AddGrowableCol(1);
    auto* user = new wxTextCtrl(dialog, wxID_ANY);
    auto* password = new wxTextCtrl(dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_PASSWORD);
    boxes->Add(new wxStaticText(dialog, wxID_ANY, japanese("ユーザー名")), wxSizerFlags().CenterVertical());
    boxes->Add(user, wxSizerFlags().Expand());
    boxes->Add(new wxStaticText(dialog, wxID_ANY, japanese("パスワード")), wxSizerFlags().CenterVertical());
    boxes->Add(password, wxSizerFlags().Expand());
    column->Add(boxes, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, gap));
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(dialog, wxID_OK, japanese("ログイン"));
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(dialog, wxID_CANCEL, japanese("キャンセル")));
    buttons->Realize();
    column->Add(buttons, wxSizerFlags().Right().Border(wxALL, dialog->FromDIP(8)));
    dialog->SetSizerAndFit(column);
    ok->SetDefault();

    // Called at most once, whichever way the dialog is closed.
    auto finish = [this, dialog, user, password, answered = std::move(answered)](bool accepted) mutable {
        if (!answered)
            return;
        // The boxes are read before the window that owns them is destroyed.
        std::optional<SignIn> given;
        if (accepted)
            given = SignIn{user->GetValue(), password->GetValue()};
        // Cleared before the callback, which may call ask again: its withdraw then finds no
        // window.
        shown_ = nullptr;
        dialog->Destroy();
        // answered is emptied before it runs, so a second event finds nothing to call.
        std::exchange(answered, nullptr)(given);
    };
    // The three handlers share one finish; with a copy each, every copy would hold its own
    // answered and could call it again.
    auto shared = std::make_shared<decltype(finish)>(std::move(finish));
    dialog->Bind(wxEVT_BUTTON, [shared](wxCommandEvent&) { (*shared)(true); }, wxID_OK);
    dialog->Bind(wxEVT_BUTTON, [shared](wxCommandEvent&) { (*shared)(false); }, wxID_CANCEL);
    dialog->Bind(wxEVT_CLOSE_WINDOW, [shared](wxCloseEvent&) { (*shared)(false); });
    shown_ = dialog;
    dialog->CentreOnParent();
    dialog->Show();
    user->SetFocus();
}

void ToolkitSignInDialog::withdraw()
{
    if (wxDialog* dialog = shown_.get()) {
        shown_ = nullptr;
        dialog->Destroy();
    }
}

}  // namespace parlune
