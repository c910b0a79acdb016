#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include "tests/support/GuiTestSupport.h"
#include "tests/support/KeyReleases.h"

namespace parlune::test {
namespace {

// Counts the criticals and warnings logged while it lives, and lets them
// through to the usual handler so that the test's output shows them.
class LoggedFaults {
public:
    LoggedFaults() { previous_ = g_log_set_default_handler(&LoggedFaults::note, this); }
    ~LoggedFaults() { g_log_set_default_handler(previous_, nullptr); }
    LoggedFaults(const LoggedFaults&) = delete;
    LoggedFaults& operator=(const LoggedFaults&) = delete;
    int count() const { return count_; }

private:
    static void note(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self)
    {
        auto* faults = static_cast<LoggedFaults*>(self);
        if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
            ++faults->count_;
        g_log_default_handler(domain, level, message, nullptr);
    }

    GLogFunc previous_ = nullptr;
    int count_ = 0;
};

// Holds what a screen reader's bridge has been given: it keeps every object
// it has handed out, and asks them again after the rows under them changed.
class BridgeCache {
public:
    ~BridgeCache()
    {
        for (AtkObject* object : held_)
            g_object_unref(object);
    }

    // Reads an object and all below it as the bridge fills its cache and
    // answers a reader's questions.
    void walk(AtkObject* object)
    {
        read(object);
        const int children = atk_object_get_n_accessible_children(object);
        for (int i = 0; i < children; ++i) {
            AtkObject* child = atk_object_ref_accessible_child(object, i);
            if (child == nullptr)
                continue;
            held_.push_back(child);
            walk(child);
        }
    }

    void readAgain()
    {
        for (AtkObject* object : held_)
            read(object);
    }

    std::size_t held() const { return held_.size(); }

private:
    static void read(AtkObject* object)
    {
        AtkStateSet* states = atk_object_ref_state_set(object);
        atk_state_set_contains_state(states, ATK_STATE_MANAGES_DESCENDANTS);
        atk_state_set_contains_state(states, ATK_STATE_DEFUNCT);
        if (states != nullptr)
            g_object_unref(states);
        atk_object_get_role(object);
        atk_object_get_name(object);
        atk_object_get_description(object);
        atk_object_get_index_in_parent(object);
        atk_object_get_parent(object);
        if (AtkRelationSet* relations = atk_object_ref_relation_set(object))
            g_object_unref(relations);
        atk_attribute_set_free(atk_object_get_attributes(object));
        if (ATK_IS_COMPONENT(object)) {
            int x = 0, y = 0, width = 0, height = 0;
            atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &width, &height, ATK_XY_SCREEN);
            if (AtkObject* at = atk_component_ref_accessible_at_point(ATK_COMPONENT(object), x + 2, y + 2,
                                                                      ATK_XY_SCREEN))
                g_object_unref(at);
        }
        if (ATK_IS_SELECTION(object)) {
            const int selected = atk_selection_get_selection_count(ATK_SELECTION(object));
            for (int i = 0; i < selected; ++i)
                if (AtkObject* row = atk_selection_ref_selection(ATK_SELECTION(object), i))
                    g_object_unref(row);
            atk_selection_is_child_selected(ATK_SELECTION(object), 0);
        }
    }

    std::vector<AtkObject*> held_;
};

void writeRegister(int rows)
{
    std::ofstream addresses("wendle.data", std::ios::binary), dates("wendle2.data", std::ios::binary),
        titles("wendle3.data", std::ios::binary);
    for (int i = 0; i < rows; ++i) {
        addresses << "\"http://host/" << i << "\"\r\n";
        dates << "\"2001/07/12\"\r\n";
        titles << "\"T" << i << "\"\r\n";
    }
}

// Every step a user takes with the lists while a screen reader reads them,
// and the objects it was given read again after each: nothing of it may
// make the toolkit or the lists' accessibles complain.
TEST(ListReader, AScreenReaderWalkingTheListsAsTheyChangeRaisesNoCritical)
{
    TemporaryCurrentDirectory directory;
    writeRegister(40);  // more than the lists show
    BridgeCache cache;
    LoggedFaults faults;
    {
        MainWindow window;
        Form1& form = *window.form;
        form.Raise();
        ListBox* const lists[] = {&form.List1(), &form.List2(), &form.List3()};
        const auto walkAll = [&] {
            pumpEvents(std::chrono::milliseconds(20));
            for (ListBox* list : lists) {
                cache.walk(gtk_widget_get_accessible(GTK_WIDGET(list->GetHandle())));
                cache.walk(gtk_widget_get_accessible(list->rowsWidget()));
            }
            cache.readAgain();
        };
        walkAll();  // empty
        press(form.Command4());
        ASSERT_EQ(form.List1().count(), 40u);
        walkAll();
        for (ListBox* list : lists) {
            selectRow(*list, 3);
            walkAll();
        }
        form.List1().SetFocus();
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == &form.List1(); }));
        wxUIActionSimulator keyboard;
        const std::pair<int, guint> keys[] = {
            {WXK_DOWN, GDK_KEY_Down}, {WXK_END, GDK_KEY_End},
            {WXK_PAGEUP, GDK_KEY_Page_Up}, {WXK_HOME, GDK_KEY_Home}};
        for (const auto& [key, keyval] : keys) {
            KeyReleases released(form, keyval);
            keyboard.Char(key);
            ASSERT_TRUE(waitUntil([&] { return released.count() == 1; })) << keyval;
            walkAll();
        }
        // The rows under the objects go, one at a time and all at once.
        press(form.Command8());
        press(form.Command9());
        press(form.Command10());
        walkAll();
        press(form.Command4());
        walkAll();
        for (ListBox* list : lists)
            list->clear();
        walkAll();
    }
    // And the window is gone while the bridge still holds them.
    pumpEvents(std::chrono::milliseconds(20));
    cache.readAgain();
    EXPECT_GT(cache.held(), 40u) << "the walk found too few rows to mean anything";
    EXPECT_EQ(faults.count(), 0);
}

}  // namespace
}  // namespace parlune::test
