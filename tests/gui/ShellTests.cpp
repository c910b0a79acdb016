#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include <gtk/gtk.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "datafiles/format/NarrowCodePage.h"
#include "shell/DesktopLocale.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

struct ButtonState {
    const char* name;
    wxButton& (Form1::*button)() const;
    bool enabledAtStart;
    bool enabledAfterLoad;
};

const ButtonState buttonStates[] = {
    {"Add", &Form1::Command1, false, true},     {"Save", &Form1::Command2, false, false},
    {"Exit", &Form1::Command3, true, true},     {"Load", &Form1::Command4, true, true},
    {"Open", &Form1::Command5, false, false},   {"Erase", &Form1::Command6, false, true},
    {"Browse", &Form1::Command7, false, true},  {"delete address", &Form1::Command8, true, true},
    {"delete title", &Form1::Command9, true, true}, {"delete date", &Form1::Command10, true, true},
};

TEST(MainWindow, OnlyLoadExitAndTheDeletesStartEnabled)
{
    MainWindow window;
    for (const ButtonState& state : buttonStates)
        EXPECT_EQ((window.form->*state.button)().IsEnabled(), state.enabledAtStart) << state.name;
}

TEST(MainWindow, LoadWithNoDataFilesEnablesAddEraseAndBrowse)
{
    TemporaryCurrentDirectory empty;
    MainWindow window;
    press(window.form->Command4());
    for (const ButtonState& state : buttonStates)
        EXPECT_EQ((window.form->*state.button)().IsEnabled(), state.enabledAfterLoad) << state.name;
    EXPECT_EQ(window.form->List1().count(), 0u);
}

TEST(MainWindow, CaptionsAndPlacesFollowTheLayout)
{
    MainWindow window;
    Form1& form = *window.form;
    EXPECT_EQ(form.GetTitle(), "Parlune Ver1.0");
    EXPECT_EQ(form.GetClientSize(), form.FromDIP(wxSize(561, 488)));
    EXPECT_EQ(form.Command6().GetLabel(), utf8("登録消去"));
    EXPECT_EQ(form.Frame1().GetLabel(), "Open");
    EXPECT_EQ(form.Label1(1).GetLabel(), utf8("登録ＵＲＬまたはローカルパス（選択）"));
    EXPECT_EQ(form.List1().GetPosition(), form.FromDIP(wxPoint(184, 376)));
    EXPECT_EQ(form.WebBrowser1().view().GetPosition(), form.FromDIP(wxPoint(16, 104)));
    EXPECT_EQ(form.WebBrowser1().view().GetSize(), form.FromDIP(wxSize(401, 209)));
    // Load and Open belong to the frame; Exit lies over it but is the window's.
    EXPECT_EQ(form.Command4().GetParent(), &form.Frame1());
    EXPECT_EQ(form.Command5().GetParent(), &form.Frame1());
    EXPECT_EQ(form.Command3().GetParent(), &form.client());
    // Measured from the frame's corner as drawn, not from under its caption.
    int loadX = 0, loadY = 0;
    ASSERT_TRUE(waitUntil([&] {
        return gtk_widget_translate_coordinates(GTK_WIDGET(form.Command4().GetHandle()),
                                                GTK_WIDGET(form.Frame1().GetHandle()), 0, 0,
                                                &loadX, &loadY) &&
               loadY > 0;
    }));
    EXPECT_NEAR(loadX, form.FromDIP(16), 2);
    EXPECT_NEAR(loadY, form.FromDIP(24), 2);
    EXPECT_FALSE(form.Text2().IsShown());
    EXPECT_EQ(form.client().GetBackgroundColour(), wxColour(0, 64, 0));
    EXPECT_EQ(form.Frame1().GetBackgroundColour(), wxColour(64, 64, 0));
    EXPECT_EQ(form.Label3().GetForegroundColour(), wxColour(224, 224, 224));
    EXPECT_FALSE(form.HasFlag(wxMAXIMIZE_BOX));
}

TEST(MainWindow, DatePickerOpensOnTwelfthJuly2001InTheFormAddWrites)
{
    struct Case {
        const char* lang;
        const char* shown;
    };
    // The C library's own %x would show 2001年07月12日 under ja_JP.
    const Case cases[] = {
        {"ja_JP.UTF-8", "2001/07/12"}, {"en_US.UTF-8", "07/12/2001"}, {"C", "07/12/2001"}};
    for (const Case& c : cases) {
        LocaleEnvironment environment(nullptr, nullptr, c.lang);
        TemporaryCurrentDirectory empty;
        MainWindow window;
        Form1& form = *window.form;
        EXPECT_EQ(form.DTPicker1().date(), (CalendarDate{2001, 7, 12})) << c.lang;
        EXPECT_EQ(form.DTPicker1().GetValue(), c.shown) << c.lang;
        press(form.Command4());
        press(form.Command1());
        ASSERT_EQ(form.List2().count(), 1u);
        EXPECT_EQ(wxString::FromUTF8(std::string(form.List2().item(0))), form.DTPicker1().GetValue())
            << c.lang;
    }
}

