/*
 * Checks the main window from outside, through its controls' state and places, GTK's own widgets,
 * the accessibility objects and real key presses, and then the pictures and the locale set-up it
 * rests on. A typical test builds a fresh MainWindow, brings it to a state by pressing its
 * buttons, and reads the result back. What a window depends on, a locale environment or an empty
 * current directory, is put in place before it is built. Toolkit work that finishes later is
 * awaited with waitUntil or pumpEvents before it is judged. Key presses go to whatever holds the
 * focus, so those tests raise the window and wait for the focus first.
 */
#include <cerrno>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <gtk/gtk.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "datafiles/listfile/NarrowCodePage.h"
#include "shell/DesktopLocale.h"
#include "shell/Pictures.h"
#include "shell/Twips.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

// One button with its expected state before and after Load. The button is held as a pointer to the
// accessor, so that one constant table can be applied to whichever window a test has built.
struct ButtonState {
    const char* name;
    wxButton& (Form1::*button)() const;
    bool enabledAtStart;
    bool enabledAfterLoad;
};

// Add, Erase and Browse are the three that change with Load. Save and Open stay disabled in both
// columns, since an empty Load gives nothing to save and no address has been chosen; the deletes
// are enabled throughout.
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
    // EXPECT rather than ASSERT, with the button's name in the message, so one run reports each
    // button that is wrong instead of stopping at the first.
    for (const ButtonState& state : buttonStates)
        EXPECT_EQ((window.form->*state.button)().IsEnabled(), state.enabledAtStart) << state.name;
}

TEST(MainWindow, LoadWithNoDataFilesEnablesAddEraseAndBrowse)
{
    // Declared before the window so that the empty directory is already current when Load is
    // pressed, and is left only after the window has been destroyed.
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
    // Places keep the table's proportions, grown alike for the desktop font.
    const auto px = [&form](int twips) { return twipsToPixels(&form, twips, form.layoutScale()); };
    // The numbers are twips, 1440 to the inch. At 96 dots an inch and a scale of 1, 15 twips make
    // a pixel, so 8415 by 7320 would be 561 by 488 pixels; a larger layout scale grows both.
    EXPECT_EQ(form.GetClientSize(), wxSize(px(8415), px(7320)));
    EXPECT_EQ(form.Command6().GetLabel(), utf8("登録消去"));
    EXPECT_EQ(form.Frame1().GetLabel(), "Open");
    EXPECT_EQ(form.Label1(1).GetLabel(), utf8("登録ＵＲＬまたはローカルパス（選択）"));
    EXPECT_EQ(form.List1().GetPosition(), wxPoint(px(2760), px(5640)));
    EXPECT_EQ(form.WebBrowser1().view().GetPosition(), wxPoint(px(240), px(1560)));
    EXPECT_EQ(form.WebBrowser1().view().GetSize(), wxSize(px(6015), px(3135)));
    // Load and Open belong to the frame; Exit lies over it but is the window's.
    EXPECT_EQ(form.Command4().GetParent(), &form.Frame1());
    EXPECT_EQ(form.Command5().GetParent(), &form.Frame1());
    EXPECT_EQ(form.Command3().GetParent(), &form.client());
    // Measured from the frame's corner as drawn, not from under its caption.
    int loadX = 0, loadY = 0;
    // The translation fails while either widget is unrealized, and before the frame has been laid
    // out the offset can still be 0. Waiting for both a success and a positive loadY keeps the two
    // checks below from reading coordinates that are not settled.
    ASSERT_TRUE(waitUntil([&] {
        return gtk_widget_translate_coordinates(GTK_WIDGET(form.Command4().GetHandle()),
                                                GTK_WIDGET(form.Frame1().GetHandle()), 0, 0,
                                                &loadX, &loadY) &&
               loadY > 0;
    }));
    // Two pixels of tolerance, because this offset comes from the theme's drawing and from
    // rounding, unlike the positions above, which are compared exactly.
    EXPECT_NEAR(loadX, px(240), 2);
    EXPECT_NEAR(loadY, px(360), 2);
    EXPECT_FALSE(form.Text2().IsShown());
    EXPECT_EQ(form.client().GetBackgroundColour(), wxColour(0, 64, 0));
    EXPECT_EQ(form.Frame1().GetBackgroundColour(), wxColour(64, 64, 0));
    EXPECT_EQ(form.Label3().GetForegroundColour(), wxColour(224, 224, 224));
    EXPECT_FALSE(form.HasFlag(wxMAXIMIZE_BOX));
}

