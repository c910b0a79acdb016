/*
 * Lets assistive tools read a RowsView through ATK, with one object for the list and short-lived
 * objects for single rows. Requests arrive through the function tables filled by the class and
 * interface init functions, and are answered from the view's state at that moment. Changes go the
 * other way: the view calls the rowsAccessible functions at the end, which send ATK events. Both
 * directions share the map of row objects, which is keyed by the row's place in the whole list,
 * while child numbers given to ATK count from the first row in sight.
 */
#include "register/RowsAccessible.h"

#include <map>
#include <string>

#include <gtk/gtk-a11y.h>

#include "register/RowsView.h"

namespace parlune {
namespace {

// One row in sight, as a reader finds it. It knows its list and its row;
// its text and states are read from the view each time they are asked for.
struct RowAccessible {
    // GObject expects the parent part at the start of the instance, so this member must stay
    // first.
    AtkObject parent;
    AtkObject* list;  // not held: the list drops its rows before it goes
    std::size_t row;
    // Set by dropRow, after which a reader that still holds the object gets no view through it.
    bool defunct;
    // Backs the pointer rowName hands out, which the caller does not free; it holds until the name
    // is next asked for.
    std::string name;
};

struct RowAccessibleClass {
    AtkObjectClass parent;
};

struct RowsAccessiblePrivate {
    // Each entry owns one reference, given back by dropRow.
    std::map<std::size_t, AtkObject*> rows;  // made for rows in sight, held here
};

struct RowsAccessibleObject {
    GtkWidgetAccessible parent;
    RowsAccessiblePrivate* own;
};

struct RowsAccessibleObjectClass {
    GtkWidgetAccessibleClass parent;
};

// The toolkit's key for the part of a widget that holds its focus, which
// it tells readers has the focus in the widget's place.
constexpr const char* focusObjectKey = "gail-focus-object";

GType rowAccessibleType();
#define ROW_ACCESSIBLE(o) (G_TYPE_CHECK_INSTANCE_CAST((o), rowAccessibleType(), RowAccessible))
#define ROWS_ACCESSIBLE(o) \
    (G_TYPE_CHECK_INSTANCE_CAST((o), rowsAccessibleType(), RowsAccessibleObject))

// Gives null once the widget has gone while a reader still holds the accessible, so callers test
// the result.
GtkWidget* viewOf(AtkObject* list)
{
    return gtk_accessible_get_widget(GTK_ACCESSIBLE(list));
}

// --- a row ---

void rowComponentInit(AtkComponentIface* iface);

G_DEFINE_TYPE_WITH_CODE(RowAccessible, row_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, rowComponentInit))

GType rowAccessibleType()
{
    return row_accessible_get_type();
}

void row_accessible_init(RowAccessible* self)
{
    // GObject hands over zeroed memory and runs no C++ constructor, so the string is built in
    // place here and destroyed by hand in rowFinalize.
    new (&self->name) std::string;
    self->list = nullptr;
    self->row = 0;
    self->defunct = false;
}

void rowFinalize(GObject* object)
{
    ROW_ACCESSIBLE(object)->name.~basic_string();
    G_OBJECT_CLASS(row_accessible_parent_class)->finalize(object);
}

// The gate between a row and the view: a dropped row, a row not yet given a list and a list whose
// widget has gone all yield null.
GtkWidget* rowView(RowAccessible* row)
{
    return row->defunct || !row->list ? nullptr : viewOf(row->list);
}

const gchar* rowName(AtkObject* object)
{
    RowAccessible* row = ROW_ACCESSIBLE(object);
    GtkWidget* view = rowView(row);
    // rowsViewText makes no range check, so the row is tested against the count first.
    if (!view || row->row >= rowsViewCount(view))
        return "";
    const std::string_view text = rowsViewText(view, row->row);
    // A reader needs the start of a row, not megabytes of it.
    row->name.assign(text.substr(0, 1024));
    return row->name.c_str();
}

AtkObject* rowParent(AtkObject* object)
{
    return ROW_ACCESSIBLE(object)->list;
}

// Turns the row number into a child number by taking off the first row in sight: with rows 10 to
// 19 shown, row 12 is child 2 and row 25 gives -1.
gint rowIndexInParent(AtkObject* object)
{
    RowAccessible* row = ROW_ACCESSIBLE(object);
    GtkWidget* view = rowView(row);
    if (!view)
        return -1;
    const std::size_t first = rowsViewFirstShown(view);
    if (row->row < first || row->row >= first + rowsViewShownCount(view))
        return -1;
    return static_cast<gint>(row->row - first);
}

AtkStateSet* rowStates(AtkObject* object)
{
    AtkStateSet* states = ATK_OBJECT_CLASS(row_accessible_parent_class)->ref_state_set(object);
    RowAccessible* row = ROW_ACCESSIBLE(object);
    GtkWidget* view = rowView(row);
    if (!view) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    for (AtkStateType state : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_SELECTABLE,
                               ATK_STATE_FOCUSABLE, ATK_STATE_VISIBLE, ATK_STATE_SINGLE_LINE})
        atk_state_set_add_state(states, state);
    if (rowIndexInParent(object) >= 0 && gtk_widget_get_mapped(view))
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    // An empty optional equals no row number, so without a selection no row gets this state.
    if (rowsViewSelected(view) == row->row)
        atk_state_set_add_state(states, ATK_STATE_SELECTED);
    // ACTIVE follows the cursor even when the focus is elsewhere; FOCUSED is added only while the
    // view has it.
    if (rowsViewCursor(view) == row->row) {
        atk_state_set_add_state(states, ATK_STATE_ACTIVE);
        if (gtk_widget_has_focus(view))
            atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    return states;
}

// Puts one name and value at the head of the set. Both strings are copies because whoever frees
// the set frees them too.
AtkAttributeSet* withAttribute(AtkAttributeSet* set, const char* name, std::size_t value)
{
    auto* attribute = g_new(AtkAttribute, 1);
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(std::to_string(value).c_str());
    return g_slist_prepend(set, attribute);
}

// Where the row stands in the whole list, not only among the rows in sight.
AtkAttributeSet* rowAttributes(AtkObject* object)
{
    RowAccessible* row = ROW_ACCESSIBLE(object);
    GtkWidget* view = rowView(row);
    if (!view)
        return nullptr;
    AtkAttributeSet* set = withAttribute(nullptr, "setsize", rowsViewCount(view));
    // Positions count from 1: row 0 of 50 reports posinset 1 and setsize 50.
    return withAttribute(set, "posinset", row->row + 1);
}

void rowExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates)
{
    *x = *y = *width = *height = 0;
    RowAccessible* row = ROW_ACCESSIBLE(component);
    GtkWidget* view = rowView(row);
    // Without a realized view there is no window to take an origin from, and a row out of sight
    // has no place on the screen; both leave the zeros set above.
    if (!view || !gtk_widget_get_realized(view) || rowIndexInParent(ATK_OBJECT(row)) < 0)
        return;
    const GdkRectangle area = {0, rowsViewRowY(view, row->row), gtk_widget_get_allocated_width(view),
                               rowsViewRowHeight(view)};
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(view), &originX, &originY);
    *x = originX + area.x;
    *y = originY + area.y;
    // Screen coordinates become relative to the top-level window by taking off its origin: a row
    // at screen y 240 in a window starting at 150 is at 90.
    if (coordinates == ATK_XY_WINDOW) {
        int topX = 0, topY = 0;
        gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(view)), &topX, &topY);
        *x -= topX;
        *y -= topY;
    }
    *width = area.width;
    *height = area.height;
}

