#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/uiaction.h>

#include "register/RowsView.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/KeyReleases.h"

namespace parlune::test {
namespace {

// A window after Load in an empty directory, the state in which Add and
// Browse can first be pressed.
struct LoadedWindow {
    LoadedWindow() { press(window.form->Command4()); }
    Form1& form() const { return *window.form; }

    TemporaryCurrentDirectory directory;
    MainWindow window;
};

void add(Form1& form, const char* address, const char* title)
{
    form.Text1().ChangeValue(utf8(address));
    form.Text3().ChangeValue(utf8(title));
    press(form.Command1());
}

// Three registrations, so that a removal in the middle shows which item went.
void addThree(Form1& form)
{
    add(form, "http://a.example/", "A");
    add(form, "/home/user/b.html", "B");
    add(form, "file:///c.html", "C");
}

// Where a row of a list is on the screen, for the real mouse.
wxPoint rowOnScreen(ListBox& list, std::size_t row)
{
    GtkWidget* rows = list.rowsWidget();
    const GdkRectangle cell = rowsViewRowArea(rows, row);
    pumpEvents();
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(rows), &originX, &originY);
    return {originX + 20, originY + cell.y + cell.height / 2};
}

void clickRow(ListBox& list, std::size_t row)
{
    list.GetParent()->Raise();
    const wxPoint where = rowOnScreen(list, row);
    wxUIActionSimulator mouse;
    mouse.MouseMove(where);
    pumpEvents();
    mouse.MouseClick();
}

TEST(RegisterAdd, AppendsBothBoxesAndThePickerDateAsTheyAreAndEnablesSave)
{
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    LoadedWindow loaded;
    Form1& form = loaded.form();
    ASSERT_FALSE(form.Command2().IsEnabled());

    add(form, "http://example.com/", "NoTitle");
    EXPECT_TRUE(form.Command2().IsEnabled());
    // Nothing is trimmed or refused: empty texts, spaces and duplicates too.
    add(form, "", "");
    add(form, "  /home/user/メモ.txt  ", " 日本語のタイトル ");
    add(form, "http://example.com/", "NoTitle");

    EXPECT_EQ(itemsOf(form.List1()),
              (std::vector<std::string>{"http://example.com/", "", "  /home/user/メモ.txt  ",
                                        "http://example.com/"}));
    EXPECT_EQ(itemsOf(form.List2()), std::vector<std::string>(4, "2001/07/12"));
    EXPECT_EQ(itemsOf(form.List3()), (std::vector<std::string>{"NoTitle", "", " 日本語のタイトル ",
                                                               "NoTitle"}));
    // The boxes keep what was typed, ready for the next registration.
    EXPECT_EQ(form.Text1().GetValue(), "http://example.com/");
    EXPECT_EQ(form.Text3().GetValue(), "NoTitle");
    EXPECT_FALSE(form.List1().selectedIndex());
}

TEST(RegisterAdd, WritesTheDateInTheUsersShortFormWithFourYearDigits)
{
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", "2001/07/12"},
        {nullptr, nullptr, "en_US.UTF-8", "07/12/2001"},
        {nullptr, nullptr, "de_DE.UTF-8", "12.07.2001"},
        {nullptr, nullptr, "ja_JP", "2001/07/12"},
        // LC_ALL rules over LC_TIME, and LC_TIME over LANG, as for any program.
        {"de_DE.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8", "12.07.2001"},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "2001/07/12"},
        {"", "de_DE@euro", "en_US.UTF-8", "12.07.2001"},
    };
    for (const Case& c : cases) {
        LocaleEnvironment environment(c.lcAll, c.lcTime, c.lang);
        LoadedWindow loaded;
        press(loaded.form().Command1());
        ASSERT_EQ(loaded.form().List2().count(), 1u);
        EXPECT_EQ(loaded.form().List2().item(0), c.expected)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_TIME=" << (c.lcTime ? c.lcTime : "(unset)") << " LANG=" << c.lang;
    }
}

struct DeleteButton {
    const char* name;
    wxButton& (Form1::*button)() const;
    ListBox& (Form1::*list)() const;
};

const DeleteButton deleteButtons[] = {
    {"address delete (Command8)", &Form1::Command8, &Form1::List1},
    {"title delete (Command9)", &Form1::Command9, &Form1::List3},
    {"date delete (Command10)", &Form1::Command10, &Form1::List2},
};

TEST(RegisterDelete, EachButtonRemovesTheSelectedItemOfItsOwnListOnly)
{
    for (const DeleteButton& d : deleteButtons) {
        SCOPED_TRACE(d.name);
        LoadedWindow loaded;
        Form1& form = loaded.form();
        addThree(form);
        form.Command2().Disable();
        const auto before = [&] {
            return std::vector{itemsOf(form.List1()), itemsOf(form.List2()), itemsOf(form.List3())};
        }();
        ListBox& own = (form.*d.list)();
        selectRow(own, 1);

        press((form.*d.button)());

        EXPECT_TRUE(form.Command2().IsEnabled());
        EXPECT_FALSE(own.selectedIndex());
        for (int i = 0; i < 3; ++i) {
            ListBox& list = i == 0 ? form.List1() : i == 1 ? form.List2() : form.List3();
            std::vector<std::string> expected = before[i];
            if (&list == &own)
                expected.erase(expected.begin() + 1);
            EXPECT_EQ(itemsOf(list), expected);
        }
    }
}

