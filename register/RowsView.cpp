/*
 * Draws a scrolling list of equally high text rows as a GTK widget built on GObject, and handles
 * its cursor, selection, mouse and keys. The items belong to the caller; the view keeps a pointer
 * to them in Rows, beside the scroll adjustments and the cursor and selection. Input goes through
 * chooseRow and program calls through rowsViewSelect, and both rely on moveCursor and setSelected
 * to redraw and to tell the accessible. The view does not watch the list, so the caller must
 * report each change of the items through rowsViewReset, rowsViewRowRemoved or
 * rowsViewRowAppended.
 */
#include "register/RowsView.h"

#include <algorithm>
#include <cmath>

#include "datafiles/listfile/ItemList.h"
#include "register/RowsAccessible.h"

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
    // Continuation bytes look like 10xxxxxx, which the mask 0xC0 tests. If a three-byte character
    // starts at 4094, bytes 4096 and 4095 are both continuations, end falls to 4094 and the whole
    // character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a UTF-8 sequence
    return text.substr(0, end);
}

// Room left of the text, as a list view's cell leaves it.
constexpr int textInset = 4;

// Kept apart from the GObject instance because its members need C++ construction, which GObject's
// zeroed memory would not give them.
struct Rows {
    // Borrowed from the caller, so it must stay alive while the view uses it; null counts as an
    // empty list.
    const ItemList* items = nullptr;
    GtkAdjustment* hadjustment = nullptr;
    GtkAdjustment* vadjustment = nullptr;
    // Belongs to the vertical adjustment alone; 0 means nothing is connected.
    gulong scrolledHandler = 0;
    GtkScrollablePolicy hpolicy = GTK_SCROLL_MINIMUM;
    GtkScrollablePolicy vpolicy = GTK_SCROLL_MINIMUM;
    // Where the keys start and the focus mark sits. It can be on a row while nothing is selected,
    // for example after the focus arrives.
    std::optional<std::size_t> cursor;
    std::optional<std::size_t> selected;
    // Row positions are divided by this, so it must stay at least 1; lineHeight sees to that.
    int rowHeight = 1;
    std::function<void(std::size_t)> userSelected;
    AtkObject* accessible = nullptr;  // once a reader has asked for it
};

struct RowsView {
    GtkWidget parent;
    Rows* rows;
};

struct RowsViewClass {
    GtkWidgetClass parent;
};

// GObject reserves property id 0, so the ids start at 1.
enum { propHadjustment = 1, propVadjustment, propHscrollPolicy, propVscrollPolicy };

GType rowsViewType();
#define ROWS_VIEW(widget) (G_TYPE_CHECK_INSTANCE_CAST((widget), rowsViewType(), RowsView))

Rows& rowsOf(GtkWidget* view)
{
    return *ROWS_VIEW(view)->rows;
}

std::size_t count(const Rows& rows)
{
    return rows.items ? rows.items->size() : 0;
}

double scrolledTo(const Rows& rows)
{
    return rows.vadjustment ? gtk_adjustment_get_value(rows.vadjustment) : 0.0;
}

int viewHeight(GtkWidget* view)
{
    return gtk_widget_get_allocated_height(view);
}

std::size_t firstShown(GtkWidget* view)
{
    const Rows& rows = rowsOf(view);
    return static_cast<std::size_t>(std::max(0.0, scrolledTo(rows)) / rows.rowHeight);
}

std::size_t shownCount(GtkWidget* view)
{
    const Rows& rows = rowsOf(view);
    const std::size_t first = firstShown(view);
    const std::size_t total = count(rows);
    // The list may have become shorter before the adjustment is refitted; returning here keeps the
    // subtraction below from wrapping.
    if (first >= total)
        return 0;
    const double bottom = scrolledTo(rows) + viewHeight(view);
    // Rounds up so that a row cut by the bottom edge counts, as firstShown rounds down for the
    // top. Scrolled to 30 in a view 100 high with rows of 20, bottom is 130, end is 7 and first is
    // 1, which gives rows 1 to 6.
    const auto end = static_cast<std::size_t>(std::ceil(bottom / rows.rowHeight));
    return std::min(total, end) - first;
}