void rowComponentInit(AtkComponentIface* iface)
{
    iface->get_extents = rowExtents;
}

void row_accessible_class_init(RowAccessibleClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = rowFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = rowName;
    atk->get_parent = rowParent;
    atk->get_index_in_parent = rowIndexInParent;
    atk->ref_state_set = rowStates;
    atk->get_attributes = rowAttributes;
}

// --- the list ---

void selectionInit(AtkSelectionIface* iface);

G_DEFINE_TYPE_WITH_CODE(RowsAccessibleObject, rows_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, selectionInit))

RowsAccessiblePrivate& ownOf(AtkObject* list)
{
    return *ROWS_ACCESSIBLE(list)->own;
}

void rows_accessible_init(RowsAccessibleObject* self)
{
    self->own = new RowsAccessiblePrivate;
}

// Takes a row out of use and gives back the map's reference; the caller deals with the map entry.
// A reader may keep the object alive, so it is marked defunct before the event goes out.
void dropRow(AtkObject* object)
{
    RowAccessible* row = ROW_ACCESSIBLE(object);
    row->defunct = true;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    row->list = nullptr;
    g_object_unref(object);
}

void rowsFinalize(GObject* object)
{
    RowsAccessiblePrivate* own = ROWS_ACCESSIBLE(object)->own;
    for (auto& [index, row] : own->rows)
        dropRow(row);
    delete own;
    G_OBJECT_CLASS(rows_accessible_parent_class)->finalize(object);
}