TEST(MainWindow, EveryTextShowsWholeAtTheDesktopFontAndALargeOne)
{
    const TextFit ordinary = checkEveryTextShowsWhole(nullptr);
    // A lower bound on the list rows in view, so that texts which fit at the cost of a squeezed
    // list would still fail.
    EXPECT_GE(ordinary.rowsShown, 6.0);
    const TextFit large = checkEveryTextShowsWhole("Sans 16");
    // Both dimensions must grow with the font. Without this, a run in which "Sans 16" had no
    // effect would pass as a repeat of the ordinary one.
    EXPECT_GT(large.client.x, ordinary.client.x);
    EXPECT_GT(large.client.y, ordinary.client.y);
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
        // Set before the window is built, so that the picker is created under this case's
        // language. The environment outlives the window, being declared first.
        LocaleEnvironment environment(nullptr, nullptr, c.lang);
        TemporaryCurrentDirectory empty;
        MainWindow window;
        Form1& form = *window.form;
        EXPECT_EQ(form.DTPicker1().date(), (CalendarDate{2001, 7, 12})) << c.lang;
        EXPECT_EQ(form.DTPicker1().GetValue(), c.shown) << c.lang;
        // Add is disabled until Load has run, so the order of these two presses matters.
        press(form.Command4());
        press(form.Command1());
        ASSERT_EQ(form.List2().count(), 1u);
        // Compares the registered text with the box itself rather than with the expected string
        // again, which ties what Add writes to what the user saw.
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
    // The date a new picker holds. Rejected input must leave it standing, which is why each case
    // below builds its own window rather than inheriting the date accepted by the case before.
    const CalendarDate unchanged{2001, 7, 12};
    // 1601/01/01 and 9999/12/31 are accepted, and 1600/12/31, one day under the first, is refused.
    // 2024 is a leap year and 2023 is not, so 29 February passes in one and fails in the other.
    // 07/12/2001 is a real date but in the order of another locale, and an emptied box counts as
    // no date.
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
        // The simulated keys go to the focused window, whichever it is, so typing must not begin
        // until the picker has the focus. The toolkit reports the picker itself here, not the text
        // control inside it.
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == &picker; }));
        picker.GetTextCtrl()->SelectAll();
        wxUIActionSimulator keyboard;
        keyboard.Char(WXK_DELETE);
        // For the empty case the Delete above has already produced the text wanted, so there is
        // nothing to type.
        if (*c.typed != '\0')
            keyboard.Text(c.typed);
        // Keys are handled asynchronously. Tab is sent only once the whole text has arrived,
        // otherwise the picker could be left with half a date and judge that.
        ASSERT_TRUE(waitUntil([&] { return picker.GetValue() == c.typed; }));
        keyboard.Char(WXK_TAB);
        EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() != &picker; }));
        EXPECT_EQ(picker.date(), c.expected) << c.typed;
        // The box always ends up showing the date the picker holds.
        EXPECT_EQ(picker.GetValue(), picker.dateText()) << c.typed;
    }
}

