#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include <gtk/gtk.h>

namespace parlune {

class ItemList;

// A list of one-line rows drawn by the program, in the theme's colours for
// a list view: only the rows in sight are laid out, each read from the item
// list as it is drawn, so a list of a million items costs no more than one
// of ten. One row may be selected; the row with the focus mark (the cursor)
// moves with the keys and the mouse, and focus entering the list puts it in
// sight without selecting anything. It scrolls in a GtkScrolledWindow, as a
// GtkScrollable, and speaks to screen readers through an accessible of its
// own (RowsAccessible.h).
GtkWidget* rowsViewNew();
bool isRowsView(GtkWidget* widget);

// The items shown; the list is read, never copied, and must outlive the
// view or be replaced first. Call rowsChanged after changing it.
void rowsViewSetItems(GtkWidget* view, const ItemList* items);

// The items changed: all of them, or one removed at a place. A selection
// and cursor on a removed row go; below it they move up with their rows.
void rowsViewReset(GtkWidget* view);
void rowsViewRowRemoved(GtkWidget* view, std::size_t row);
void rowsViewRowAppended(GtkWidget* view);

std::optional<std::size_t> rowsViewSelected(GtkWidget* view);
// Selects a row (or nothing) and puts the cursor on it, in sight.
void rowsViewSelect(GtkWidget* view, std::optional<std::size_t> row);
std::optional<std::size_t> rowsViewCursor(GtkWidget* view);

// Called when the user selects a row by a click or a key.
void rowsViewOnUserSelection(GtkWidget* view, std::function<void(std::size_t)> selected);

int rowsViewRowHeight(GtkWidget* view);
// A row's place in the view's window, after scrolling it into sight; and
// the top of a row, scrolled as it is.
GdkRectangle rowsViewRowArea(GtkWidget* view, std::size_t row);
int rowsViewRowY(GtkWidget* view, std::size_t row);
// The rows in sight: the first and how many.
std::size_t rowsViewFirstShown(GtkWidget* view);
std::size_t rowsViewShownCount(GtkWidget* view);
// What a row shows of its item, and the width it takes, as drawn.
std::string_view rowsViewShownText(GtkWidget* view, std::size_t row);
int rowsViewTextWidth(GtkWidget* view, std::size_t row);

// What the accessible reads, and how it makes itself known to the view.
std::size_t rowsViewCount(GtkWidget* view);
std::string_view rowsViewText(GtkWidget* view, std::size_t row);
void rowsViewTieAccessible(GtkWidget* view, AtkObject* accessible);

}  // namespace parlune
