#include "shell/AccessibleNames.h"

#include <utility>

#include <wx/access.h>

#include "shell/Form1.h"

namespace parlune {
namespace {

// What a screen reader speaks for a control: its name and description, and
// for all else it asks, what the system's own object for the control says.
// Without it the toolkit names each control by its internal window name
// ("text", "listCtrl").
class SpokenAs final : public wxAccessible {
public:
    SpokenAs(wxWindow& control, wxString name, wxString description)
        : wxAccessible(&control), name_(std::move(name)), description_(std::move(description))
    {
    }

    wxAccStatus GetName(int childId, wxString* name) override { return give(childId, name_, name); }

    wxAccStatus GetDescription(int childId, wxString* description) override
    {
        return give(childId, description_, description);
    }

private:
    static wxAccStatus give(int childId, const wxString& text, wxString* answer)
    {
        if (childId != wxACC_SELF || text.empty())
            return wxACC_NOT_IMPLEMENTED;
        *answer = text;
        return wxACC_OK;
    }

    wxString name_;
    wxString description_;
};

// The control owns the object and deletes it with itself.
void speak(wxWindow& control, const wxString& name, const char* description = "")
{
    control.SetAccessible(new SpokenAs(control, name, wxString::FromUTF8(description)));
}

}  // namespace

void nameControlsForScreenReaders(Form1& form)
{
    speak(form.Text1(), form.Label1(0).GetLabel());
    speak(form.Text3(), form.Label2(0).GetLabel());
    speak(form.List1(), form.Label1(1).GetLabel());
    speak(form.List2(), form.Label3().GetLabel());
    speak(form.List3(), form.Label2(1).GetLabel());
    // The picker has no label of its own; what it holds is the date the
    // date list is headed with.
    speak(form.DTPicker1(), form.Label3().GetLabel());
    // Three buttons of one caption: each one's description names its list.
    speak(form.Command10(), form.Command10().GetLabel(), "登録日の選択行を削除");
    speak(form.Command9(), form.Command9().GetLabel(), "タイトルの選択行を削除");
    speak(form.Command8(), form.Command8().GetLabel(), "登録ＵＲＬの選択行を削除");
}

}  // namespace parlune
