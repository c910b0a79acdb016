#include "register/ListBox.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <wx/event.h>

namespace parlune {

namespace {

// A row shows a few dozen characters, and laying out an item of megabytes
// (a data file may hold one) at every draw would hold the window for
// seconds; the item itself stays whole.
constexpr std::size_t shownBytes = 4096;

std::string_view shownPart(std::string_view text)
{
    if (text.size() <= shownBytes)
        return text;
    std::size_t end = shownBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a UTF-8 sequence
    return text.substr(0, end);
}

}  // namespace

class ListBox::Model final : public wxDataViewVirtualListModel {
public:
    explicit Model(const ItemList& items) : items_(items) {}

    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "string"; }

    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int) const override
    {
        const std::string_view text = shownPart(items_[row]);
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
    // One fixed width and one fixed row height, as a list box has: the view
    // then places any row without measuring the others, which for a list of
    // 100,000 items is the difference between at once and most of a minute.
    SetRowHeight(GetCharHeight() + FromDIP(4));
    AppendTextColumn(wxString(), 0, wxDATAVIEW_CELL_INERT, GetClientSize().x);
#ifdef __WXGTK__
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(GtkGetTreeView()), TRUE);
    // Rows one line apart, as in a list box, and a line tall enough for
    // Japanese, whose fallback font is taller than the Latin one: the view
    // takes every row's height from the first, which may hold no Japanese.
    // The cell's default padding would show a third fewer rows.
    GtkCellRenderer* cell = GetColumn(0)->GetRenderer()->GetGtkHandle();
    int xpad = 0;
    gtk_cell_renderer_get_padding(cell, &xpad, nullptr);
    gtk_cell_renderer_set_padding(cell, xpad, 0);
    gtk_cell_renderer_set_fixed_size(cell, -1, GetTextExtent(wxString::FromUTF8("Ag日本語")).y);
    // A list box scrolls up and down only; the column spans the view.
    if (GTK_IS_SCROLLED_WINDOW(GetHandle()))
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(GetHandle()), GTK_POLICY_NEVER,
                                       GTK_POLICY_AUTOMATIC);
    // A tree view taking the focus with no cursor puts it on the first row
    // and, in single selection, selects that row: no choice of the user's.
    // With a cursor already in place it selects nothing, so one is put
    // there, unselected, just before the focus arrives.
    GtkTreeView* tree = GTK_TREE_VIEW(GtkGetTreeView());
    gtk_tree_selection_set_select_function(
        gtk_tree_view_get_selection(tree),
        [](GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean, gpointer list) -> gboolean {
            return !static_cast<ListBox*>(list)->refuseSelection_;
        },
        this, nullptr);
    g_signal_connect(tree, "grab-focus", G_CALLBACK(+[](GtkWidget*, ListBox* list) {
        list->placeCursorUnselected();
    }), this);
    g_signal_connect(tree, "focus", G_CALLBACK(+[](GtkWidget*, GtkDirectionType, ListBox* list) {
        list->placeCursorUnselected();
        return FALSE;
    }), this);
#endif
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

void ListBox::placeCursorUnselected()
{
#ifdef __WXGTK__
    GtkTreeView* tree = GTK_TREE_VIEW(GtkGetTreeView());
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(tree, &cursor, nullptr);
    if (cursor != nullptr) {
        gtk_tree_path_free(cursor);
        return;
    }
    if (items_.size() == 0)
        return;
    // The first row in sight, so that the list does not scroll.
    GtkTreePath* first = nullptr;
    if (!gtk_tree_view_get_visible_range(tree, &first, nullptr))
        first = gtk_tree_path_new_first();
    refuseSelection_ = true;
    gtk_tree_view_set_cursor(tree, first, nullptr, FALSE);
    refuseSelection_ = false;
    gtk_tree_path_free(first);
#endif
}

void ListBox::onSelectionChanged(wxDataViewEvent&)
{
    // The view also reports a selection lost to a removal or a reset; only a
    // new selection is a list box's selection event.
    const std::optional<std::size_t> selected = selectedIndex();
    if (!selected)
        return;
    wxCommandEvent selection(wxEVT_LISTBOX, GetId());
    selection.SetEventObject(this);
    selection.SetInt(static_cast<int>(*selected));
    ProcessWindowEvent(selection);
}

}  // namespace parlune
