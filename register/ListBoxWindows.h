#pragma once

#include <optional>
#include <string_view>

#include <wx/listctrl.h>

#include "datafiles/listfile/ItemList.h"

namespace parlune {

// A list box over an ItemList of our own: insertion order, one selection,
// and a wxEVT_LISTBOX event when the user selects an item. On Windows it is
// the system's list view in virtual mode, one column wide as the list and
// no header: Windows asks for the rows it draws and tells screen readers of
// them itself, so a list of a million items fills and scrolls at once.
class ListBox final : public wxListCtrl {
public:
    ListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    std::size_t count() const { return items_.size(); }
    std::string_view item(std::size_t index) const { return items_[index]; }
    const ItemList& items() const { return items_; }

    std::optional<std::size_t> selectedIndex() const;
    // Selects a row, or nothing, as the program does: no selection event.
    void select(std::optional<std::size_t> index);

    void append(std::string_view utf8);
    void removeAt(std::size_t index);
    void clear();
    // Takes a whole list at once, as Load hands it over.
    void assign(ItemList items);

private:
    wxString OnGetItemText(long item, long column) const override;
    void rowsChanged();
    void fitColumn();
    void selected(wxListEvent& event);

    ItemList items_;
    bool selecting_ = false;  // the program's own select(), which tells no one
};

}  // namespace parlune