// Tells whether one accessible object names another as a target of the given relation. An object
// without such a relation gives a null relation and so false. The relation set comes back as a new
// reference and is released here; the relation and its target array belong to that set, so they
// are used before the release and not freed separately.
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
    // The control is the widget that takes the focus, since that is the one a screen reader
    // announces: the rows inside a list and the text box inside the picker, not their outer
    // containers.
    const Case cases[] = {
        {&form.Label1(0), GTK_WIDGET(form.Text1().GetHandle()), "登録ＵＲＬまたはローカルパス"},
        {&form.Label2(0), GTK_WIDGET(form.Text3().GetHandle()), "タイトル"},
        {&form.Label1(1), form.List1().rowsWidget(), "登録ＵＲＬまたはローカルパス（選択）"},
        {&form.Label3(), form.List2().rowsWidget(), "登録日"},
        {&form.Label2(1), form.List3().rowsWidget(), "タイトル"},
        {nullptr, GTK_WIDGET(form.DTPicker1().GetTextCtrl()->GetHandle()), "登録日"},
    };
    for (const Case& c : cases) {
        AtkObject* control = gtk_widget_get_accessible(c.control);
        EXPECT_STREQ(atk_object_get_name(control), c.name);
        if (c.label == nullptr)
            continue;
        AtkObject* label = gtk_widget_get_accessible(GTK_WIDGET(c.label->GetHandle()));
        // The two directions are stored separately, one on each object, so a link made from the
        // label alone would satisfy this check and fail the next.
        EXPECT_TRUE(related(label, ATK_RELATION_LABEL_FOR, control)) << c.name;
        EXPECT_TRUE(related(control, ATK_RELATION_LABELLED_BY, label)) << c.name;
    }
}

// Wider than related(): it asks whether the relation exists at all, whatever its targets, and so
// can prove that an object has no label of any kind.
bool relatedToAnything(AtkObject* from, AtkRelationType type)
{
    AtkRelationSet* relations = atk_object_ref_relation_set(from);
    const bool found = atk_relation_set_contains(relations, type);
    g_object_unref(relations);
    return found;
}

TEST(MainWindow, ScreenReadersTellTheThreeDeletesApartAndTakeTheFrameCaptionForTheFrame)
{
    MainWindow window;
    Form1& form = *window.form;
    struct Case {
        wxButton& button;
        const char* description;
    };
    // The three buttons share one caption and therefore one accessible name, so the description is
    // what distinguishes them. Each must name the list its own button deletes from.
    const Case cases[] = {{form.Command10(), "登録日の選択行を削除"},
                          {form.Command9(), "タイトルの選択行を削除"},
                          {form.Command8(), "登録ＵＲＬの選択行を削除"}};
    for (const Case& c : cases) {
        AtkObject* button = gtk_widget_get_accessible(GTK_WIDGET(c.button.GetHandle()));
        EXPECT_STREQ(atk_object_get_name(button), "選択削除");
        EXPECT_STREQ(atk_object_get_description(button), c.description);
    }

    // The toolkit settles its tab order, and with it the mnemonic widgets,
    // when idle.
    pumpEvents(std::chrono::milliseconds(50));
    AtkObject* frame = gtk_widget_get_accessible(GTK_WIDGET(form.Frame1().GetHandle()));
    // The caption is a separate label widget inside the GTK frame, with an accessible object of
    // its own, so the relation can be tested between the two.
    AtkObject* caption =
        gtk_widget_get_accessible(gtk_frame_get_label_widget(GTK_FRAME(form.Frame1().GetHandle())));
    EXPECT_STREQ(atk_object_get_name(caption), "Open");
    EXPECT_TRUE(related(caption, ATK_RELATION_LABEL_FOR, frame));
    EXPECT_TRUE(related(frame, ATK_RELATION_LABELLED_BY, caption));
    // Erase follows the frame in the tab order.
    AtkObject* erase = gtk_widget_get_accessible(GTK_WIDGET(form.Command6().GetHandle()));
    // Guards against the caption being tied to the next control in the tab order, which would have
    // Erase announced as "Open". The line after rules out a label from anywhere else.
    EXPECT_FALSE(related(caption, ATK_RELATION_LABEL_FOR, erase));
    EXPECT_FALSE(relatedToAnything(erase, ATK_RELATION_LABELLED_BY));
}