// One line of text at the desktop font, tall enough for Japanese, whose
// fallback font is taller than the Latin one.
int lineHeight(GtkWidget* view)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(view, "Ag日本語");
    int height = 0;
    pango_layout_get_pixel_size(layout, nullptr, &height);
    g_object_unref(layout);
    return std::max(height, 1);
}

// Fits the adjustments to the item count, row height and view size. It must run after any of these
// changes, or the scroll bar would describe the old state.
void configureScrolling(GtkWidget* view)
{
    Rows& rows = rowsOf(view);
    const double height = viewHeight(view);
    if (rows.vadjustment) {
        const double whole = static_cast<double>(count(rows)) * rows.rowHeight;
        // Pulls the position back when the list got shorter. With 50 rows of 20 in a view 100 high
        // the largest value is 900; with 3 rows it is 0.
        const double value = std::clamp(scrolledTo(rows), 0.0, std::max(0.0, whole - height));
        // The upper bound is never below the page size, so a short list has nothing to scroll. A
        // page step leaves out one row, which stays in sight across the step.
        gtk_adjustment_configure(rows.vadjustment, value, 0, std::max(whole, height), rows.rowHeight,
                                 std::max<double>(rows.rowHeight, height - rows.rowHeight), height);
    }
    if (rows.hadjustment) {
        const double width = gtk_widget_get_allocated_width(view);
        // The page is the whole width, so nothing can scroll sideways.
        gtk_adjustment_configure(rows.hadjustment, 0, 0, width, 1, width, width);
    }
}

void scrollIntoSight(GtkWidget* view, std::size_t row)
{
    Rows& rows = rowsOf(view);
    if (!rows.vadjustment)
        return;
    const double top = static_cast<double>(row) * rows.rowHeight;
    const double value = scrolledTo(rows);
    const double height = viewHeight(view);
    // Scrolls by the least that shows the whole row. In a view 100 high with rows of 20 and value
    // 0, row 10 spans 200 to 220 and the value becomes 120; row 3 already fits and nothing moves.
    if (top < value)
        gtk_adjustment_set_value(rows.vadjustment, top);
    else if (top + rows.rowHeight > value + height)
        gtk_adjustment_set_value(rows.vadjustment, top + rows.rowHeight - height);
}

void moveCursor(GtkWidget* view, std::size_t row)
{
    Rows& rows = rowsOf(view);
    const std::optional<std::size_t> from = rows.cursor;
    // Stored before scrolling, because the scroll can reach the accessible through scrolled(), and
    // it reads the cursor to decide which row object to keep.
    rows.cursor = row;
    scrollIntoSight(view, row);
    gtk_widget_queue_draw(view);
    if (rows.accessible && from != rows.cursor)
        rowsAccessibleCursorMoved(rows.accessible, from, rows.cursor);
}

void setSelected(GtkWidget* view, std::optional<std::size_t> row)
{
    Rows& rows = rowsOf(view);
    if (rows.selected == row)
        return;
    const std::optional<std::size_t> from = rows.selected;
    rows.selected = row;
    gtk_widget_queue_draw(view);
    if (rows.accessible)
        rowsAccessibleSelectionChanged(rows.accessible, from, row);
}

// A click or a key: the cursor goes to the row and the row is selected, and
// the user's choice is told even when it is the row already selected, as a
// list box tells a click on its selected row.
void chooseRow(GtkWidget* view, std::size_t row)
{
    Rows& rows = rowsOf(view);
    moveCursor(view, row);
    const bool changed = rows.selected != row;
    setSelected(view, row);
    if (changed && rows.userSelected)
        rows.userSelected(row);
}