TEST(RegisterDelete, WithNothingSelectedChangesNoListButStillEnablesSave)
{
    for (const DeleteButton& d : deleteButtons) {
        SCOPED_TRACE(d.name);
        LoadedWindow loaded;
        Form1& form = loaded.form();

        // Empty lists first, then full ones with a selection in the other two.
        press((form.*d.button)());
        EXPECT_TRUE(form.Command2().IsEnabled());
        EXPECT_EQ(form.List1().count() + form.List2().count() + form.List3().count(), 0u);

        addThree(form);
        for (ListBox* list : {&form.List1(), &form.List2(), &form.List3()})
            if (list != &(form.*d.list)())
                selectRow(*list, 2);
        form.Command2().Disable();
        press((form.*d.button)());
        EXPECT_TRUE(form.Command2().IsEnabled());
        for (ListBox* list : {&form.List1(), &form.List2(), &form.List3()}) {
            EXPECT_EQ(list->count(), 3u);
            if (list != &(form.*d.list)())
                EXPECT_EQ(list->selectedIndex(), 2u) << "a selection elsewhere was lost";
        }
    }
}

TEST(RegisterSelect, AnAddressGoesToTheHolderAndEnablesOpen)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    addThree(form);
    ASSERT_FALSE(form.Command5().IsEnabled());

    selectRow(form.List1(), 1);
    EXPECT_EQ(form.Text2().GetValue(), "/home/user/b.html");
    EXPECT_TRUE(form.Command5().IsEnabled());
    selectRow(form.List1(), 2);
    EXPECT_EQ(form.Text2().GetValue(), "file:///c.html");
    // The holder is never shown, whatever it holds.
    EXPECT_FALSE(form.Text2().IsShown());
}

TEST(RegisterSelect, DatesAndTitlesAreNotAddresses)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    addThree(form);
    const wxString held = form.Text2().GetValue();

    selectRow(form.List2(), 1);
    selectRow(form.List3(), 2);
    EXPECT_EQ(form.Text2().GetValue(), held);
    EXPECT_FALSE(form.Command5().IsEnabled());
}

TEST(RegisterSelect, RemovingTheHeldAddressKeepsItHeldAndOpenable)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    addThree(form);
    selectRow(form.List1(), 0);

    press(form.Command8());
    EXPECT_EQ(itemsOf(form.List1()), (std::vector<std::string>{"/home/user/b.html", "file:///c.html"}));
    EXPECT_EQ(form.Text2().GetValue(), "http://a.example/");
    EXPECT_TRUE(form.Command5().IsEnabled());
    // A second delete with nothing selected leaves the holder alone too.
    press(form.Command8());
    EXPECT_EQ(form.List1().count(), 2u);
    EXPECT_EQ(form.Text2().GetValue(), "http://a.example/");
}

// The real mouse and keyboard, so that the native control's own selection
// signal is what reaches the command, not an event made by the test.
TEST(RegisterSelect, RealClicksSelectAddressesAndADeleteLeavesTheHolderAlone)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    addThree(form);

    clickRow(form.List1(), 1);
    ASSERT_TRUE(waitUntil([&] { return form.List1().selectedIndex() == 1u; }));
    EXPECT_EQ(form.Text2().GetValue(), "/home/user/b.html");
    EXPECT_TRUE(form.Command5().IsEnabled());

    clickRow(form.List1(), 0);
    ASSERT_TRUE(waitUntil([&] { return form.Text2().GetValue() == "http://a.example/"; }));

    // The clicked row holds the view's cursor; removing it must not select
    // the row that moves up into its place.
    press(form.Command8());
    pumpEvents();
    EXPECT_EQ(itemsOf(form.List1()), (std::vector<std::string>{"/home/user/b.html", "file:///c.html"}));
    EXPECT_FALSE(form.List1().selectedIndex());
    EXPECT_EQ(form.Text2().GetValue(), "http://a.example/");
}

TEST(RegisterSelect, DownArrowInTheAddressListSelectsTheNextAddress)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    addThree(form);
    selectRow(form.List1(), 0);
    form.Raise();
    form.List1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_has_focus(form.List1().rowsWidget()); }));

    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_DOWN);
    ASSERT_TRUE(waitUntil([&] { return form.Text2().GetValue() == "/home/user/b.html"; }))
        << "held: " << form.Text2().GetValue();
    keyboard.Char(WXK_DOWN);
    EXPECT_TRUE(waitUntil([&] { return form.Text2().GetValue() == "file:///c.html"; }));
    EXPECT_EQ(form.List1().selectedIndex(), 2u);
}

