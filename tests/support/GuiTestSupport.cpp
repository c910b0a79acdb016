/*
 * Sets up what a window test needs and undoes it again. Constructors record or create, destructors
 * put back or destroy, so a test holds these objects by scope and they unwind in reverse order.
 * The fakes take the place of the clock and the file dialog, and the window shown by MainWindow
 * gets a short run of the event loop after it appears and after it is destroyed.
 */
#include "tests/support/GuiTestSupport.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/dataview.h>

#include "shell/EventWiring.h"
#include "shell/StartUp.h"

namespace parlune::test {

LocaleEnvironment::LocaleEnvironment(const char* lcAll, const char* lcTime, const char* lang)
{
    set("LC_ALL", lcAll);
    set("LC_TIME", lcTime);
    set("LANG", lang);
}

LocaleEnvironment::~LocaleEnvironment()
{
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void LocaleEnvironment::set(const char* name, const char* value)
{
    const char* old = std::getenv(name);
    // nullopt marks a variable that was unset, which differs from one set to an empty string.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

float FakeClock::seconds()
{
    if (onReading)
        onReading();
    // Given {1, 2}, the third reading is 1002. The list must not be empty, as back() needs an
    // element.
    const float reading = taken_ < readings_.size() ? readings_[taken_] : readings_.back() + 1000.0f;
    ++taken_;
    return reading;
}

void FakeFileDialog::show(wxWindow*)
{
    ++shown;
    if (!cancelNext_)
        fileName_ = answer_;
    // An answer serves one show. A cancel leaves fileName_ as the last choice set it.
    cancelNext_ = true;
}

MainWindow::MainWindow()
{
    auto fake = std::make_unique<FakeFileDialog>();
    // Taken before the move, which empties the pointer.
    dialog = fake.get();
    form = newMainWindow(std::move(fake));
    setStartDefaults(*form);
    form->Show();
    pumpEvents(std::chrono::milliseconds(20));
}

MainWindow::~MainWindow()
{
    form->Destroy();
    pumpEvents(std::chrono::milliseconds(5));
}

TemporaryCurrentDirectory::TemporaryCurrentDirectory() : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder_.path());
}

TemporaryCurrentDirectory::~TemporaryCurrentDirectory() { std::filesystem::current_path(previous_); }

}  // namespace parlune::test
