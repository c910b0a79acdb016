#pragma once

#include <optional>
#include <string_view>

#include <wx/window.h>
#ifdef __WXMSW__
#include <wx/listctrl.h>
#endif

#include "datafiles/listfile/ItemList.h"

typedef struct _GtkWidget GtkWidget;

namespace parlune {

#ifdef __WXMSW__
// The system's list view in virtual mode, one column as wide as the list and
// no header: Windows asks for the rows it draws and tells screen readers of
// them itself.
using ListBoxBase = wxListCtrl;
#else
// Rows drawn by the program (RowsView.h).
using ListBoxBase = wxWindow;
#endif

// A list box over an ItemList of our own: insertion order, one selection,
// and a wxEVT_LISTBOX event when the user selects an item. Its rows are
// read from the list as they are drawn, so a list of a million items fills
// and scrolls at once, with a screen reader listening or not.
class ListBox final : public ListBoxBase {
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

#ifndef __WXMSW__
    // The drawn rows: the part that takes the focus and that screen readers
    // read, inside the scroller that is the list's own window.
    GtkWidget* rowsWidget() const { return rows_; }
#endif

private:
    void selectedByUser(std::size_t index);

    ItemList items_;
#ifdef __WXMSW__
    wxString OnGetItemText(long item, long column) const override;
    void rowsChanged();
    void fitColumn();
    bool selecting_ = false;  // the program's own select(), which tells no one
#else
    GtkWidget* rows_ = nullptr;  // owned by the scroller
#endif
};

}  // namespace parlune