// Typed with real keys, then left with Tab, as a user edits the date.
TEST(MainWindow, DatePickerTakesATypedDateInItsOwnFormAndWithinItsRange)
{
    struct Case {
        const char* typed;
        CalendarDate expected;
    };
    const CalendarDate unchanged{2001, 7, 12};
    const Case cases[] = {
        {"2024/02/29", {2024, 2, 29}}, {"9999/12/31", {9999, 12, 31}},
        {"1601/01/01", {1601, 1, 1}},  {"1600/12/31", unchanged},
        {"2023/02/29", unchanged},     {"2001/13/01", unchanged},
        {"07/12/2001", unchanged},     {"", unchanged},
    };
    LocaleEnvironment japanese(nullptr, nullptr, "ja_JP.UTF-8");
    for (const Case& c : cases) {
        MainWindow window;
        DatePicker& picker = window.form->DTPicker1();
        window.form->Raise();
        picker.GetTextCtrl()->SetFocus();
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == &picker; }));
        picker.GetTextCtrl()->SelectAll();
        wxUIActionSimulator keyboard;
        keyboard.Char(WXK_DELETE);
        if (*c.typed != '\0')
            keyboard.Text(c.typed);
        ASSERT_TRUE(waitUntil([&] { return picker.GetValue() == c.typed; }));
        keyboard.Char(WXK_TAB);
        EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() != &picker; }));
        EXPECT_EQ(picker.date(), c.expected) << c.typed;
        // The box always ends up showing the date the picker holds.
        EXPECT_EQ(picker.GetValue(), picker.dateText()) << c.typed;
    }
}

bool related(AtkObject* from, AtkRelationType type, AtkObject* to)
{
    AtkRelationSet* relations = atk_object_ref_relation_set(from);
    AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, type);
    bool found = false;
    if (relation != nullptr) {
        GPtrArray* targets = atk_relation_get_target(relation);
        for (guint i = 0; i < targets->len; ++i)
            found = found || g_ptr_array_index(targets, i) == to;
    }
    g_object_unref(relations);
    return found;
}

// Through the toolkit's accessibility objects, as a screen reader meets them.
TEST(MainWindow, ScreenReadersHearEachBoxPickerAndListByItsLabel)
{
    MainWindow window;
    Form1& form = *window.form;
    struct Case {
        wxStaticText* label;  // null for the picker, which has none
        GtkWidget* control;
        const char* name;
    };
    const Case cases[] = {
        {&form.Label1(0), GTK_WIDGET(form.Text1().GetHandle()), "登録ＵＲＬまたはローカルパス"},
        {&form.Label2(0), GTK_WIDGET(form.Text3().GetHandle()), "タイトル"},
        {&form.Label1(1), form.List1().GtkGetTreeView(), "登録ＵＲＬまたはローカルパス（選択）"},
        {&form.Label3(), form.List2().GtkGetTreeView(), "登録日"},
        {&form.Label2(1), form.List3().GtkGetTreeView(), "タイトル"},
        {nullptr, GTK_WIDGET(form.DTPicker1().GetTextCtrl()->GetHandle()), "登録日"},
    };
    for (const Case& c : cases) {
        AtkObject* control = gtk_widget_get_accessible(c.control);
        EXPECT_STREQ(atk_object_get_name(control), c.name);
        if (c.label == nullptr)
            continue;
        AtkObject* label = gtk_widget_get_accessible(GTK_WIDGET(c.label->GetHandle()));
        EXPECT_TRUE(related(label, ATK_RELATION_LABEL_FOR, control)) << c.name;
        EXPECT_TRUE(related(control, ATK_RELATION_LABELLED_BY, label)) << c.name;
    }
}

TEST(DesktopLocale, IsTakenFromTheEnvironmentForTheToolkitAndTheSystemTexts)
{
    struct Case {
        const char* lang;
        const char* noSpace;
        const char* cancel;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "デバイスに空き領域がありません", "キャンセル(_C)"},
        {"C", "No space left on device", "_Cancel"},
    };
    for (const Case& c : cases) {
        {
            LocaleEnvironment environment(nullptr, nullptr, c.lang);
            useDesktopLocale();
            // The Save failure box gives the reason as the system words it.
            EXPECT_EQ(std::error_code(ENOSPC, std::system_category()).message(), c.noSpace);
            EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), c.cancel);
            // The data files do not follow the locale.
            EXPECT_TRUE(NarrowCodePage::system().isUtf8());
        }
        useDesktopLocale();
    }
}

// Focus moves with real Tab presses, so this checks what the user gets.
TEST(MainWindow, TabVisitsTheControlsInTabIndexOrderFromTheAddressList)
{
    TemporaryCurrentDirectory empty;
    MainWindow window;
    Form1& form = *window.form;
    press(form.Command4());  // so that Browse and Erase are in the round too
    form.Raise();
    form.List1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() != nullptr; }));

    const std::vector<wxWindow*> expected = {
        &form.Text1(),      &form.Command1(), &form.Command3(), &form.WebBrowser1().view(),
        &form.Command4(),   &form.Command6(), &form.Command7(), &form.List2(),
        &form.DTPicker1(),  &form.Text3(),    &form.List3(),    &form.Command8(),
        &form.Command9(),   &form.Command10(), &form.List1()};
    // The pane's engine is no window of the toolkit's, so ask GTK itself.
    const auto hasFocus = [&form](wxWindow* control) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(form.GetHandle()));
        auto* widget = GTK_WIDGET(control->GetHandle());
        return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
    };

    wxUIActionSimulator keyboard;
    for (wxWindow* next : expected) {
        keyboard.Char(WXK_TAB);
        EXPECT_TRUE(waitUntil([&] { return hasFocus(next); },
                              std::chrono::milliseconds(1000)))
            << "focus did not reach " << next->GetClassInfo()->GetClassName();
    }
}

}  // namespace
}  // namespace parlune::test
