#include "register/ListBox.h"

namespace parlune {

ListBox::ListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxListCtrl(parent, id, position, size,
                 wxLC_VIRTUAL | wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL)
{
    AppendColumn(wxString());
    fitColumn();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        fitColumn();
    });
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        if (!selecting_ && event.GetIndex() >= 0)
            selectedByUser(static_cast<std::size_t>(event.GetIndex()));
    });
}

std::optional<std::size_t> ListBox::selectedIndex() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

void ListBox::select(std::optional<std::size_t> index)
{
    selecting_ = true;
    if (index && *index < count()) {
        const long row = static_cast<long>(*index);
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
    } else if (const auto shown = selectedIndex()) {
        SetItemState(static_cast<long>(*shown), 0, wxLIST_STATE_SELECTED);
    }
    selecting_ = false;
}

void ListBox::append(std::string_view utf8)
{
    items_.append(utf8);
    rowsChanged();
}

void ListBox::removeAt(std::size_t index)
{
    items_.removeAt(index);
    // Whatever was selected, the rows under it moved: nothing stays chosen.
    select(std::nullopt);
    rowsChanged();
}

void ListBox::assign(ItemList items)
{
    items_ = std::move(items);
    select(std::nullopt);
    rowsChanged();
}

wxString ListBox::OnGetItemText(long item, long) const
{
    if (item < 0 || static_cast<std::size_t>(item) >= count())
        return wxString();
    const std::string_view text = items_[static_cast<std::size_t>(item)];
    return wxString::FromUTF8(text.data(), text.size());
}

void ListBox::rowsChanged()
{
    SetItemCount(static_cast<long>(count()));
    Refresh();
    // A scroll bar that came or went changed the client area.
    fitColumn();
}

// The rows are as wide as the list's real client area, inside its border
// and beside its scroll bar, so that no row is clipped nor scrolls sideways.
void ListBox::fitColumn()
{
    const int width = GetClientSize().x;
    if (width > 0 && GetColumnWidth(0) != width)
        SetColumnWidth(0, width);
}

}  // namespace parlune
