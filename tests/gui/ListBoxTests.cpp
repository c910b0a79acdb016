#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include "register/RowsView.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

ItemList numbered(std::size_t count)
{
    ItemList items;
    for (std::size_t i = 0; i < count; ++i)
        items.append("http://host/" + std::to_string(i));
    return items;
}

// The address list of a window holding a register of the given size, with
// the keyboard focus in it.
class FilledList : public testing::Test {
protected:
    void fill(std::size_t count)
    {
        list().assign(numbered(count));
        form().Raise();
        list().SetFocus();
        ASSERT_TRUE(waitUntil([&] { return gtk_widget_has_focus(rows()); }));
    }

    Form1& form() { return *window_.form; }
    ListBox& list() { return form().List1(); }
    GtkWidget* rows() { return list().rowsWidget(); }

    void key(int code)
    {
        wxUIActionSimulator keyboard;
        keyboard.Char(code);
    }

    TemporaryCurrentDirectory directory_;
    MainWindow window_;
};

// Each key from where the one before left the cursor, as a user presses
// them in a row; each choice is the address list's selection event too.
TEST_F(FilledList, KeysMoveTheSelectionAsInAListBox)
{
    fill(1000);
    ASSERT_FALSE(list().selectedIndex()) << "focus alone selected a row";
    const std::size_t page = static_cast<std::size_t>(gtk_widget_get_allocated_height(rows()) /
                                                      rowsViewRowHeight(rows()));
    ASSERT_GT(page, 2u);
    struct Step {
        const char* name;
        int key;
        std::size_t selected;
    };
    const Step steps[] = {
        {"Down from the unselected first row", WXK_DOWN, 1},
        {"Down", WXK_DOWN, 2},
        {"Up", WXK_UP, 1},
        {"End", WXK_END, 999},
        {"Down at the end", WXK_DOWN, 999},
        {"Page Up", WXK_PAGEUP, 999 - (page - 1)},
        {"Home", WXK_HOME, 0},
        {"Up at the top", WXK_UP, 0},
        {"Page Down", WXK_PAGEDOWN, page - 1},
    };
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_TRUE(waitUntil([&] { return list().selectedIndex() == step.selected; }))
            << step.name << ": " << list().selectedIndex().value_or(-1);
        EXPECT_EQ(form().Text2().GetValue(), "http://host/" + std::to_string(step.selected)) << step.name;
        const std::size_t first = rowsViewFirstShown(rows());
        EXPECT_TRUE(step.selected >= first && step.selected < first + rowsViewShownCount(rows()))
            << step.name << ": the selected row is out of sight";
    }
}

// A key as the toolkit hands it to the window with the focus, handled in
// full before this returns: where the focus went is known at once.
void pressInWindow(GtkWidget* inside, guint keyval)
{
    GtkWidget* window = gtk_widget_get_toplevel(inside);
    GdkKeymapKey* keys = nullptr;
    gint found = 0;
    ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(window)),
                                                  keyval, &keys, &found));
    GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
    press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    press->key.send_event = TRUE;
    press->key.time = GDK_CURRENT_TIME;
    press->key.keyval = keyval;
    press->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    press->key.group = static_cast<guint8>(keys[0].group);
    gdk_event_set_device(press, gdk_seat_get_keyboard(gdk_display_get_default_seat(gtk_widget_get_display(window))));
    g_free(keys);
    gtk_main_do_event(press);
    gdk_event_free(press);
}

// Keys with nowhere to go in the list stay in it, as in a list box:
// sideways in a filled list, and any move in an empty one, never carry the
// focus to a neighbouring control.
TEST_F(FilledList, KeysWithNowhereToGoKeepTheFocusInTheList)
{
    struct Case {
        const char* name;
        std::size_t rows;
        guint key;
    };
    const Case cases[] = {
        {"Left in a filled list", 3, GDK_KEY_Left},
        {"Right in a filled list", 3, GDK_KEY_Right},
        {"Down in an empty list", 0, GDK_KEY_Down},
        {"Up in an empty list", 0, GDK_KEY_Up},
        {"Page Down in an empty list", 0, GDK_KEY_Page_Down},
        {"Home in an empty list", 0, GDK_KEY_Home},
    };
    for (const Case& c : cases) {
        fill(c.rows);
        pressInWindow(rows(), c.key);
        EXPECT_TRUE(gtk_widget_has_focus(rows())) << c.name;
        EXPECT_FALSE(list().selectedIndex()) << c.name;
    }
    // The keys that move in the list still do.
    fill(3);
    pressInWindow(rows(), GDK_KEY_Down);
    EXPECT_TRUE(list().selectedIndex().has_value());
}

