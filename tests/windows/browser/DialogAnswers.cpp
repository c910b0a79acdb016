/*
 * Plays the user at a system file dialog, called from a timer while the dialog's own modal loop
 * runs. Each call looks for a visible dialog of this thread; once there is one, it records the
 * title, file type and offered name, then types a path and accepts, or cancels.
 */
#include "tests/windows/browser/DialogAnswers.h"

#include <wx/msw/wrapwin.h>

namespace parlune::test {
namespace {

// The system's own ids of the open dialog's file name box and file types.
constexpr int fileNameBox = 0x480;
constexpr int fileTypes = 0x470;

// Returning FALSE ends the enumeration, so the first visible dialog is the one kept.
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

}  // namespace

void answerShownDialog(UserAtDialog& user, wxTimer& timer)
{
    HWND shown = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&shown));
    if (!shown)
        return;
    // Stopped only once a dialog is found: earlier ticks must go on looking, and later ones must
    // not answer twice.
    timer.Stop();
    user.title = textOf(shown);
    const HWND types = GetDlgItem(shown, fileTypes);
    wchar_t type[256] = {};
    SendMessageW(types, CB_GETLBTEXT, SendMessageW(types, CB_GETCURSEL, 0, 0),
                 reinterpret_cast<LPARAM>(type));
    user.fileType = type;
    user.offeredName = textOf(GetDlgItem(shown, fileNameBox));
    if (user.typed.empty()) {
        // Posted, not sent, so this function returns before the dialog acts on it.
        PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    SetWindowTextW(GetDlgItem(shown, fileNameBox), user.typed.c_str());
    PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(shown, IDOK)));
}

}  // namespace parlune::test
