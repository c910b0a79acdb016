#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/calctrl.h>
#include <wx/uiaction.h>

#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

// Counts the releases of keys in the box and its calendar, so a test can
// wait until a press has been handled, whether or not it changed anything
// and wherever the keyboard went on the way.
class KeyReleases {
public:
    explicit KeyReleases(DatePicker& picker) : box_(picker), calendar_(picker.calendar())
    {
        box_.Bind(wxEVT_KEY_UP, &KeyReleases::count, this);
        calendar_.Bind(wxEVT_KEY_UP, &KeyReleases::count, this);
    }
    ~KeyReleases()
    {
        box_.Unbind(wxEVT_KEY_UP, &KeyReleases::count, this);
        calendar_.Unbind(wxEVT_KEY_UP, &KeyReleases::count, this);
    }
    KeyReleases(const KeyReleases&) = delete;
    KeyReleases& operator=(const KeyReleases&) = delete;

    // Presses the key as the user does and waits until it is let go.
    bool press(int key, int modifiers = wxMOD_NONE)
    {
        const int before = released_;
        wxUIActionSimulator().Char(key, modifiers);
        return waitUntil([&] { return released_ > before; }, std::chrono::seconds(2));
    }

private:
    void count(wxKeyEvent& event)
    {
        ++released_;
        event.Skip();
    }
    wxWindow& box_;
    wxWindow& calendar_;
    int released_ = 0;
};

CalendarDate calendarDate(const wxCalendarCtrl& calendar)
{
    const wxDateTime date = calendar.GetDate();
    return {date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay()};
}

std::string shown(const DatePicker& picker)
{
    return picker.GetValue().utf8_string();
}

// Alt+Down, as the user drops the calendar down; its release goes to the
// calendar, which has the keyboard by then.
bool dropDown(DatePicker& picker)
{
    wxUIActionSimulator().Char(WXK_DOWN, wxMOD_ALT);
    return waitUntil([&] { return picker.calendarShown(); });
}

void focus(Form1& form, DatePicker& picker)
{
    form.Raise();
    picker.SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == &picker; }));
}

// Up and Down in the box step the part under the caret, in every order a
// locale writes a date in, and keep both the focus and the caret there.
TEST(DatePicker, UpAndDownStepThePartUnderTheCaretInTheLocalesOrder)
{
    struct Case {
        CalendarDate start;
        long caret;
        int key;
        const char* expected;
    };
    struct Locale {
        const char* lang;
        std::vector<Case> cases;
    };
    const Locale locales[] = {
        {"ja_JP.UTF-8",
         {
             {{2001, 7, 12}, 0, WXK_UP, "2002/07/12"},
             {{2001, 7, 12}, 4, WXK_DOWN, "2000/07/12"},  // just after the year
             {{2001, 7, 12}, 5, WXK_UP, "2001/08/12"},
             {{2001, 7, 12}, 7, WXK_DOWN, "2001/06/12"},
             {{2001, 7, 12}, 8, WXK_UP, "2001/07/13"},
             {{2001, 7, 12}, 10, WXK_DOWN, "2001/07/11"},  // at the end
             // A day past the new month's end is the month's last day.
             {{2001, 1, 31}, 5, WXK_UP, "2001/02/28"},
             {{2000, 2, 29}, 0, WXK_UP, "2001/02/28"},
             {{2001, 3, 31}, 6, WXK_DOWN, "2001/02/28"},
             // Steps carry into the next part.
             {{2001, 12, 31}, 9, WXK_UP, "2002/01/01"},
             {{2001, 12, 15}, 5, WXK_UP, "2002/01/15"},
             {{2001, 1, 1}, 9, WXK_DOWN, "2000/12/31"},
             // The range's ends hold.
             {{9999, 12, 31}, 9, WXK_UP, "9999/12/31"},
             {{9999, 6, 15}, 0, WXK_UP, "9999/12/31"},
             {{9999, 12, 15}, 5, WXK_UP, "9999/12/31"},
             {{1601, 1, 1}, 9, WXK_DOWN, "1601/01/01"},
             {{1601, 5, 5}, 2, WXK_DOWN, "1601/01/01"},
             // Page Up and Down step the month wherever the caret is.
             {{2001, 1, 31}, 0, WXK_PAGEUP, "2001/02/28"},
             {{2001, 7, 12}, 9, WXK_PAGEDOWN, "2001/06/12"},
         }},
        {"en_US.UTF-8",
         {
             {{2001, 7, 12}, 0, WXK_UP, "08/12/2001"},
             {{2001, 7, 12}, 3, WXK_UP, "07/13/2001"},
             {{2001, 7, 12}, 6, WXK_DOWN, "07/12/2000"},
             {{2001, 1, 31}, 1, WXK_UP, "02/28/2001"},
             {{9999, 12, 31}, 4, WXK_UP, "12/31/9999"},
         }},
        {"de_DE.UTF-8",
         {
             {{2001, 7, 12}, 0, WXK_UP, "13.07.2001"},
             {{2001, 7, 12}, 3, WXK_DOWN, "12.06.2001"},
             {{2001, 7, 12}, 10, WXK_UP, "12.07.2002"},
             {{2001, 1, 31}, 4, WXK_UP, "28.02.2001"},
         }},
    };
    for (const Locale& locale : locales) {
        LocaleEnvironment environment(nullptr, nullptr, locale.lang);
        MainWindow window;
        DatePicker& picker = window.form->DTPicker1();
        focus(*window.form, picker);
        KeyReleases keys(picker);
        for (const Case& c : locale.cases) {
            picker.choose(c.start);
            picker.SetInsertionPoint(c.caret);
            ASSERT_TRUE(keys.press(c.key)) << locale.lang << " " << c.expected;
            EXPECT_EQ(shown(picker), c.expected) << locale.lang << " from caret " << c.caret;
            EXPECT_EQ(picker.dateText(), picker.GetValue()) << c.expected;
            EXPECT_EQ(wxWindow::FindFocus(), &picker) << locale.lang << " " << c.expected;
            EXPECT_EQ(picker.GetInsertionPoint(), c.caret) << locale.lang << " " << c.expected;
        }
    }
}