// The scroll bar spans the rows of a million, and a click on the last one
// in sight at its end chooses the last item.
TEST_F(FilledList, TheScrollBarReachesTheLastOfAMillionRows)
{
    fill(1'000'000);
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(rows()));
    gtk_adjustment_set_value(scroll, gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll));
    pumpEvents();
    EXPECT_EQ(rowsViewFirstShown(rows()) + rowsViewShownCount(rows()), 1'000'000u);

    const GdkRectangle last = rowsViewRowArea(rows(), 999'999);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(rows()), &x, &y);
    wxUIActionSimulator mouse;
    mouse.MouseMove(x + 20, y + last.y + last.height / 2);
    pumpEvents();
    mouse.MouseClick();
    EXPECT_TRUE(waitUntil([&] { return list().selectedIndex() == 999'999u; }));
    EXPECT_EQ(form().Text2().GetValue(), "http://host/999999");
}

AtkStateSet* statesOf(AtkObject* object)
{
    return atk_object_ref_state_set(object);
}

bool hasState(AtkObject* object, AtkStateType state)
{
    AtkStateSet* states = statesOf(object);
    const bool has = atk_state_set_contains_state(states, state);
    g_object_unref(states);
    return has;
}

std::string attribute(AtkObject* object, const char* name)
{
    AtkAttributeSet* set = atk_object_get_attributes(object);
    std::string value;
    for (GSList* a = set; a; a = a->next) {
        auto* pair = static_cast<AtkAttribute*>(a->data);
        if (std::string(pair->name) == name)
            value = pair->value;
    }
    atk_attribute_set_free(set);
    return value;
}

void noteDescendant(AtkObject*, gpointer row, gpointer names)
{
    static_cast<std::vector<std::string>*>(names)->push_back(atk_object_get_name(ATK_OBJECT(row)));
}

// What a screen reader is given: the list by its heading, the rows in sight
// as list items with their text, place and position in the whole list, and
// on Down the row that became focused and selected.
TEST_F(FilledList, AScreenReaderFindsTheRowsInSightAndHearsTheSelection)
{
    fill(500);
    AtkObject* listObject = gtk_widget_get_accessible(rows());
    EXPECT_EQ(atk_object_get_role(listObject), ATK_ROLE_LIST);
    EXPECT_STREQ(atk_object_get_name(listObject), "登録ＵＲＬまたはローカルパス（選択）");
    const int children = atk_object_get_n_accessible_children(listObject);
    EXPECT_EQ(static_cast<std::size_t>(children), rowsViewShownCount(rows()));
    ASSERT_GT(children, 2);
    ASSERT_LT(children, 100) << "rows out of sight were given to the reader";

    int listX = 0, listY = 0, listWidth = 0, listHeight = 0;
    atk_component_get_extents(ATK_COMPONENT(listObject), &listX, &listY, &listWidth, &listHeight,
                              ATK_XY_SCREEN);
    for (int i = 0; i < children; ++i) {
        AtkObject* row = atk_object_ref_accessible_child(listObject, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(atk_object_get_role(row), ATK_ROLE_LIST_ITEM);
        EXPECT_EQ(std::string(atk_object_get_name(row)), "http://host/" + std::to_string(i));
        EXPECT_EQ(atk_object_get_index_in_parent(row), i);
        EXPECT_EQ(attribute(row, "posinset"), std::to_string(i + 1));
        EXPECT_EQ(attribute(row, "setsize"), "500");
        int x = 0, y = 0, width = 0, height = 0;
        atk_component_get_extents(ATK_COMPONENT(row), &x, &y, &width, &height, ATK_XY_SCREEN);
        EXPECT_EQ(height, rowsViewRowHeight(rows()));
        EXPECT_GE(y, listY);
        EXPECT_LE(y, listY + listHeight);
        g_object_unref(row);
    }

    std::vector<std::string> spoken;
    const gulong handler = g_signal_connect(listObject, "active-descendant-changed",
                                            G_CALLBACK(noteDescendant), &spoken);
    key(WXK_DOWN);
    ASSERT_TRUE(waitUntil([&] { return list().selectedIndex() == 1u; }));
    g_signal_handler_disconnect(listObject, handler);
    EXPECT_EQ(spoken, std::vector<std::string>{"http://host/1"});
    ASSERT_EQ(atk_selection_get_selection_count(ATK_SELECTION(listObject)), 1);
    AtkObject* selected = atk_selection_ref_selection(ATK_SELECTION(listObject), 0);
    EXPECT_STREQ(atk_object_get_name(selected), "http://host/1");
    EXPECT_TRUE(hasState(selected, ATK_STATE_SELECTED));
    EXPECT_TRUE(hasState(selected, ATK_STATE_FOCUSED));
    g_object_unref(selected);
}

void noteFocusChange(AtkObject*, const gchar* state, gboolean on, gpointer told)
{
    if (std::string(state) == "focused")
        static_cast<std::vector<bool>*>(told)->push_back(on);
}

// Focus is told on the row under the focus mark, as for the toolkit's own
// lists, so that a reader says the row it lands on with the list as its
// context; were the list told focused too, the reader would say the list
// again over the row. A list with no rows holds the focus itself.
TEST_F(FilledList, ScreenReadersAreToldTheFocusIsOnTheRowUnderTheMark)
{
    AtkObject* listObject = gtk_widget_get_accessible(rows());
    std::vector<bool> listTold;
    const gulong listHandler = g_signal_connect(listObject, "state-change", G_CALLBACK(noteFocusChange),
                                                &listTold);
    fill(3);
    key(WXK_DOWN);
    ASSERT_TRUE(waitUntil([&] { return list().selectedIndex() == 1u; }));
    AtkObject* row = atk_object_ref_accessible_child(listObject, 1);
    EXPECT_STREQ(atk_object_get_name(row), "http://host/1");
    EXPECT_TRUE(hasState(row, ATK_STATE_FOCUSED));
    EXPECT_FALSE(hasState(listObject, ATK_STATE_FOCUSED));

    // Away and back: told on the row both ways, never on the list.
    std::vector<bool> rowTold;
    const gulong rowHandler = g_signal_connect(row, "state-change", G_CALLBACK(noteFocusChange), &rowTold);
    form().Text1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return !gtk_widget_has_focus(rows()); }));
    list().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_has_focus(rows()); }));
    EXPECT_EQ(rowTold, (std::vector<bool>{false, true}));
    EXPECT_EQ(listTold, std::vector<bool>{}) << "the list was told focused over its row";
    g_signal_handler_disconnect(row, rowHandler);
    g_object_unref(row);

    list().clear();
    form().Text1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return !gtk_widget_has_focus(rows()); }));
    list().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_has_focus(rows()); }));
    EXPECT_EQ(listTold, (std::vector<bool>{false, true}));
    EXPECT_TRUE(hasState(listObject, ATK_STATE_FOCUSED));
    g_signal_handler_disconnect(listObject, listHandler);
}

