#include <gtest/gtest.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "shell/DesktopLocale.h"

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

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the window toolkit could not start\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
