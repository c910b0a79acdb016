#include "register/ListBox.h"

// What each system's list box does the same way, whichever control draws it.
namespace parlune {

void ListBox::clear()
{
    assign(ItemList());
}

// The user's choice reaches the window as a list box's would, so command code
// binds one event on both systems.
void ListBox::selectedByUser(std::size_t index)
{
    wxCommandEvent selection(wxEVT_LISTBOX, GetId());
    selection.SetEventObject(this);
    selection.SetInt(static_cast<int>(index));
    ProcessWindowEvent(selection);
}

}  // namespace parlune
