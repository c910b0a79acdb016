#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msw/wrapwin.h>
#include <wx/timer.h>

#include "browser/FileDialog.h"
#include "browser/SaveDialog.h"

namespace parlune::test {
namespace {

// The system's own ids of the open dialog's file name box and file types.
constexpr int fileNameBox = 0x480;
constexpr int fileTypes = 0x470;

BOOL CALLBACK findDialog(HWND window, LPARAM found)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (IsWindowVisible(window) && std::wstring(className) == L"#32770") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

wxString textOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// What the user sees of the dialog and does in it: the path typed and the
// dialog's OK pressed, or Cancel where nothing is to be typed.
struct UserAtDialog {
    std::wstring typed;
    wxString title;
    wxString fileType;
    wxString offeredName;
};

// Runs what shows a dialog, the user answering as told once it is up.
template <typename Show>
auto answer(UserAtDialog& user, Show show)
{
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        HWND shown = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&shown));
        if (!shown)
            return;
        timer.Stop();
        user.title = textOf(shown);
        const HWND types = GetDlgItem(shown, fileTypes);
        wchar_t type[256] = {};
        SendMessageW(types, CB_GETLBTEXT, SendMessageW(types, CB_GETCURSEL, 0, 0),
                     reinterpret_cast<LPARAM>(type));
        user.fileType = type;
        user.offeredName = textOf(GetDlgItem(shown, fileNameBox));
        if (user.typed.empty()) {
            PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetWindowTextW(GetDlgItem(shown, fileNameBox), user.typed.c_str());
        PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(shown, IDOK)));
    });
    timer.Start(20);
    return show();
}

// Browse on Windows' own open dialog: titled and filtered in the program's
// words, giving the whole path of the file chosen, and keeping the last one
// (none at first) when the user cancels.
TEST(BrowseForFile, TheWindowsDialogGivesTheChosenPathAndACancelKeepsTheLast)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Parlune");
    frame->Show();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / L"\u9078\u3093\u3060 page.html";
    std::ofstream(file) << "<p>chosen</p>";
    OpenFileDialog dialog;

    UserAtDialog cancels;
    answer(cancels, [&] { dialog.show(frame); });
    EXPECT_EQ(cancels.title, wxString::FromUTF8("ファイルを開く"));
    EXPECT_EQ(cancels.fileType, wxString::FromUTF8("すべてのファイル (*)"));
    EXPECT_EQ(dialog.fileName(), "");

    UserAtDialog chooses;
    chooses.typed = file.wstring();
    answer(chooses, [&] { dialog.show(frame); });
    EXPECT_EQ(dialog.fileName(), wxString(file.wstring()));

    UserAtDialog cancelsAgain;
    answer(cancelsAgain, [&] { dialog.show(frame); });
    EXPECT_EQ(dialog.fileName(), wxString(file.wstring()));

    std::filesystem::remove(file);
    frame->Destroy();
}

// The save dialog adapter on Windows' own save dialog: in the folder with
// the name offered, the path saved to, or nothing after a cancel.
TEST(SaveDialog, TheWindowsDialogOffersTheNameAndGivesThePathOrNothing)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Parlune");
    frame->Show();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    ToolkitSaveDialog dialog;

    UserAtDialog saves;
    saves.typed = (folder / L"\u5831\u544a.txt").wstring();
    const std::optional<wxString> saved = answer(saves, [&] {
        return dialog.choose(frame, wxString(folder.wstring()), wxString::FromUTF8("報告.txt"));
    });
    EXPECT_EQ(saves.title, wxString::FromUTF8("ダウンロードの保存先"));
    EXPECT_EQ(saves.offeredName, wxString::FromUTF8("報告.txt"));
    EXPECT_EQ(saved, wxString(saves.typed));

    UserAtDialog cancels;
    EXPECT_EQ(answer(cancels, [&] { return dialog.choose(frame, wxString(), "a.txt"); }), std::nullopt);
    frame->Destroy();
}

}  // namespace
}  // namespace parlune::test
