/*
 * Drives the program's main window through its real controls and checks what a user meets:
 * captions and first states, the names a screen reader is told, a register loaded and written
 * back, and a row selected by a click. The fixture builds a new window for each test in a scratch
 * folder made current, so the register files written there are the ones Load and Save work on.
 * Most tests write the register, press Load, act, and then compare the lists as UTF-8 text or the
 * files byte for byte with the CP932 constants. Showing, clicking and destroying finish only when
 * events are processed, so those steps go through waitUntil.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/msw/wrapwin.h>
#include <oleacc.h>

#include "WindowEvents.h"
#include "shell/EventWiring.h"
#include "shell/Form1.h"
#include "shell/StartUp.h"
#include "tests/support/ScratchFolder.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// A register from a Japanese Windows, in CP932: 表 and ソ end in 0x5C, the
// byte of a backslash.
const std::string cp932Addresses =
    "\"http://example.jp/\x93\xFA\x96\x7B\x8C\xEA/\x83\x5C\x83\x74\x83\x67\"\r\n"  // 日本語/ソフト
    "\"C:\\\x83\x81\x83\x82\\\x95\x5C\x8C\x76\x8E\x5A.txt\"\r\n"                   // C:\メモ\表計算.txt
    "\"https://www.example.com/\"\r\n";
// One line for each address above, in the same order, since row n of the three files makes one
// entry.
const std::string cp932Dates = "\"2001/07/12\"\r\n\"2002/01/31\"\r\n\"2026/12/18\"\r\n";
// The second title holds both awkward characters, ソ at its start (83 5C) and 表 further on (95 5C),
// so a trail byte treated as a backslash would show in the list or in the saved file.
const std::string cp932Titles =
    "\"\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x5E\x83\x43\x83\x67\x83\x8B\"\r\n"  // 日本語のタイトル
    "\"\x83\x5C\x83\x74\x83\x67\x95\x5C\x8E\xA6\"\r\n"                          // ソフト表示
    "\"NoTitle\"\r\n";

// What a screen reader asks the control for, through the system.
enum class Spoken { name, description };

// Each way of getting no text gives its own bracketed words, so a failed comparison tells a
// control with no accessible object from one that has no such text.
std::string spoken(wxWindow& control, Spoken what)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control.GetHWND(), static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible, reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return "(no accessible object)";
    // The same call can ask about a child, such as a row of a list; CHILDID_SELF asks about the
    // control itself.
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT answer =
        what == Spoken::name ? object->get_accName(self, &text) : object->get_accDescription(self, &text);
    // A call can succeed and still leave no string, so both are tested. The text is copied as
    // UTF-8, to compare with the literals here, before the BSTR is freed.
    const std::string result =
        SUCCEEDED(answer) && text != nullptr ? wxString(text).utf8_string() : "(none)";
    // SysFreeString takes null, so the case with no text needs no branch. The object came with a
    // reference that is given back here.
    SysFreeString(text);
    object->Release();
    return result;
}

// Browse through this opens no window, so no modal dialog can hold up a test, and the file name is
// always empty.
class NoFileDialog final : public FileDialog {
public:
    void show(wxWindow*) override {}
    wxString fileName() const override { return {}; }
};

// The main window as after start-up, with no splash, shown in a folder of
// its own made current, as the user starts the program in the register's
// folder; its errors are recorded instead of shown in a message box.
class MainWindowOnWindows : public testing::Test {
protected:
    // previous_ is read in the initialiser, before the body changes the current folder; read later
    // it would name the scratch folder.
    MainWindowOnWindows() : previous_(fs::current_path())
    {
        fs::current_path(folder_.path());
        form_ = newMainWindow(std::make_unique<NoFileDialog>());
        // The callback holds this fixture, so the window has to be gone before errors_ is; the
        // destructor sees to that.
        form_->setErrorDisplay([this](const wxString& message) { errors_.push_back(message); });
        setStartDefaults(*form_);
        form_->Show();
        waitUntil([this] { return form_->IsShownOnScreen(); });
    }

    ~MainWindowOnWindows() override
    {
        // Destroy only marks a top-level window for deletion, which happens once events are
        // processed. The condition is never true, so the loop simply runs for about 5 ms and the
        // window goes while the fixture's members still exist.
        form_->Destroy();
        waitUntil([] { return false; }, std::chrono::milliseconds(5));
        // Windows will not delete a folder that is some process's current one, so the old folder
        // is restored before folder_ is destroyed, after this body.
        fs::current_path(previous_);
    }

    // Call it before pressing Load; a test that skips it starts with no register.
    void writeRegister()
    {
        write("wendle.data", cp932Addresses);
        write("wendle2.data", cp932Dates);
        write("wendle3.data", cp932Titles);
    }

    fs::path previous_;
    ScratchFolder folder_;
    // The toolkit deletes the window after Destroy, so this pointer must never be deleted here or
    // put in a smart pointer.
    Form1* form_;
    std::vector<wxString> errors_;
};

TEST_F(MainWindowOnWindows, OpensWithEveryControlItsJapaneseCaptionAndFirstState)
{
    // An assertion, not an expectation: the test stops at once under another ANSI code page, as
    // the register is in CP932.
    ASSERT_EQ(GetACP(), 932u) << "run with LANG=ja_JP.UTF-8, as ctest does";
    EXPECT_EQ(form_->GetTitle(), "Parlune Ver1.0");
    // The entries refer to the live controls. At the start Add, Save, Open, Clear and Browse are
    // disabled, while Exit, Load and the three deletes are enabled.
    const struct {
        wxButton& button;
        const char* caption;
        bool enabled;
    } buttons[] = {
        {form_->Command1(), "追加", false},     {form_->Command2(), "保存", false},
        {form_->Command3(), "終了", true},      {form_->Command4(), "読込", true},
        {form_->Command5(), "開く", false},     {form_->Command6(), "登録消去", false},
        {form_->Command7(), "参照", false},     {form_->Command8(), "選択削除", true},
        {form_->Command9(), "選択削除", true},  {form_->Command10(), "選択削除", true},
    };
    // Screen coordinates let a control be compared with the client area whichever window is its
    // parent.
    const wxRect client = form_->client().GetScreenRect();
    for (const auto& [button, caption, enabled] : buttons) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(button.GetLabel(), utf8(caption));
        EXPECT_EQ(button.IsEnabled(), enabled);
        EXPECT_TRUE(button.IsShownOnScreen());
        EXPECT_TRUE(client.Contains(button.GetScreenRect()));
    }
    EXPECT_EQ(form_->Label1(0).GetLabel(), utf8("登録ＵＲＬまたはローカルパス"));
    EXPECT_EQ(form_->Label1(1).GetLabel(), utf8("登録ＵＲＬまたはローカルパス（選択）"));
    EXPECT_EQ(form_->Label2(0).GetLabel(), utf8("タイトル"));
    EXPECT_EQ(form_->Label2(1).GetLabel(), utf8("タイトル"));
    EXPECT_EQ(form_->Label3().GetLabel(), utf8("登録日"));
    EXPECT_EQ(form_->Frame1().GetLabel(), "Open");
    EXPECT_EQ(form_->Text1().GetValue(), "http://");
    EXPECT_EQ(form_->Text3().GetValue(), "NoTitle");
    // Hidden, yet in use: it holds the address of the selected row, as the click test below reads
    // from it.
    EXPECT_FALSE(form_->Text2().IsShown());
    EXPECT_EQ(form_->DTPicker1().date(), (CalendarDate{2001, 7, 12}));
    for (ListBox* list : {&form_->List1(), &form_->List2(), &form_->List3()}) {
        EXPECT_TRUE(list->IsShownOnScreen());
        EXPECT_TRUE(client.Contains(list->GetScreenRect()));
        EXPECT_EQ(list->GetItemCount(), 0);
    }
    // Load and Open are drawn in the frame, under its caption, and in one
    // column with Exit, which lies over the frame.
    const wxRect frame = form_->Frame1().GetScreenRect();
    for (wxButton* inFrame : {&form_->Command4(), &form_->Command5()}) {
        EXPECT_TRUE(frame.Contains(inFrame->GetScreenRect()));
        EXPECT_GT(inFrame->GetScreenRect().GetTop(), frame.GetTop() + form_->Frame1().GetCharHeight());
        // Twips rounded on their way to pixels may part them by one.
        EXPECT_NEAR(inFrame->GetScreenPosition().x, form_->Command3().GetScreenPosition().x, 1);
    }
}

TEST_F(MainWindowOnWindows, ScreenReadersHearEachBoxAndListByItsLabel)
{
    // The names match the visible labels checked above; 登録日 serves both the date list and the date
    // picker, and タイトル both the title box and the title list.
    const struct {
        wxWindow& control;
        const char* name;
    } named[] = {
        {form_->Text1(), "登録ＵＲＬまたはローカルパス"},
        {form_->Text3(), "タイトル"},
        {form_->List1(), "登録ＵＲＬまたはローカルパス（選択）"},
        {form_->List2(), "登録日"},
        {form_->List3(), "タイトル"},
        {form_->DTPicker1(), "登録日"},
        {form_->Command4(), "読込"},
    };
    for (const auto& [control, name] : named)
        EXPECT_EQ(spoken(control, Spoken::name), name);
    // Three buttons of one caption, told apart by the list each works on.
    const struct {
        wxButton& button;
        const char* description;
    } described[] = {
        {form_->Command10(), "登録日の選択行を削除"},
        {form_->Command9(), "タイトルの選択行を削除"},
        {form_->Command8(), "登録ＵＲＬの選択行を削除"},
    };
    for (const auto& [button, description] : described) {
        EXPECT_EQ(spoken(button, Spoken::name), "選択削除");
        EXPECT_EQ(spoken(button, Spoken::description), description);
    }
}

TEST_F(MainWindowOnWindows, LoadAndSaveLeaveACp932RegisterByteForByte)
{
    writeRegister();
    press(form_->Command4());
    EXPECT_EQ(itemsOf(form_->List1()),
              (std::vector<std::string>{"http://example.jp/日本語/ソフト", "C:\\メモ\\表計算.txt",
                                        "https://www.example.com/"}));
    EXPECT_EQ(itemsOf(form_->List2()),
              (std::vector<std::string>{"2001/07/12", "2002/01/31", "2026/12/18"}));
    EXPECT_EQ(itemsOf(form_->List3()),
              (std::vector<std::string>{"日本語のタイトル", "ソフト表示", "NoTitle"}));

    // A delete with nothing selected changes nothing and enables Save.
    press(form_->Command8());
    press(form_->Command2());
    // The streamed part runs only when the check fails, so front() is not reached on an empty
    // vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    // Equality covers the quotes and the CRLF line ends too, not only the Japanese text.
    EXPECT_EQ(contents("wendle.data"), cp932Addresses);
    EXPECT_EQ(contents("wendle2.data"), cp932Dates);
    EXPECT_EQ(contents("wendle3.data"), cp932Titles);
}

TEST_F(MainWindowOnWindows, AddThenSaveAppendsTheFirstAddressDateAndTitle)
{
    writeRegister();
    press(form_->Command4());
    press(form_->Command1());
    press(form_->Command2());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(contents("wendle.data"), cp932Addresses + "\"http://\"\r\n");
    EXPECT_EQ(contents("wendle2.data"), cp932Dates + "\"2001/07/12\"\r\n");
    EXPECT_EQ(contents("wendle3.data"), cp932Titles + "\"NoTitle\"\r\n");
}

// The rows are the system list view's; a click on one selects its address
// for Open, and the lists beside it keep their own selections.
TEST_F(MainWindowOnWindows, ListsShowTheLoadedRowsAndAClickSelectsAnAddress)
{
    writeRegister();
    press(form_->Command4());
    ListBox& addresses = form_->List1();
    EXPECT_EQ(addresses.GetItemCount(), 3);
    EXPECT_EQ(form_->List2().GetItemCount(), 3);
    EXPECT_EQ(form_->List3().GetItemText(1), utf8("ソフト表示"));
    EXPECT_FALSE(form_->Command5().IsEnabled());

    wxRect second;
    // An assertion, since the click below is worked out from this rectangle. Rows count from 0, so
    // 1 is the second.
    ASSERT_TRUE(addresses.GetItemRect(1, second));
    EXPECT_GE(second.GetTop(), 0);
    EXPECT_EQ(second.GetWidth(), addresses.GetClientSize().x);
    // Ten pixels in from the left and halfway down the row: a row at top 20 with height 18 is
    // clicked at y = 29.
    clickAt(addresses, wxPoint(second.GetLeft() + 10, second.GetTop() + second.GetHeight() / 2));
    // The release is still queued when clickAt is called, so Open's state is awaited rather than
    // read at once.
    ASSERT_TRUE(waitUntil([&] { return form_->Command5().IsEnabled(); }));
    EXPECT_EQ(addresses.selectedIndex(), 1u);
    EXPECT_EQ(form_->Text2().GetValue(), utf8("C:\\メモ\\表計算.txt"));
    EXPECT_FALSE(form_->List3().selectedIndex());
}

}  // namespace
}  // namespace parlune::test