// Real Tab presses through the whole tab order, twice, over filled lists:
// GTK's tree view selects its first row when it takes the focus, which
// would hold an address nobody chose and arm the deletes.
TEST(RegisterSelect, FocusEnteringAListSelectsNothing)
{
    LoadedWindow loaded;
    Form1& form = loaded.form();
    addThree(form);
    form.Raise();
    form.Text1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == &form.Text1(); }));

    const std::vector<ListBox*> lists = {&form.List1(), &form.List2(), &form.List3()};
    std::vector<bool> reached(lists.size(), false);
    wxUIActionSimulator keyboard;
    KeyReleases releases(form, GDK_KEY_Tab);
    for (int press = 0; press < 32; ++press) {
        keyboard.Char(WXK_TAB);
        // Its release comes after the press has been handled.
        ASSERT_TRUE(waitUntil([&] { return releases.count() == press + 1; })) << "press " << press;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            reached[i] = reached[i] || gtk_widget_has_focus(lists[i]->rowsWidget());
            EXPECT_FALSE(lists[i]->selectedIndex()) << "list " << i + 1 << " at press " << press;
        }
    }
    EXPECT_EQ(reached, std::vector<bool>(lists.size(), true));
    EXPECT_EQ(form.Text2().GetValue(), "Text2");
    EXPECT_FALSE(form.Command5().IsEnabled());

    // The arrow keys still choose, as before.
    form.List1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_has_focus(form.List1().rowsWidget()); }));
    EXPECT_FALSE(form.List1().selectedIndex());
    keyboard.Char(WXK_DOWN);
    EXPECT_TRUE(waitUntil([&] { return form.List1().selectedIndex().has_value(); }));
    EXPECT_TRUE(form.Command5().IsEnabled());
    EXPECT_EQ(form.Text2().GetValue(), wxString::FromUTF8(std::string(form.List1().item(*form.List1().selectedIndex()))));
}

// Positions past 32,767 (and 65,535) must work as the first few do.
TEST(RegisterLargeList, AppendsRemovesAndSelectsFarPastSixteenBits)
{
    constexpr std::size_t size = 100'000;
    ItemList items;
    for (std::size_t i = 0; i < size; ++i)
        items.append("http://host/" + std::to_string(i));

    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    LoadedWindow loaded;
    Form1& form = loaded.form();
    form.List1().assign(items);
    form.List2().assign(items);
    form.List3().assign(std::move(items));

    add(form, "http://last/", "last");
    EXPECT_EQ(form.List1().count(), size + 1);
    EXPECT_EQ(form.List1().item(size), "http://last/");
    EXPECT_EQ(form.List2().item(size), "2001/07/12");
    EXPECT_EQ(form.List3().item(size), "last");

    selectRow(form.List1(), 70'000);
    EXPECT_EQ(form.List1().selectedIndex(), 70'000u);
    EXPECT_EQ(form.Text2().GetValue(), "http://host/70000");

    for (const DeleteButton& d : deleteButtons) {
        ListBox& list = (form.*d.list)();
        selectRow(list, 40'000);
        press((form.*d.button)());
        EXPECT_EQ(list.count(), size) << d.name;
        EXPECT_EQ(list.item(39'999), "http://host/39999") << d.name;
        EXPECT_EQ(list.item(40'000), "http://host/40001") << d.name;
        EXPECT_FALSE(list.selectedIndex()) << d.name;
    }
    EXPECT_EQ(form.Text2().GetValue(), "http://host/40000");

    // A real click far down the list reaches the right item.
    clickRow(form.List1(), 65'600);
    ASSERT_TRUE(waitUntil([&] { return form.List1().selectedIndex() == 65'600u; }));
    EXPECT_EQ(form.Text2().GetValue(), "http://host/65601");
}

// A data file may hold a line of megabytes; its row shows the start of it
// (drawing all of it at every paint held the window for seconds), while the
// item, the holder and Save keep every byte.
TEST(RegisterLongItem, RowShowsTheStartAndTheItemStaysWhole)
{
    MainWindow window;
    Form1& form = *window.form;
    const std::string item = "http://a/" + std::string(1'000'000, 'x') + "日本";
    form.List1().append(item);

    const std::string text(rowsViewShownText(form.List1().rowsWidget(), 0));
    EXPECT_LT(text.size(), 10'000u);
    EXPECT_EQ(item.compare(0, text.size(), text), 0);

    EXPECT_EQ(form.List1().item(0), item);
    // "日" at the cut: the row stops before it rather than inside it.
    const std::string cut = "ab" + std::string(4093, 'y') + "日本";
    form.List1().append(cut);
    EXPECT_EQ(rowsViewShownText(form.List1().rowsWidget(), 1), cut.substr(0, 4095));
}

}  // namespace
}  // namespace parlune::test