// A picture scaled up from its pixels repeats each of them in a square;
// one drawn afresh at the larger size has edges finer than that.
bool blownUpPixels(const wxImage& image, int factor)
{
    // Compares each pixel with the top left one of its square. With a factor of 2, pixel (5, 3) is
    // compared with (4, 2). The factor must be at least 1, and at exactly 1 each pixel is its own
    // square, so the answer is true.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Integer division drops the remainder, so the corner never lies beyond the pixel
            // itself and stays inside the image even if its size is no multiple of the factor.
            const int bx = x / factor * factor, by = y / factor * factor;
            if (image.GetRed(x, y) != image.GetRed(bx, by) ||
                image.GetGreen(x, y) != image.GetGreen(bx, by) ||
                image.GetBlue(x, y) != image.GetBlue(bx, by))
                return false;
        }
    return true;
}

std::size_t colourCount(const wxImage& image)
{
    // Each colour is packed into one number, red highest: yellow (255, 255, 0) becomes 0xFFFF00.
    // Transparency is not counted.
    std::set<unsigned long> colours;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            colours.insert(image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y));
    return colours.size();
}

TEST(Pictures, AreTheirPixelDrawingsAtTheirOwnSizeAndSharpAtEveryOther)
{
    wxBitmapBundle house = housePicture(wxSize(32, 32));
    const wxImage drawn = house.GetBitmap(wxSize(32, 32)).ConvertToImage();
    // At its own size the picture must keep to a 16-colour palette; smoothed edges would add
    // blended shades and push the count over.
    EXPECT_LE(colourCount(drawn), 16u);
    for (double scale : {1.5, 2.0, 3.0}) {
        const wxSize size = house.GetPreferredBitmapSizeAtScale(scale);
        EXPECT_EQ(size, wxSize(32 * scale, 32 * scale));
        const wxImage larger = house.GetBitmap(size).ConvertToImage();
        ASSERT_EQ(larger.GetSize(), size);
        // The square test needs a whole factor, so the 1.5 size is checked for its dimensions and
        // its two sample colours alone.
        if (scale == 2.0 || scale == 3.0)
            EXPECT_FALSE(blownUpPixels(larger, static_cast<int>(scale))) << scale;
        // The same drawing: the middle of the door is yellow, the sky black.
        EXPECT_EQ(wxColour(larger.GetRed(size.x * 18 / 32, size.y * 28 / 32),
                           larger.GetGreen(size.x * 18 / 32, size.y * 28 / 32),
                           larger.GetBlue(size.x * 18 / 32, size.y * 28 / 32)),
                  wxColour(255, 255, 0)) << scale;
        // A point near the top right corner, two pixels in and one down: (46, 1) at 48 pixels,
        // (94, 1) at 96.
        EXPECT_EQ(wxColour(larger.GetRed(size.x - 2, 1), larger.GetGreen(size.x - 2, 1),
                           larger.GetBlue(size.x - 2, 1)),
                  *wxBLACK) << scale;
    }

    const wxIconBundle icons = windowIcons();
    // Without a fallback the bundle gives an invalid icon when it has no exact match, so IsOk
    // proves that this very size is supplied and not a neighbour rescaled.
    const wxIcon small = icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE);
    ASSERT_TRUE(small.IsOk());
    wxBitmap smallBitmap;
    smallBitmap.CopyFromIcon(small);
    EXPECT_LE(colourCount(smallBitmap.ConvertToImage()), 16u);
    const wxIcon large = icons.GetIcon(wxSize(64, 64), wxIconBundle::FALLBACK_NONE);
    ASSERT_TRUE(large.IsOk());
    wxBitmap largeBitmap;
    largeBitmap.CopyFromIcon(large);
    // The factor is 64 / 32, which would expose a large icon made by doubling the small one.
    EXPECT_FALSE(blownUpPixels(largeBitmap.ConvertToImage(), 2));
}