// The selected row is drawn in the theme's selection colour, read back
// from the screen at its right end, past its text.
TEST_F(FilledList, TheSelectedRowShowsTheThemesSelectionColour)
{
    fill(20);
    key(WXK_DOWN);
    ASSERT_TRUE(waitUntil([&] { return list().selectedIndex() == 1u; }));
    GtkStyleContext* style = gtk_widget_get_style_context(rows());
    gtk_style_context_save(style);
    gtk_style_context_set_state(style, static_cast<GtkStateFlags>(gtk_style_context_get_state(style) |
                                                                  GTK_STATE_FLAG_SELECTED));
    GdkRGBA* theme = nullptr;
    gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &theme, nullptr);
    gtk_style_context_restore(style);
    ASSERT_NE(theme, nullptr);
    const wxColour expected(static_cast<unsigned char>(theme->red * 255 + 0.5),
                            static_cast<unsigned char>(theme->green * 255 + 0.5),
                            static_cast<unsigned char>(theme->blue * 255 + 0.5));
    gdk_rgba_free(theme);

    const GdkRectangle row = rowsViewRowArea(rows(), 1);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(rows()), &x, &y);
    const auto colourAt = [&] {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(),
                                                     x + row.width - 6, y + row.y + row.height / 2, 1, 1);
        const guchar* p = gdk_pixbuf_read_pixels(shot);
        const wxColour colour(p[0], p[1], p[2]);
        g_object_unref(shot);
        return colour;
    };
    EXPECT_TRUE(waitUntil([&] { return colourAt() == expected; }))
        << colourAt().GetAsString(wxC2S_HTML_SYNTAX) << " instead of "
        << expected.GetAsString(wxC2S_HTML_SYNTAX);
}

}  // namespace
}  // namespace parlune::test
