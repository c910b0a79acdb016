// The main window on screens too small for its layout to grow as far as a
// large desktop font asks, under a window manager: each run on a display of
// its own with the screen's size given (see on_desktop.sh).
#include <cstdlib>

#include <gtk/gtk.h>

#include "tests/support/LayoutChecks.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

// First in this program, so that its first window is the first that the
// window manager frames: the toolkit knows that frame only once it is there.
TEST(SmallScreen, MainWindowIsCentredFrameAndAll)
{
    ASSERT_TRUE(windowManagerRuns()) << "run under a window manager (on_desktop.sh)";
    for (const char* window : {"the first window", "the next one"}) {
        MainWindow main;
        Form1& form = *main.form;
        ASSERT_TRUE(waitUntilFramed(form)) << window;
        const auto offCentre = [&form] {
            const GdkRectangle frame = frameOnScreen(form);
            const GdkRectangle area = workAreaAround(form);
            return wxPoint((2 * frame.x + frame.width) - (2 * area.x + area.width),
                           (2 * frame.y + frame.height) - (2 * area.y + area.height)) / 2;
        };
        waitUntil([&] {
            const wxPoint off = offCentre();
            return std::abs(off.x) <= 1 && std::abs(off.y) <= 1;
        });
        const wxPoint off = offCentre();
        EXPECT_LE(std::abs(off.x), 1) << window;
        EXPECT_LE(std::abs(off.y), 1) << window;
    }
}

TEST(SmallScreen, EveryTextShowsWholeAndTheWindowFitsAtAnyDesktopFont)
{
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    ASSERT_LE(screen.height, 768) << "run on a small screen (on_desktop.sh)";

    const TextFit ordinary = checkEveryTextShowsWhole(nullptr);
    for (const char* font : {"Sans 12", "Sans 16", "Sans 24"}) {
        const TextFit large = checkEveryTextShowsWhole(font);
        // Never smaller than drawn, nor than at the default font.
        EXPECT_GE(large.client.x, 8415 / 15) << font;
        EXPECT_GE(large.client.y, 7320 / 15) << font;
        EXPECT_GE(large.client.x, ordinary.client.x) << font;
        EXPECT_GE(large.line, ordinary.line) << font;
    }
}

}  // namespace
}  // namespace parlune::test
