#include <gtk/gtk.h>
#include <wx/app.h>

#include "shell/EventWiring.h"
#include "shell/Form2.h"
#include "shell/StartUp.h"
#include "tests/support/GuiTestSupport.h"

namespace parlune::test {
namespace {

wxWindow* splashWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetLabel() == "Form2" && window->IsShown())
            return window;
    return nullptr;
}

// The main window as the program builds it, started up with a fake clock.
struct StartedUp {
    explicit StartedUp(std::vector<float> readings) : clock(std::move(readings))
    {
        clock.onReading = [this] {
            wxWindow* splash = splashWindow();
            splashUpEveryReading = splashUpEveryReading && splash && splash->IsShownOnScreen();
            formHiddenEveryReading = formHiddenEveryReading && !(form && form->IsShown());
        };
        form = &runStartUp(clock, [this] {
            auto* splash = dynamic_cast<Form2*>(splashWindow());
            splashPaintedBeforeTheForm = splash != nullptr && splash->painted();
            readingsBeforeTheForm = clock.readingsTaken();
            return newMainWindow(std::make_unique<FakeFileDialog>());
        });
    }
    ~StartedUp() { form->Destroy(); }

    FakeClock clock;
    Form1* form = nullptr;
    bool splashUpEveryReading = true;
    bool formHiddenEveryReading = true;
    bool splashPaintedBeforeTheForm = false;
    std::size_t readingsBeforeTheForm = 0;
};

TEST(Splash, WaitEndsAtTheFirstReadingPastSixSeconds)
{
    // A difference of exactly 6.0 does not end the wait; 6.0001 does.
    StartedUp started({100.0f, 103.0f, 106.0f, 106.0f, 106.001f, 200.0f});
    EXPECT_EQ(started.clock.readingsTaken(), 5u);
    // The six seconds count from the paint, so building the main window
    // after it takes nothing from them.
    EXPECT_EQ(started.readingsBeforeTheForm, 1u);
    EXPECT_TRUE(started.splashUpEveryReading);
    EXPECT_TRUE(started.formHiddenEveryReading);
}

// The splash must not wait for the main window and its browser pane.
TEST(Splash, IsOnScreenAndPaintedBeforeTheMainWindowIsBuilt)
{
    StartedUp started({0.0f, 7.0f});
    EXPECT_TRUE(started.splashPaintedBeforeTheForm);
}

TEST(Splash, IsGoneAndTheDefaultsAreSetWhenStartUpReturns)
{
    StartedUp started({0.5f, 7.0f});
    EXPECT_EQ(splashWindow(), nullptr);
    EXPECT_FALSE(started.form->IsShown());
    EXPECT_EQ(started.form->Text1().GetValue(), "http://");
    EXPECT_EQ(started.form->Text3().GetValue(), "NoTitle");
}

TEST(Splash, TheMainWindowComesUpWithTheFocusOnTheAddressListAndNothingSelected)
{
    StartedUp started({0.0f, 7.0f});
    started.form->List1().append("http://a.example/");
    showMainWindow(*started.form);
    started.form->Raise();
    EXPECT_TRUE(waitUntil([&] { return gtk_widget_has_focus(started.form->List1().rowsWidget()); }));
    EXPECT_FALSE(started.form->List1().selectedIndex());
}

TEST(Splash, IsPaintedBeforeTheWaitAndHasThePictureSize)
{
    wxSize clientSize;
    bool painted = false;
    FakeClock clock({0.0f, 6.5f});
    clock.onReading = [&] {
        if (auto* splash = dynamic_cast<Form2*>(splashWindow())) {
            clientSize = splash->GetClientSize();
            painted = splash->painted();
        }
    };
    Form1& form = runStartUp(clock, [] { return newMainWindow(std::make_unique<FakeFileDialog>()); });
    form.Destroy();
    EXPECT_TRUE(painted);
    EXPECT_EQ(clientSize, wxWindow::FromDIP(wxSize(465, 349), nullptr));
}

TEST(SecondsClock, SteadyClockMovesForward)
{
    // Reads the clock the program uses; only its direction matters here.
    SteadySecondsClock clock;
    const float first = clock.seconds();
    clock.pause();
    EXPECT_GT(clock.seconds(), first);
}

}  // namespace
}  // namespace parlune::test
