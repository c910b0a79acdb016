#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <wx/webview.h>

#include "shell/EventWiring.h"
#include "shell/Form1.h"
#include "shell/StartUp.h"
#include "tests/windows/WindowEvents.h"
#include "tests/windows/browser/ActiveLoop.h"
#include "tests/windows/browser/DialogAnswers.h"

namespace parlune::test {
namespace {

// Clicks the last row of a list, as the user selects the address to open.
void clickLastRow(ListBox& list)
{
    wxRect row;
    ASSERT_TRUE(list.GetItemRect(list.GetItemCount() - 1, row));
    clickAt(list, wxPoint(row.GetLeft() + 10, row.GetTop() + row.GetHeight() / 2));
}

// Browse and Open in the program's window on Windows, as a user goes: a file
// chosen in the system's dialog, a cancel, Add, and Open of what was added,
// the engine asked for exactly what the pane opens and never for a script.
TEST(OpenAndBrowse, AChosenFileIsAddedAndOpenedAndAScriptIsNot)
{
    const ActiveLoop loop;
    Form1* form = newMainWindow();
    setStartDefaults(*form);
    std::vector<wxString> asked;
    form->WebBrowser1().view().Bind(wxEVT_WEBVIEW_NAVIGATING, [&](wxWebViewEvent& event) {
        asked.push_back(event.GetURL());
        event.Skip();
    });
    form->Show();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / L"\u9078\u3093\u3060 page.html";
    std::ofstream(file) << "<p>chosen</p>";
    const wxString path(file.wstring());

    press(form->Command4());  // Load, with no register here, enables Browse
    UserAtDialog chooses;
    chooses.typed = file.wstring();
    answer(chooses, [&] { press(form->Command7()); });
    EXPECT_EQ(form->Text1().GetValue(), path);
    // A cancel still replaces the box, with the file name the dialog kept.
    form->Text1().ChangeValue("http://typed.example/");
    UserAtDialog cancels;
    answer(cancels, [&] { press(form->Command7()); });
    EXPECT_EQ(form->Text1().GetValue(), path);

    press(form->Command1());  // Add
    ASSERT_EQ(form->List1().GetItemCount(), 1);
    EXPECT_EQ(form->List1().GetItemText(0), path);
    EXPECT_EQ(form->List3().GetItemText(0), "NoTitle");
    clickLastRow(form->List1());
    ASSERT_TRUE(waitUntil([&] { return form->Command5().IsEnabled(); }));
    asked.clear();
    press(form->Command5());  // Open
    // Wine's engine fails every page, and the pane shows its own page for it.
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(asked[0], path);
    EXPECT_TRUE(asked[1].StartsWith("parlune:page-")) << asked[1];

    form->Text1().ChangeValue("javascript:alert(1)");
    press(form->Command1());
    clickLastRow(form->List1());
    ASSERT_TRUE(waitUntil([&] { return form->Text2().GetValue() == "javascript:alert(1)"; }));
    asked.clear();
    press(form->Command5());
    ASSERT_TRUE(waitUntil([&] { return !asked.empty(); }));
    EXPECT_TRUE(asked.front().StartsWith("parlune:page-")) << asked.front();

    std::filesystem::remove(file);
    form->Destroy();
    waitUntil([] { return false; }, std::chrono::milliseconds(5));
}

}  // namespace
}  // namespace parlune::test
