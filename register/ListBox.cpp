#include "register/ListBox.h"

#include <wx/event.h>

namespace parlune {

class ListBox::Model final : public wxDataViewVirtualListModel {
public:
    explicit Model(const ItemList& items) : items_(items) {}

    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "string"; }

    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int) const override
    {
        const std::string_view text = items_[row];
        value = wxString::FromUTF8(text.data(), text.size());
    }

    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    const ItemList& items_;
};

ListBox::ListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxDataViewCtrl(parent, id, position, size, wxDV_SINGLE | wxDV_NO_HEADER)
    , model_(new Model(items_))
{
    AssociateModel(model_.get());
    // A fixed height lets the view place any row without measuring the others.
    SetRowHeight(GetCharHeight() + FromDIP(4));
    AppendTextColumn(wxString(), 0, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &ListBox::onSelectionChanged, this);
}

std::optional<std::size_t> ListBox::selectedIndex() const
{
    const wxDataViewItem selected = GetSelection();
    if (!selected.IsOk())
        return std::nullopt;
    return model_->GetRow(selected);
}

void ListBox::append(std::string_view utf8)
{
    items_.append(utf8);
    model_->RowAppended();
}

void ListBox::removeAt(std::size_t index)
{
    // When the row under the view's cursor goes, the view selects the row
    // that moves up into its place: no choice of the user's, so no event.
    wxEventBlocker quiet(this, wxEVT_DATAVIEW_SELECTION_CHANGED);
    items_.removeAt(index);
    model_->RowDeleted(static_cast<unsigned int>(index));
    UnselectAll();
}

void ListBox::clear()
{
    assign(ItemList());
}

void ListBox::assign(ItemList items)
{
    items_ = std::move(items);
    model_->Reset(static_cast<unsigned int>(items_.size()));
}

void ListBox::onSelectionChanged(wxDataViewEvent&)
{
    // The view also reports a selection lost to a removal or a reset; only a
    // new selection is a list box's selection event.
    if (!selectedIndex())
        return;
    wxCommandEvent selection(wxEVT_LISTBOX, GetId());
    selection.SetEventObject(this);
    selection.SetInt(static_cast<int>(*selectedIndex()));
    ProcessWindowEvent(selection);
}

}  // namespace parlune