void focusOnCursorRow(AtkObject* list);

void rowsInitialize(AtkObject* list, gpointer widget)
{
    ATK_OBJECT_CLASS(rows_accessible_parent_class)->initialize(list, widget);
    list->role = ATK_ROLE_LIST;
    // From here on the view reports its changes to this object. The cursor may have been set
    // earlier, so the focus key is filled right after.
    rowsViewTieAccessible(GTK_WIDGET(widget), list);
    focusOnCursorRow(list);
}

// A row's object, made when first asked for; only rows in sight are kept.
AtkObject* rowObject(AtkObject* list, std::size_t index)
{
    auto& rows = ownOf(list).rows;
    if (auto found = rows.find(index); found != rows.end())
        return found->second;
    // The reference from g_object_new becomes the map's, so functions that hand the object to a
    // reader add another.
    auto* row = ROW_ACCESSIBLE(g_object_new(rowAccessibleType(), nullptr));
    AtkObject* object = ATK_OBJECT(row);
    row->list = list;
    row->row = index;
    object->role = ATK_ROLE_LIST_ITEM;
    atk_object_set_parent(object, list);
    rows.emplace(index, object);
    return object;
}

// While the list has the focus, readers are told its cursor row has it, as
// for the toolkit's own lists: the row a reader lands on when it arrives,
// and the one it leaves from when the focus goes.
void focusOnCursorRow(AtkObject* list)
{
    GtkWidget* view = viewOf(list);
    const std::optional<std::size_t> cursor = view ? rowsViewCursor(view) : std::nullopt;
    // The key stores a bare pointer without a reference, so it must be set again or cleared when
    // the row it names is dropped.
    g_object_set_data(G_OBJECT(list), focusObjectKey, cursor ? rowObject(list, *cursor) : nullptr);
}

gint rowsChildCount(AtkObject* list)
{
    GtkWidget* view = viewOf(list);
    return view ? static_cast<gint>(rowsViewShownCount(view)) : 0;
}

AtkObject* rowsChild(AtkObject* list, gint index)
{
    GtkWidget* view = viewOf(list);
    if (!view || index < 0 || static_cast<std::size_t>(index) >= rowsViewShownCount(view))
        return nullptr;
    // The caller of ref_child owns the reference it gets. With row 10 first in sight, child 2 is
    // row 12.
    return ATK_OBJECT(g_object_ref(rowObject(list, rowsViewFirstShown(view) + index)));
}

AtkStateSet* rowsStates(AtkObject* list)
{
    AtkStateSet* states = ATK_OBJECT_CLASS(rows_accessible_parent_class)->ref_state_set(list);
    // Says that the list answers for its children itself, so readers follow
    // active-descendant-changed instead of keeping track of each row object.
    atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
    return states;
}

void rows_accessible_class_init(RowsAccessibleObjectClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = rowsFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->initialize = rowsInitialize;
    atk->get_n_children = rowsChildCount;
    atk->ref_child = rowsChild;
    atk->ref_state_set = rowsStates;
}

// --- its selection ---

gboolean selectChild(AtkSelection* selection, gint index)
{
    GtkWidget* view = viewOf(ATK_OBJECT(selection));
    if (!view || index < 0 || static_cast<std::size_t>(index) >= rowsViewShownCount(view))
        return FALSE;
    // rowsViewSelect also moves the cursor and scrolls the row into sight if needed, so one
    // request can send cursor, scroll and selection events.
    rowsViewSelect(view, rowsViewFirstShown(view) + index);
    return TRUE;
}

gboolean clearSelection(AtkSelection* selection)
{
    if (GtkWidget* view = viewOf(ATK_OBJECT(selection)))
        rowsViewSelect(view, std::nullopt);
    return TRUE;
}