// A date half typed is taken as on leaving the box before it is stepped,
// and a date that is no date gives way to the one the picker holds.
TEST(DatePicker, StepsATypedDateOrTheHeldOneWhenTheTextIsNoDate)
{
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    MainWindow window;
    DatePicker& picker = window.form->DTPicker1();
    focus(*window.form, picker);
    KeyReleases keys(picker);
    picker.SelectAll();
    wxUIActionSimulator().Text("2024/02/29");
    ASSERT_TRUE(waitUntil([&] { return shown(picker) == "2024/02/29"; }));
    picker.SetInsertionPoint(0);
    ASSERT_TRUE(keys.press(WXK_UP));
    EXPECT_EQ(picker.date(), (CalendarDate{2025, 2, 28}));

    picker.SelectAll();
    wxUIActionSimulator().Text("2024/02/3");
    ASSERT_TRUE(waitUntil([&] { return shown(picker) == "2024/02/3"; }));
    picker.SetInsertionPoint(9);
    ASSERT_TRUE(keys.press(WXK_DOWN));
    // An unchecked ICU reading would take 2024/02/3; the strict one refuses it.
    EXPECT_EQ(shown(picker), "2025/02/27");
}

// Alt+Down drops the calendar down with the keyboard in it: the day cursor
// is the highlighted day, and the keys move it, pick it or leave it.
TEST(DatePicker, CalendarCursorMovesByDayWeekMonthAndYearAndReturnPicksIt)
{
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    MainWindow window;
    DatePicker& picker = window.form->DTPicker1();
    focus(*window.form, picker);
    ASSERT_TRUE(dropDown(picker));
    wxCalendarCtrl& calendar = picker.calendar();
    GtkWidget* calendarWidget = GTK_WIDGET(calendar.GetHandle());
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_has_focus(calendarWidget); }));
    EXPECT_EQ(calendarDate(calendar), (CalendarDate{2001, 7, 12}));
    AtkObject* accessible = gtk_widget_get_accessible(calendarWidget);
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_CALENDAR);
    EXPECT_STREQ(atk_object_get_name(accessible), "2001年7月12日");

    struct Step {
        int key;
        int modifiers;
        CalendarDate cursor;
        const char* heard;
    };
    const Step steps[] = {
        {WXK_RIGHT, wxMOD_NONE, {2001, 7, 13}, "2001年7月13日"},
        {WXK_DOWN, wxMOD_NONE, {2001, 7, 20}, "2001年7月20日"},
        {WXK_LEFT, wxMOD_NONE, {2001, 7, 19}, "2001年7月19日"},
        {WXK_UP, wxMOD_NONE, {2001, 7, 12}, "2001年7月12日"},
        {WXK_DOWN, wxMOD_NONE, {2001, 7, 19}, "2001年7月19日"},
        {WXK_DOWN, wxMOD_NONE, {2001, 7, 26}, "2001年7月26日"},
        {WXK_DOWN, wxMOD_NONE, {2001, 8, 2}, "2001年8月2日"},  // past the month's grid
        {WXK_PAGEUP, wxMOD_NONE, {2001, 7, 2}, "2001年7月2日"},
        {WXK_END, wxMOD_NONE, {2001, 7, 31}, "2001年7月31日"},
        {WXK_PAGEDOWN, wxMOD_NONE, {2001, 8, 31}, "2001年8月31日"},
        {WXK_PAGEDOWN, wxMOD_NONE, {2001, 9, 30}, "2001年9月30日"},
        {WXK_HOME, wxMOD_NONE, {2001, 9, 1}, "2001年9月1日"},
        {WXK_PAGEDOWN, wxMOD_CONTROL, {2002, 9, 1}, "2002年9月1日"},
        {WXK_PAGEUP, wxMOD_CONTROL, {2001, 9, 1}, "2001年9月1日"},
        {WXK_RIGHT, wxMOD_CONTROL, {2001, 10, 1}, "2001年10月1日"},  // GTK's own keys
        {WXK_UP, wxMOD_CONTROL, {2000, 10, 1}, "2000年10月1日"},
    };
    KeyReleases keys(picker);
    for (const Step& step : steps) {
        ASSERT_TRUE(keys.press(step.key, step.modifiers)) << step.heard;
        EXPECT_EQ(calendarDate(calendar), step.cursor) << step.heard;
        EXPECT_STREQ(atk_object_get_name(accessible), step.heard);
        // Only a pick changes the picker.
        EXPECT_EQ(picker.date(), (CalendarDate{2001, 7, 12})) << step.heard;
    }

    ASSERT_TRUE(keys.press(WXK_RETURN));
    EXPECT_FALSE(picker.calendarShown());
    EXPECT_EQ(picker.date(), (CalendarDate{2000, 10, 1}));
    EXPECT_EQ(shown(picker), "2000/10/01");
    EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == &picker; }));

    // Escape leaves the date as it was; the next drop starts on it again.
    ASSERT_TRUE(dropDown(picker));
    EXPECT_EQ(calendarDate(calendar), (CalendarDate{2000, 10, 1}));
    ASSERT_TRUE(keys.press(WXK_RIGHT));
    ASSERT_TRUE(keys.press(WXK_ESCAPE));
    EXPECT_FALSE(picker.calendarShown());
    EXPECT_EQ(shown(picker), "2000/10/01");

    // Alt+Up closes it as Escape does.
    ASSERT_TRUE(dropDown(picker));
    ASSERT_TRUE(keys.press(WXK_LEFT));
    ASSERT_TRUE(keys.press(WXK_UP, wxMOD_ALT));
    EXPECT_FALSE(picker.calendarShown());
    EXPECT_EQ(shown(picker), "2000/10/01");

    // Space picks as Return does.
    ASSERT_TRUE(dropDown(picker));
    ASSERT_TRUE(keys.press(WXK_LEFT));
    ASSERT_TRUE(keys.press(WXK_SPACE));
    EXPECT_EQ(shown(picker), "2000/09/30");
}

