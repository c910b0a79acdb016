#pragma once

#include <cstddef>
#include <optional>

#include <gtk/gtk.h>

namespace parlune {

// What a screen reader finds of a RowsView: a list, named by its label,
// whose children are the rows in sight, each a list item with its text, its
// place on the screen, its states (selected, focused) and its position in
// the whole list. The list offers the selection; moving the cursor or the
// selection sends the events a screen reader speaks them by. Nothing is made
// for rows out of sight, so a long list costs a reader no more than a short.
GType rowsAccessibleType();

// The view tells its accessible, once one has been made, of what changed.
void rowsAccessibleCursorMoved(AtkObject* list, std::optional<std::size_t> from,
                               std::optional<std::size_t> to);
void rowsAccessibleSelectionChanged(AtkObject* list, std::optional<std::size_t> from,
                                    std::optional<std::size_t> to);
// The rows in sight are other rows now: scrolled, or the items changed.
void rowsAccessibleRowsChanged(AtkObject* list, bool itemsChanged);

}  // namespace parlune