AtkObject* selectedChild(AtkSelection* selection, gint index)
{
    GtkWidget* view = viewOf(ATK_OBJECT(selection));
    const std::optional<std::size_t> selected = view ? rowsViewSelected(view) : std::nullopt;
    // At most one row is selected, so 0 is the only index that can name one. That row may be out
    // of sight, and rowObject then makes an object for it all the same.
    if (index != 0 || !selected)
        return nullptr;
    return ATK_OBJECT(g_object_ref(rowObject(ATK_OBJECT(selection), *selected)));
}

gint selectionCount(AtkSelection* selection)
{
    GtkWidget* view = viewOf(ATK_OBJECT(selection));
    return view && rowsViewSelected(view) ? 1 : 0;
}

gboolean childSelected(AtkSelection* selection, gint index)
{
    GtkWidget* view = viewOf(ATK_OBJECT(selection));
    return view && index >= 0 &&
           rowsViewSelected(view) == rowsViewFirstShown(view) + static_cast<std::size_t>(index);
}

void selectionInit(AtkSelectionIface* iface)
{
    iface->add_selection = selectChild;
    iface->clear_selection = clearSelection;
    iface->ref_selection = selectedChild;
    iface->get_selection_count = selectionCount;
    iface->is_child_selected = childSelected;
}

}  // namespace

GType rowsAccessibleType()
{
    return rows_accessible_get_type();
}

void rowsAccessibleCursorMoved(AtkObject* list, std::optional<std::size_t> from,
                               std::optional<std::size_t> to)
{
    GtkWidget* view = viewOf(list);
    if (!view)
        return;
    auto& rows = ownOf(list).rows;
    if (from) {
        // The old row is looked up but not made: moveCursor scrolls before it reports, and that
        // scroll may already have dropped the object.
        if (auto found = rows.find(*from); found != rows.end()) {
            atk_object_notify_state_change(found->second, ATK_STATE_ACTIVE, FALSE);
            atk_object_notify_state_change(found->second, ATK_STATE_FOCUSED, FALSE);
        }
    }
    // Moved before the new row's events go out, so that a reader reacting to them already finds
    // the new row under the key.
    focusOnCursorRow(list);
    if (to) {
        AtkObject* row = rowObject(list, *to);
        atk_object_notify_state_change(row, ATK_STATE_ACTIVE, TRUE);
        if (gtk_widget_has_focus(view)) {
            atk_object_notify_state_change(row, ATK_STATE_FOCUSED, TRUE);
            g_signal_emit_by_name(list, "active-descendant-changed", row);
        }
    }
}

void rowsAccessibleSelectionChanged(AtkObject* list, std::optional<std::size_t> from,
                                    std::optional<std::size_t> to)
{
    auto& rows = ownOf(list).rows;
    if (from) {
        if (auto found = rows.find(*from); found != rows.end())
            atk_object_notify_state_change(found->second, ATK_STATE_SELECTED, FALSE);
    }
    if (to)
        atk_object_notify_state_change(rowObject(list, *to), ATK_STATE_SELECTED, TRUE);
    // Sent even when neither row has an object, for example when a selection out of sight is
    // cleared.
    g_signal_emit_by_name(list, "selection-changed");
}

void rowsAccessibleRowsChanged(AtkObject* list, bool itemsChanged)
{
    GtkWidget* view = viewOf(list);
    auto& rows = ownOf(list).rows;
    // Without a view the range is empty and there is no cursor, so the loop below drops every row.
    const std::size_t first = view ? rowsViewFirstShown(view) : 0;
    const std::size_t end = view ? first + rowsViewShownCount(view) : 0;
    const std::optional<std::size_t> cursor = view ? rowsViewCursor(view) : std::nullopt;
    if (itemsChanged)
        g_object_set_data(G_OBJECT(list), focusObjectKey, nullptr);
    // A row's object stands for one item: when the items change under it,
    // or it leaves the sight, it goes and a reader asks for the new ones;
    // the cursor's row stays while only the sight moves.
    for (auto it = rows.begin(); it != rows.end();) {
        // With rows 10 to 19 in sight and the cursor on 3, a scroll keeps the objects of row 3 and
        // rows 10 to 19 and drops the others.
        if (itemsChanged || ((it->first < first || it->first >= end) && it->first != cursor)) {
            dropRow(it->second);
            it = rows.erase(it);
        } else {
            ++it;
        }
    }
    focusOnCursorRow(list);
    g_signal_emit_by_name(list, "visible-data-changed");
}

}  // namespace parlune
