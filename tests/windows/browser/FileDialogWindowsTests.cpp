#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "browser/FileDialog.h"
#include "browser/SaveDialog.h"
#include "tests/windows/browser/DialogAnswers.h"

namespace parlune::test {
namespace {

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
