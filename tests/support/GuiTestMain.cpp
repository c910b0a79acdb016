#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "shell/DesktopLocale.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The tests drive the real toolkit, started once, with no event loop of its
// own: each test lets the loop run where it needs it.
class TestApp final : public wxApp {
public:
    bool OnInit() override
    {
        parlune::useDesktopLocale();  // as the program does
        wxInitAllImageHandlers();
        return true;
    }
};

// Save keeps backups in the user's state folder: the tests' go to a
// scratch one of their own, not the home folder of whoever runs them.
class ScratchStateFolder {
public:
    ScratchStateFolder()
    {
#ifdef _WIN32
        ::_wputenv_s(L"LOCALAPPDATA", folder_.path().c_str());
#else
        ::setenv("XDG_STATE_HOME", folder_.path().c_str(), 1);
#endif
    }

private:
    parlune::test::ScratchFolder folder_;
};

}  // namespace

int main(int argc, char** argv)
{
    const ScratchStateFolder state;
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so that ctest can count them and
    // run the display-free ones on a machine without one.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "the window toolkit could not start: is there a display?\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
