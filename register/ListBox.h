#pragma once

#include <optional>
#include <string_view>

#include <wx/dataview.h>

#include "datafiles/format/ItemList.h"

namespace parlune {

// A list box over an ItemList of our own: insertion order, one selection,
// and a wxEVT_LISTBOX event when the user selects an item. The rows are
// drawn on demand through a virtual model, so a list of hundreds of
// thousands of items fills and scrolls at once.
class ListBox final : public wxDataViewCtrl {
public:
    ListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    std::size_t count() const { return items_.size(); }
    std::string_view item(std::size_t index) const { return items_[index]; }
    const ItemList& items() const { return items_; }

    std::optional<std::size_t> selectedIndex() const;

    void append(std::string_view utf8);
    void removeAt(std::size_t index);
    void clear();
    // Takes a whole list at once, as Load hands it over.
    void assign(ItemList items);

private:
    class Model;

    void onSelectionChanged(wxDataViewEvent& event);
    void placeCursorUnselected();

    bool refuseSelection_ = false;

    ItemList items_;
    wxObjectDataPtr<Model> model_;
};

}  // namespace parlune
