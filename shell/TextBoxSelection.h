#pragma once

class wxTextCtrl;

namespace parlune {

// A text box that is left keeps its selection and goes on drawing it as
// selected, as if it still had the focus; this one lets its selection go
// with the focus. Coming back with Tab selects the whole text again.
void selectOnlyWithTheFocus(wxTextCtrl& box);

}  // namespace parlune
