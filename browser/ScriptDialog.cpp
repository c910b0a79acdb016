/*
 * Shows a page's question in a modeless dialog, so asking returns at once and the answer comes
 * later through a callback. One dialog is up at a time, kept in shown_. The buttons and the close
 * box all lead to one shared closure, which destroys the dialog and passes the answer on;
 * withdrawing takes the dialog down with no answer.
 */
#include "browser/ScriptDialog.h"

#include <memory>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browser/DialogText.h"

namespace parlune {

const char* const silenceLabel = "このページからのダイアログをこれ以上表示しない";

namespace {

// About as much as a dialog of a small screen's height holds.
constexpr std::size_t longestMessage = 800;  // characters
constexpr int mostLines = 25;
constexpr int messageWidth = 480;  // pixels before a line wraps

}  // namespace

wxString shownMessage(const wxString& message)
{
    wxString shown = message.Left(longestMessage);
    std::size_t at = 0;
    int lines = 0;
    while (lines < mostLines && (at = shown.find('\n', at)) != wxString::npos) {
        ++lines;
        ++at;
    }
    // Here at stands just past the 25th line break, and at - 1 drops that break too. A message of
    // 30 lines keeps 25; one that ends with its 25th break is not cut here.
    if (lines == mostLines && at < shown.length())
        shown.Truncate(at - 1);
    if (shown.length() < message.length())
        shown += wxString::FromUTF8("…");
    return shown;
}

ToolkitScriptDialog::~ToolkitScriptDialog()
{
    withdraw();
}

void ToolkitScriptDialog::ask(wxWindow* parent, const ScriptQuestion& question, Answered answered)
{
    // A question still open is dropped unanswered: its callback is not called.
    withdraw();
    auto* dialog = new wxDialog(parent, wxID_ANY, question.title);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* message = pageTextLabel(dialog, shownMessage(question.message), dialog->FromDIP(messageWidth));
    column->Add(message, wxSizerFlags().Border(wxALL, dialog->FromDIP(12)));
    wxTextCtrl* entry = nullptr;
    if (question.kind == ScriptQuestion::Kind::prompt) {
        entry = new wxTextCtrl(dialog, wxID_ANY, question.defaultText);
        column->Add(entry, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, dialog->FromDIP(12)));
    }
    wxCheckBox* silence = nullptr;
    if (question.offerSilence) {
        silence = new wxCheckBox(dialog, wxID_ANY, wxString::FromUTF8(silenceLabel));
        column->Add(silence, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, dialog->FromDIP(12)));
    }
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    buttons->AddButton(ok);
    if (question.kind != ScriptQuestion::Kind::alert)
        buttons->AddButton(new wxButton(dialog, wxID_CANCEL, wxString::FromUTF8("キャンセル")));
    buttons->Realize();
    column->Add(buttons, wxSizerFlags().Right().Border(wxALL, dialog->FromDIP(8)));
    dialog->SetSizerAndFit(column);
    ok->SetDefault();

    // Called at most once, whichever way the dialog is closed.
    auto finish = [this, dialog, entry, silence, answered = std::move(answered)](bool accepted) mutable {
        if (!answered)
            return;
        ScriptAnswer answer;
        answer.accepted = accepted;
        if (entry)
            answer.text = entry->GetValue();
        answer.silence = silence && silence->GetValue();
        // Cleared before the callback, which may ask again: withdraw would otherwise destroy this
        // dialog a second time.
        shown_ = nullptr;
        dialog->Destroy();
        // Emptied before the call, so a further event from the dialog finds nothing to call. It
        // comes last, with no member touched after it.
        std::exchange(answered, nullptr)(answer);
    };
    // The three handlers must see the same answered, so they share one closure rather than each
    // holding a copy.
    auto shared = std::make_shared<decltype(finish)>(std::move(finish));
    dialog->Bind(wxEVT_BUTTON, [shared](wxCommandEvent&) { (*shared)(true); }, wxID_OK);
    dialog->Bind(wxEVT_BUTTON, [shared](wxCommandEvent&) { (*shared)(false); }, wxID_CANCEL);
    dialog->Bind(wxEVT_CLOSE_WINDOW, [shared](wxCloseEvent&) { (*shared)(false); });
    shown_ = dialog;
    dialog->CentreOnParent();
    dialog->Show();
    if (entry)
        entry->SetFocus();
}

void ToolkitScriptDialog::withdraw()
{
    if (wxDialog* dialog = shown_.get()) {
        shown_ = nullptr;
        dialog->Destroy();
    }
}

}  // namespace parlune
