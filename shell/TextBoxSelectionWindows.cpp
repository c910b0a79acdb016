#include "shell/TextBoxSelection.h"

namespace parlune {

// Windows' edit box hides its selection whenever it has not the focus.
void selectOnlyWithTheFocus(wxTextCtrl&) {}

}  // namespace parlune