TEST(MainWindow, HousePictureFillsItsPlaceAtTheLayoutsScale)
{
    MainWindow window;
    Form1& form = *window.form;
    // 480 twips are a third of an inch, 32 pixels at 96 dots an inch and a scale of 1, the
    // picture's own size. At other scales both the control and its bitmap must follow.
    const int side = twipsToPixels(&form, 480, form.layoutScale());
    EXPECT_EQ(form.Image1().GetSize(), wxSize(side, side));
    EXPECT_EQ(form.Image1().GetBitmap().GetLogicalSize(), wxSize(side, side));
}

TEST(DesktopLocale, IsTakenFromTheEnvironmentForTheToolkitAndTheSystemTexts)
{
    struct Case {
        const char* lang;
        const char* noSpace;
        const char* cancel;
        const char* filterName;  // from the toolkit's own catalogue
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "デバイスに空き領域がありません", "キャンセル(_C)", "ファイル (%s)"},
        {"C", "No space left on device", "_Cancel", "Files (%s)"},
    };
    for (const Case& c : cases) {
        {
            // The block ends this environment before the second useDesktopLocale() below it. That
            // call then takes the locale from the environment as it stands outside the case, so
            // later tests do not run in the last case's language.
            LocaleEnvironment environment(nullptr, nullptr, c.lang);
            useDesktopLocale();
            // The Save failure box gives the reason as the system words it.
            EXPECT_EQ(std::error_code(ENOSPC, std::system_category()).message(), c.noSpace);
            // Asked of GTK's own catalogue, apart from the C library's message above and the
            // wxWidgets one below, because each of the three looks up its translations separately.
            EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), c.cancel);
            EXPECT_EQ(wxGetTranslation("Files (%s)"), utf8(c.filterName));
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
    // The round starts on the address list, so the first Tab must reach Text1, and the fifteenth
    // must come back to the list. Save and Open are missing from the order below because they are
    // disabled here and cannot take the focus.
    form.List1().SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() != nullptr; }));

    const std::vector<wxWindow*> expected = {
        &form.Text1(),      &form.Command1(), &form.Command3(), &form.WebBrowser1().view(),
        &form.Command4(),   &form.Command6(), &form.Command7(), &form.List2(),
        &form.DTPicker1(),  &form.Text3(),    &form.List3(),    &form.Command8(),
        &form.Command9(),   &form.Command10(), &form.List1()};
    // The pane's engine is no window of the toolkit's, so ask GTK itself.
    const auto hasFocus = [&form](wxWindow* control) {
        // The focus may sit on a widget nested inside the control, as with a list's rows or the
        // picker's text box, so a descendant counts as the control. No focus at all counts as a
        // miss.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(form.GetHandle()));
        auto* widget = GTK_WIDGET(control->GetHandle());
        return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
    };

    wxUIActionSimulator keyboard;
    for (wxWindow* next : expected) {
        keyboard.Char(WXK_TAB);
        // A miss is reported and the walk goes on, each step having its own one-second limit, so a
        // wrong order shows as a series of named controls.
        EXPECT_TRUE(waitUntil([&] { return hasFocus(next); },
                              std::chrono::milliseconds(1000)))
            << "focus did not reach " << next->GetClassInfo()->GetClassName();
    }
    // Shift+Tab walks the same round backwards, through the pane too.
    for (auto next = expected.rbegin() + 1; next != expected.rend(); ++next) {
        // The forward walk ended on the address list, the last entry, so the reverse walk skips it
        // and begins at Command10. That makes fourteen presses, ending on Text1. The number in the
        // message is the control's index in the forward order, 13 for Command10 down to 0.
        keyboard.Char(WXK_TAB, wxMOD_SHIFT);
        EXPECT_TRUE(waitUntil([&] { return hasFocus(*next); },
                              std::chrono::milliseconds(1000)))
            << "Shift+Tab did not reach " << (*next)->GetClassInfo()->GetClassName() << " at "
            << (expected.rend() - next - 1);
    }
}

}  // namespace
}  // namespace parlune::test
