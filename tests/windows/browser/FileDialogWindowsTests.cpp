#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msw/wrapwin.h>
#include <wx/timer.h>

#include "browser/FileDialog.h"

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

// What the user sees of the dialog and does in it: the path typed and Open
// pressed, or Cancel where there is none.
struct UserAtDialog {
    std::wstring typed;
    wxString title;
    wxString fileType;
};

// Shows the dialog as Browse does, the user answering as told once it is up.
void browse(OpenFileDialog& dialog, wxWindow* parent, UserAtDialog& user)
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
        if (user.typed.empty()) {
            PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetWindowTextW(GetDlgItem(shown, fileNameBox), user.typed.c_str());
        PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(shown, IDOK)));
    });
    timer.Start(20);
    dialog.show(parent);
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
    browse(dialog, frame, cancels);
    EXPECT_EQ(cancels.title, wxString::FromUTF8("ファイルを開く"));
    EXPECT_EQ(cancels.fileType, wxString::FromUTF8("すべてのファイル (*)"));
    EXPECT_EQ(dialog.fileName(), "");

    UserAtDialog chooses;
    chooses.typed = file.wstring();
    browse(dialog, frame, chooses);
    EXPECT_EQ(dialog.fileName(), wxString(file.wstring()));

    UserAtDialog cancelsAgain;
    browse(dialog, frame, cancelsAgain);
    EXPECT_EQ(dialog.fileName(), wxString(file.wstring()));

    std::filesystem::remove(file);
    frame->Destroy();
}

}  // namespace
}  // namespace parlune::test
