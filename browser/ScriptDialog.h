#pragma once

#include <functional>

#include <wx/string.h>
#include <wx/weakref.h>

class wxDialog;
class wxWindow;

namespace parlune {

// What a page asks with alert, confirm or prompt, as the pane puts it to
// the user.
struct ScriptQuestion {
    enum class Kind { alert, confirm, prompt };
    Kind kind = Kind::alert;
    wxString title;        // names the page's host, so the user sees who asks
    wxString message;      // the page's own text, shown as plain text
    wxString defaultText;  // of a prompt
    bool offerSilence = false;  // offer to hear no more from this page
};

struct ScriptAnswer {
    bool accepted = false;  // OK rather than キャンセル or closing the dialog
    wxString text;          // typed into a prompt
    bool silence = false;   // the user asked to hear no more from the page
};

// The dialog a page's question is asked in. It holds up only the page: the
// window stays usable, so that Open can always leave a page that asks
// without end. Tests put a fake in its place.
class ScriptDialog {
public:
    using Answered = std::function<void(const ScriptAnswer&)>;
    virtual ~ScriptDialog() = default;
    // Shows the question and returns at once; answered is called once, from
    // the event loop, when the user closes the dialog.
    virtual void ask(wxWindow* parent, const ScriptQuestion& question, Answered answered) = 0;
    // Takes the question down unanswered, if one is up; answered is not called.
    virtual void withdraw() = 0;
};

// The label offered from the third question of a page on.
extern const char* const silenceLabel;

// A dialog of the toolkit's, with its buttons in Japanese.
class ToolkitScriptDialog final : public ScriptDialog {
public:
    ~ToolkitScriptDialog() override;
    void ask(wxWindow* parent, const ScriptQuestion& question, Answered answered) override;
    void withdraw() override;

private:
    wxWeakRef<wxDialog> shown_;
};

// A page's message as the dialog shows it: a message of many lines or
// characters is cut, so that no page can make a dialog larger than the screen.
wxString shownMessage(const wxString& message);

}  // namespace parlune