TEST(DatePicker, CalendarCursorStaysWithinTheRange)
{
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    MainWindow window;
    DatePicker& picker = window.form->DTPicker1();
    struct Case {
        CalendarDate start;
        int key;
        int modifiers;
        CalendarDate cursor;
    };
    const Case cases[] = {
        {{9999, 12, 31}, WXK_RIGHT, wxMOD_NONE, {9999, 12, 31}},
        {{9999, 12, 28}, WXK_DOWN, wxMOD_NONE, {9999, 12, 31}},
        {{9999, 11, 15}, WXK_PAGEDOWN, wxMOD_CONTROL, {9999, 12, 31}},
        {{1601, 1, 1}, WXK_LEFT, wxMOD_NONE, {1601, 1, 1}},
        {{1601, 1, 20}, WXK_PAGEUP, wxMOD_NONE, {1601, 1, 1}},
    };
    focus(*window.form, picker);
    KeyReleases keys(picker);
    for (const Case& c : cases) {
        picker.choose(c.start);
        ASSERT_TRUE(dropDown(picker));
        ASSERT_TRUE(keys.press(c.key, c.modifiers));
        EXPECT_EQ(calendarDate(picker.calendar()), c.cursor);
        ASSERT_TRUE(keys.press(WXK_RETURN));
        EXPECT_EQ(picker.date(), c.cursor);
    }
}