// Runs when the vertical value changes, also from configureScrolling and scrollIntoSight, so those
// two need not report a scroll themselves.
void scrolled(GtkAdjustment*, GtkWidget* view)
{
    gtk_widget_queue_draw(view);
    if (AtkObject* accessible = rowsOf(view).accessible)
        rowsAccessibleRowsChanged(accessible, false);
}

// Replaces one adjustment and the reference held on it. A null request gets a fresh empty
// adjustment, so the slot is never left empty.
void setAdjustment(GtkWidget* view, GtkAdjustment** slot, GtkAdjustment* adjustment, bool vertical)
{
    Rows& rows = rowsOf(view);
    if (*slot == adjustment && adjustment)
        return;
    if (*slot) {
        // Others may keep the old adjustment alive, and it would go on calling this view if the
        // handler stayed.
        if (vertical && rows.scrolledHandler)
            g_signal_handler_disconnect(*slot, rows.scrolledHandler);
        rows.scrolledHandler = vertical ? 0 : rows.scrolledHandler;
        g_object_unref(*slot);
    }
    if (!adjustment)
        adjustment = gtk_adjustment_new(0, 0, 0, 0, 0, 0);
    *slot = GTK_ADJUSTMENT(g_object_ref_sink(adjustment));
    if (vertical)
        rows.scrolledHandler = g_signal_connect(adjustment, "value-changed", G_CALLBACK(scrolled), view);
    configureScrolling(view);
}

// GtkScrollable's four properties are overridden in the class, so the interface needs no init
// function of its own.
G_DEFINE_TYPE_WITH_CODE(RowsView, rows_view, GTK_TYPE_WIDGET,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_SCROLLABLE, nullptr))

GType rowsViewType()
{
    return rows_view_get_type();
}

void rows_view_init(RowsView* self)
{
    self->rows = new Rows;
    GtkWidget* widget = GTK_WIDGET(self);
    gtk_widget_set_can_focus(widget, TRUE);
    // Promises GTK a window of the widget's own, which rowsViewRealize must then create.
    gtk_widget_set_has_window(widget, TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(widget), GTK_STYLE_CLASS_VIEW);
    self->rows->rowHeight = lineHeight(widget);
}

void rowsViewFinalize(GObject* object)
{
    RowsView* self = ROWS_VIEW(object);
    Rows* rows = self->rows;
    // The adjustments can outlive the view when others hold them. Handlers that carry this view go
    // first, or a later scroll would call scrolled() on freed memory.
    for (GtkAdjustment* adjustment : {rows->hadjustment, rows->vadjustment}) {
        if (adjustment) {
            g_signal_handlers_disconnect_by_data(adjustment, object);
            g_object_unref(adjustment);
        }
    }
    delete rows;
    self->rows = nullptr;
    G_OBJECT_CLASS(rows_view_parent_class)->finalize(object);
}

void rowsViewSetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property)
{
    GtkWidget* view = GTK_WIDGET(object);
    Rows& rows = rowsOf(view);
    // A scrolled window hands over its adjustments through these properties when the view is put
    // in it.
    switch (id) {
    case propHadjustment:
        setAdjustment(view, &rows.hadjustment, GTK_ADJUSTMENT(g_value_get_object(value)), false);
        break;
    case propVadjustment:
        setAdjustment(view, &rows.vadjustment, GTK_ADJUSTMENT(g_value_get_object(value)), true);
        break;
    case propHscrollPolicy:
        rows.hpolicy = static_cast<GtkScrollablePolicy>(g_value_get_enum(value));
        break;
    case propVscrollPolicy:
        rows.vpolicy = static_cast<GtkScrollablePolicy>(g_value_get_enum(value));
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

void rowsViewGetProperty(GObject* object, guint id, GValue* value, GParamSpec* property)
{
    Rows& rows = rowsOf(GTK_WIDGET(object));
    switch (id) {
    case propHadjustment: g_value_set_object(value, rows.hadjustment); break;
    case propVadjustment: g_value_set_object(value, rows.vadjustment); break;
    case propHscrollPolicy: g_value_set_enum(value, rows.hpolicy); break;
    case propVscrollPolicy: g_value_set_enum(value, rows.vpolicy); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

void rowsViewRealize(GtkWidget* view)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(view, &allocation);
    gtk_widget_set_realized(view, TRUE);
    GdkWindowAttr attributes{};
    attributes.x = allocation.x;
    attributes.y = allocation.y;
    attributes.width = allocation.width;
    attributes.height = allocation.height;
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.visual = gtk_widget_get_visual(view);
    // The window receives only the kinds of event named here, so a handler for a new kind needs
    // its bit added.
    attributes.event_mask = gtk_widget_get_events(view) | GDK_EXPOSURE_MASK |
                            GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                            GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_FOCUS_CHANGE_MASK;
    // The GDK_WA flags say which optional attributes are filled in; without them x, y and the
    // visual would be ignored.
    GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(view), &attributes,
                                       GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
    gtk_widget_register_window(view, window);
    gtk_widget_set_window(view, window);
}

void rowsViewSizeAllocate(GtkWidget* view, GtkAllocation* allocation)
{
    gtk_widget_set_allocation(view, allocation);
    if (gtk_widget_get_realized(view))
        gdk_window_move_resize(gtk_widget_get_window(view), allocation->x, allocation->y,
                               allocation->width, allocation->height);
    configureScrolling(view);
    // A new height can bring rows into sight or take them out without any scroll, so the
    // accessible is told here as well.
    if (AtkObject* accessible = rowsOf(view).accessible)
        rowsAccessibleRowsChanged(accessible, false);
}

// Asks for almost no width, so a long item does not widen the window.
void rowsViewPreferredWidth(GtkWidget*, gint* minimum, gint* natural)
{
    *minimum = *natural = 1;
}

void rowsViewPreferredHeight(GtkWidget* view, gint* minimum, gint* natural)
{
    *minimum = *natural = rowsOf(view).rowHeight;
}

gboolean rowsViewDraw(GtkWidget* view, cairo_t* cr)
{
    const Rows& rows = rowsOf(view);
    GtkStyleContext* style = gtk_widget_get_style_context(view);
    const int width = gtk_widget_get_allocated_width(view);
    const int height = viewHeight(view);
    gtk_render_background(style, cr, 0, 0, width, height);

    const std::size_t first = firstShown(view);
    const std::size_t shown = shownCount(view);
    const double offset = scrolledTo(rows);
    PangoLayout* layout = gtk_widget_create_pango_layout(view, nullptr);
    // A line break inside an item is drawn as a mark instead of starting a second line, which
    // keeps the text to one row.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    // Only rows in sight are laid out, so the length of the list does not slow a draw. Without
    // items shown is 0 and the null pointer is not followed.
    for (std::size_t row = first; row < first + shown; ++row) {
        const double y = static_cast<double>(row) * rows.rowHeight - offset;
        const std::string_view text = shownPart((*rows.items)[row]);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        int textHeight = 0;
        pango_layout_get_pixel_size(layout, nullptr, &textHeight);
        gtk_style_context_save(style);
        if (rows.selected == row) {
            gtk_style_context_set_state(
                style, static_cast<GtkStateFlags>(gtk_style_context_get_state(style) | GTK_STATE_FLAG_SELECTED));
            gtk_render_background(style, cr, 0, y, width, rows.rowHeight);
        }
        // Centres the text in the row: text 18 high in a row of 24 starts 3 below the row's top.
        gtk_render_layout(style, cr, textInset, y + (rows.rowHeight - textHeight) / 2.0, layout);
        gtk_style_context_restore(style);
    }
    g_object_unref(layout);

    // The focus mark shows on the cursor's row, or round the whole list
    // where no row in sight holds it, so that a focused empty list, or one
    // scrolled away from its cursor, shows it too.
    if (gtk_widget_has_focus(view)) {
        if (rows.cursor && *rows.cursor >= first && *rows.cursor < first + shown)
            gtk_render_focus(style, cr, 0, static_cast<double>(*rows.cursor) * rows.rowHeight - offset,
                             width, rows.rowHeight);
        else
            gtk_render_focus(style, cr, 0, 0, width, height);
    }
    // Handlers connected after the view's own still draw over it.
    return FALSE;
}

gboolean rowsViewButtonPress(GtkWidget* view, GdkEventButton* event)
{
    // A double click also sends an event of its own type after the single presses; it is passed
    // on, so it does not choose the row again.
    if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS)
        return FALSE;
    if (!gtk_widget_has_focus(view))
        gtk_widget_grab_focus(view);
    const Rows& rows = rowsOf(view);
    // The event's y counts from the top of the view, so the scroll is added: y 25 scrolled to 30
    // gives 55, which is row 2 with rows of 20.
    const double at = event->y + scrolledTo(rows);
    // Converting a negative double to an unsigned type is undefined, so such a position is turned
    // away first.
    if (at < 0)
        return TRUE;
    const auto row = static_cast<std::size_t>(at / rows.rowHeight);
    if (row < count(rows))
        chooseRow(view, row);
    return TRUE;
}

gboolean rowsViewKeyPress(GtkWidget* view, GdkEventKey* event)
{
    const Rows& rows = rowsOf(view);
    const std::size_t total = count(rows);
    // The default mask leaves out locks such as Caps Lock, so they do not disable the keys. Shift
    // is let through, while Ctrl or Alt sends the key to the parent class.
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if ((modifiers & ~GDK_SHIFT_MASK) != 0)
        return GTK_WIDGET_CLASS(rows_view_parent_class)->key_press_event(view, event);
    // Held at 0 for an empty list, where total - 1 would wrap.
    const std::size_t last = total > 0 ? total - 1 : 0;
    const std::size_t page = std::max<std::size_t>(1, viewHeight(view) / rows.rowHeight);
    // Without a cursor the keys start from the first row in sight, and Down and Up land on that
    // row instead of passing it.
    const std::size_t at = rows.cursor.value_or(firstShown(view));
    std::size_t to = 0;
    switch (event->keyval) {
    case GDK_KEY_Down: case GDK_KEY_KP_Down: to = rows.cursor ? std::min(at + 1, last) : at; break;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: to = at > 0 && rows.cursor ? at - 1 : at; break;
    // Pages overlap by one row: with 10 rows to a page, Page Down from 5 goes to 14 and Page Up
    // from 12 goes to 3; from 9 or less it stops at 0.
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: to = std::min(at + page - 1, last); break;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: to = at > page - 1 ? at - (page - 1) : 0; break;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: to = 0; break;
    case GDK_KEY_End: case GDK_KEY_KP_End: to = last; break;
    case GDK_KEY_space: case GDK_KEY_KP_Space: to = at; break;
    // Nothing lies to a row's sides, and the keys stay in the list.
    case GDK_KEY_Left: case GDK_KEY_KP_Left: case GDK_KEY_Right: case GDK_KEY_KP_Right: return TRUE;
    default: return GTK_WIDGET_CLASS(rows_view_parent_class)->key_press_event(view, event);
    }
    // An empty list keeps its keys too, as a list box does: the toolkit
    // would take an unused arrow to the neighbouring control.
    if (total > 0)
        chooseRow(view, std::min(to, last));
    return TRUE;
}

// Focus arriving puts the cursor on the first row in sight, unselected, so
// that the mark shows where the keys will start: nothing is chosen.
gboolean rowsViewFocusIn(GtkWidget* view, GdkEventFocus* event)
{
    Rows& rows = rowsOf(view);
    if (!rows.cursor && count(rows) > 0) {
        // Set directly and not through moveCursor, so the focus arriving does not scroll the list.
        rows.cursor = firstShown(view);
        if (rows.accessible)
            rowsAccessibleCursorMoved(rows.accessible, std::nullopt, rows.cursor);
    }
    gtk_widget_queue_draw(view);
    return GTK_WIDGET_CLASS(rows_view_parent_class)->focus_in_event(view, event);
}

gboolean rowsViewFocusOut(GtkWidget* view, GdkEventFocus* event)
{
    gtk_widget_queue_draw(view);
    return GTK_WIDGET_CLASS(rows_view_parent_class)->focus_out_event(view, event);
}

void rowsViewStyleUpdated(GtkWidget* view)
{
    GTK_WIDGET_CLASS(rows_view_parent_class)->style_updated(view);
    // Every row position is a multiple of this height, so the adjustments are refitted after it,
    // and a resize is queued because the preferred height is one row.
    rowsOf(view).rowHeight = lineHeight(view);
    configureScrolling(view);
    gtk_widget_queue_resize(view);
}

void rows_view_class_init(RowsViewClass* klass)
{
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->finalize = rowsViewFinalize;
    object->set_property = rowsViewSetProperty;
    object->get_property = rowsViewGetProperty;
    g_object_class_override_property(object, propHadjustment, "hadjustment");
    g_object_class_override_property(object, propVadjustment, "vadjustment");
    g_object_class_override_property(object, propHscrollPolicy, "hscroll-policy");
    g_object_class_override_property(object, propVscrollPolicy, "vscroll-policy");

    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->realize = rowsViewRealize;
    widget->size_allocate = rowsViewSizeAllocate;
    widget->get_preferred_width = rowsViewPreferredWidth;
    widget->get_preferred_height = rowsViewPreferredHeight;
    widget->draw = rowsViewDraw;
    widget->button_press_event = rowsViewButtonPress;
    widget->key_press_event = rowsViewKeyPress;
    widget->focus_in_event = rowsViewFocusIn;
    widget->focus_out_event = rowsViewFocusOut;
    widget->style_updated = rowsViewStyleUpdated;
    // Styled as the theme styles a list view's rows.
    gtk_widget_class_set_css_name(widget, "treeview");
    // GTK makes an object of this type when the view's accessible is first asked for, and
    // rowsInitialize then ties it to the view.
    gtk_widget_class_set_accessible_type(widget, rowsAccessibleType());
}

}  // namespace

GtkWidget* rowsViewNew()
{
    return GTK_WIDGET(g_object_new(rowsViewType(), nullptr));
}

bool isRowsView(GtkWidget* widget)
{
    return G_TYPE_CHECK_INSTANCE_TYPE(widget, rowsViewType());
}

// The reset is needed because the old cursor, selection and scroll position refer to rows of the
// previous list.
void rowsViewSetItems(GtkWidget* view, const ItemList* items)
{
    rowsOf(view).items = items;
    rowsViewReset(view);
}

void rowsViewReset(GtkWidget* view)
{
    Rows& rows = rowsOf(view);
    // Cleared before the scroll below, which can reach the accessible while it still reads the
    // cursor.
    rows.cursor.reset();
    rows.selected.reset();
    if (rows.vadjustment)
        gtk_adjustment_set_value(rows.vadjustment, 0);
    configureScrolling(view);
    gtk_widget_queue_draw(view);
    if (rows.accessible)
        rowsAccessibleRowsChanged(rows.accessible, true);
}

// Call this after the item has left the list, since count(rows) is taken as the new length.
void rowsViewRowRemoved(GtkWidget* view, std::size_t row)
{
    Rows& rows = rowsOf(view);
    // Keeps a place on its item: after row 2 is removed, 5 becomes 4 and 1 stays. A cursor on 2
    // stays there, now on the item that followed; if the removed row was the last, it steps back
    // one, or is emptied with the list.
    const auto follow = [&](std::optional<std::size_t>& place) {
        if (place && *place > row)
            --*place;
        else if (place && *place == row && *place >= count(rows))
            place = count(rows) > 0 ? std::optional(count(rows) - 1) : std::nullopt;
    };
    // Reset before follow runs, so the selection does not slide on to the neighbouring item.
    if (rows.selected == row)
        rows.selected.reset();
    follow(rows.selected);
    follow(rows.cursor);
    configureScrolling(view);
    gtk_widget_queue_draw(view);
    if (rows.accessible)
        rowsAccessibleRowsChanged(rows.accessible, true);
}

// Earlier rows keep their numbers, so cursor and selection stand, and the view does not scroll to
// the new row.
void rowsViewRowAppended(GtkWidget* view)
{
    configureScrolling(view);
    gtk_widget_queue_draw(view);
    if (AtkObject* accessible = rowsOf(view).accessible)
        rowsAccessibleRowsChanged(accessible, true);
}

std::optional<std::size_t> rowsViewSelected(GtkWidget* view)
{
    return rowsOf(view).selected;
}

// The program's way to select: it moves the cursor but does not call userSelected. A row past the
// end clears the selection, just as nullopt does, and leaves the cursor alone.
void rowsViewSelect(GtkWidget* view, std::optional<std::size_t> row)
{
    if (row && *row < count(rowsOf(view)))
        moveCursor(view, *row);
    setSelected(view, row && *row < count(rowsOf(view)) ? row : std::nullopt);
}

std::optional<std::size_t> rowsViewCursor(GtkWidget* view)
{
    return rowsOf(view).cursor;
}

void rowsViewOnUserSelection(GtkWidget* view, std::function<void(std::size_t)> selected)
{
    rowsOf(view).userSelected = std::move(selected);
}

int rowsViewRowHeight(GtkWidget* view)
{
    return rowsOf(view).rowHeight;
}

GdkRectangle rowsViewRowArea(GtkWidget* view, std::size_t row)
{
    // Scrolls first, because the y taken next depends on the scroll position; asking for an area
    // can therefore move the list.
    scrollIntoSight(view, row);
    return {0, rowsViewRowY(view, row), gtk_widget_get_allocated_width(view), rowsOf(view).rowHeight};
}

// Measured from the top of the view and negative above it: scrolled to 50 with rows of 20, row 3
// is at 10 and row 1 at -30. Smooth scrolling can leave fractions, hence the rounding.
int rowsViewRowY(GtkWidget* view, std::size_t row)
{
    const Rows& rows = rowsOf(view);
    return static_cast<int>(std::lround(static_cast<double>(row) * rows.rowHeight - scrolledTo(rows)));
}

std::size_t rowsViewFirstShown(GtkWidget* view)
{
    return firstShown(view);
}

std::size_t rowsViewShownCount(GtkWidget* view)
{
    return shownCount(view);
}

std::string_view rowsViewShownText(GtkWidget* view, std::size_t row)
{
    return shownPart(rowsViewText(view, row));
}

// Uses the same cut and single-paragraph mode as rowsViewDraw, so the width matches the drawn
// text, with the inset on its left added.
int rowsViewTextWidth(GtkWidget* view, std::size_t row)
{
    const std::string_view text = rowsViewShownText(view, row);
    PangoLayout* layout = gtk_widget_create_pango_layout(view, nullptr);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    return width + textInset;
}

std::size_t rowsViewCount(GtkWidget* view)
{
    return count(rowsOf(view));
}

// Makes no check of its own: items must be set and the row must be below rowsViewCount.
std::string_view rowsViewText(GtkWidget* view, std::size_t row)
{
    return (*rowsOf(view).items)[row];
}

// Keeps the pointer without taking a reference. While it is null, changes in the view send no
// accessible events.
void rowsViewTieAccessible(GtkWidget* view, AtkObject* accessible)
{
    rowsOf(view).accessible = accessible;
}

}  // namespace parlune
