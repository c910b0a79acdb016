#include "shell/TextBoxSelection.h"

#include <wx/textctrl.h>

namespace parlune {

void selectOnlyWithTheFocus(wxTextCtrl& box)
{
    box.Bind(wxEVT_KILL_FOCUS, [&box](wxFocusEvent& event) {
        const long caret = box.GetInsertionPoint();
        box.SetSelection(caret, caret);
        event.Skip();
    });
}

}  // namespace parlune