// The drop button takes room in the box: the longest date must still fit
// beside it, at this desktop's font and at a large one.
TEST(DatePicker, TheDateShowsWholeBesideTheDropButton)
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* saved = nullptr;
    g_object_get(settings, "gtk-font-name", &saved, nullptr);
    for (const char* font : {static_cast<const char*>(nullptr), "Sans 16"}) {
        if (font != nullptr)
            g_object_set(settings, "gtk-font-name", font, nullptr);
        for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"}) {
            LocaleEnvironment environment(nullptr, nullptr, lang);
            MainWindow window;
            DatePicker& picker = window.form->DTPicker1();
            picker.choose({2008, 12, 28});  // wide digits in every place
            pumpEvents(std::chrono::milliseconds(50));
            GtkEntry* entry = GTK_ENTRY(picker.GetHandle());
            GdkRectangle textArea, icon;
            gtk_entry_get_text_area(entry, &textArea);
            gtk_entry_get_icon_area(entry, GTK_ENTRY_ICON_SECONDARY, &icon);
            int textWidth = 0;
            pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &textWidth, nullptr);
            EXPECT_LE(textWidth, textArea.width) << lang << " at " << (font ? font : "the desktop font");
            EXPECT_LE(textArea.x + textArea.width, icon.x) << lang;
            EXPECT_GT(icon.width, 0) << lang;
        }
    }
    g_object_set(settings, "gtk-font-name", saved, nullptr);
    g_free(saved);
}

// Clicks as the mouse makes them, at the drop button's place on the screen.
TEST(DatePicker, AClickOnTheDropButtonDropsTheCalendarDownAndAnotherClosesIt)
{
    MainWindow window;
    DatePicker& picker = window.form->DTPicker1();
    focus(*window.form, picker);
    GtkWidget* entry = GTK_WIDGET(picker.GetHandle());
    GtkWidget* top = gtk_widget_get_toplevel(entry);
    GdkRectangle icon;
    gtk_entry_get_icon_area(GTK_ENTRY(entry), GTK_ENTRY_ICON_SECONDARY, &icon);
    int x = 0, y = 0, originX = 0, originY = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(entry, top, icon.x + icon.width / 2,
                                                 icon.y + icon.height / 2, &x, &y));
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    wxUIActionSimulator mouse;
    mouse.MouseMove(originX + x, originY + y);
    mouse.MouseClick();
    ASSERT_TRUE(waitUntil([&] { return picker.calendarShown(); }));
    EXPECT_TRUE(waitUntil([&] { return gtk_widget_has_focus(GTK_WIDGET(picker.calendar().GetHandle())); }));
    mouse.MouseClick();
    EXPECT_TRUE(waitUntil([&] { return !picker.calendarShown(); }));
    // A late reopening would show by now, after a key the box has handled.
    KeyReleases keys(picker);
    ASSERT_TRUE(keys.press(WXK_UP));
    EXPECT_FALSE(picker.calendarShown());
}

// Through the toolkit's accessibility objects, as a screen reader meets
// them: a date editor named by its heading, a named drop button that
// drops the calendar down, and a calendar named by its cursor's day.
TEST(DatePicker, ScreenReadersHearADateEditorItsDropButtonAndTheCursorDay)
{
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    MainWindow window;
    DatePicker& picker = window.form->DTPicker1();
    AtkObject* box = gtk_widget_get_accessible(GTK_WIDGET(picker.GetHandle()));
    EXPECT_EQ(atk_object_get_role(box), ATK_ROLE_DATE_EDITOR);
    EXPECT_STREQ(atk_object_get_name(box), "登録日");

    AtkObject* button = nullptr;
    for (int i = 0; i < atk_object_get_n_accessible_children(box); ++i) {
        AtkObject* child = atk_object_ref_accessible_child(box, i);
        if (atk_object_get_role(child) == ATK_ROLE_PUSH_BUTTON)
            button = child;
        else
            g_object_unref(child);
    }
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(atk_object_get_name(button), "カレンダーを開く");
    ASSERT_TRUE(ATK_IS_ACTION(button));
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(button)), 1);

    focus(*window.form, picker);
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(button), 0));
    g_object_unref(button);
    ASSERT_TRUE(waitUntil([&] { return picker.calendarShown(); }));
    GtkWidget* calendar = GTK_WIDGET(picker.calendar().GetHandle());
    EXPECT_TRUE(waitUntil([&] { return gtk_widget_has_focus(calendar); }));
    AtkObject* calendarObject = gtk_widget_get_accessible(calendar);
    EXPECT_EQ(atk_object_get_role(calendarObject), ATK_ROLE_CALENDAR);
    EXPECT_STREQ(atk_object_get_name(calendarObject), "2001年7月12日");
    // Its keys are told, since GTK's calendar says nothing of them.
    const char* help = atk_object_get_description(calendarObject);
    ASSERT_NE(help, nullptr);
    EXPECT_NE(std::string(help).find("Page Up"), std::string::npos) << help;
    AtkStateSet* states = atk_object_ref_state_set(calendarObject);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSED));
    g_object_unref(states);
    KeyReleases keys(picker);
    ASSERT_TRUE(keys.press(WXK_ESCAPE));
}

}  // namespace
}  // namespace parlune::test
