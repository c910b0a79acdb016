#include "register/ListBox.h"

#include <gtk/gtk.h>

#include "register/RowsView.h"

namespace parlune {

ListBox::ListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
{
    PreCreation(parent, position, size);
    CreateBase(parent, id, position, size, wxBORDER_NONE);

    // A list box scrolls up and down only, in the theme's frame.
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    rows_ = rowsViewNew();
    gtk_container_add(GTK_CONTAINER(scroller), rows_);
    gtk_widget_show(rows_);
    rowsViewSetItems(rows_, &items_);
    rowsViewOnUserSelection(rows_, [this](std::size_t index) { selectedByUser(index); });

    // The toolkit holds its widgets by a reference of its own and takes the
    // focus events from the part that takes the focus.
    m_widget = scroller;
    g_object_ref(m_widget);
    m_focusWidget = rows_;
    m_parent->DoAddChild(this);
    PostCreation();
    SetSize(wxRect(position, size));
}

std::optional<std::size_t> ListBox::selectedIndex() const
{
    return rowsViewSelected(rows_);
}

void ListBox::select(std::optional<std::size_t> index)
{
    rowsViewSelect(rows_, index);
}

void ListBox::append(std::string_view utf8)
{
    items_.append(utf8);
    rowsViewRowAppended(rows_);
}

void ListBox::removeAt(std::size_t index)
{
    items_.removeAt(index);
    rowsViewRowRemoved(rows_, index);
    // Whatever was selected, the rows under it moved: nothing stays chosen.
    rowsViewSelect(rows_, std::nullopt);
}

void ListBox::assign(ItemList items)
{
    items_ = std::move(items);
    rowsViewReset(rows_);
}

}  // namespace parlune
