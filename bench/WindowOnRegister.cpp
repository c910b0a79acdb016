/*
 * Builds a main window over generated register files in a temporary folder. The constructor writes
 * the files and enters the folder before making the window; the destructor undoes this in reverse.
 */
#include "bench/WindowOnRegister.h"

#include <fstream>

#include <unistd.h>
#include <wx/app.h>

#include "shell/EventWiring.h"
#include "shell/Form1.h"

namespace parlune {

namespace fs = std::filesystem;

void writeRegister(const fs::path& directory, int registrations)
{
    std::ofstream addresses(directory / "wendle.data", std::ios::binary);
    std::ofstream dates(directory / "wendle2.data", std::ios::binary);
    std::ofstream titles(directory / "wendle3.data", std::ios::binary);
    for (int i = 0; i < registrations; ++i) {
        addresses << "\"https://www.example.com/articles/" << i << "/index.html?ref=register\"\r\n";
        // Years run 2010 to 2024, months 01 to 09 and days 10 to 19, so i = 14 gives 2024/06/14.
        dates << "\"20" << (10 + i % 15) << "/0" << (1 + i % 9) << "/1" << (i % 10) << "\"\r\n";
        titles << "\"記事 " << i << " のタイトル: Parlune register\"\r\n";
    }
}

void settle()
{
    // With true, a call made during another yield returns quietly instead of asserting.
    wxTheApp->Yield(true);
}

WindowOnRegister::WindowOnRegister(int registrations, const std::string& tag)
    : previous_(fs::current_path())
    , directory_(fs::temp_directory_path() / ("parlune-bench-" + std::to_string(::getpid()) + tag))
{
    fs::create_directories(directory_);
    writeRegister(directory_, registrations);
    fs::current_path(directory_);
    form_ = newMainWindow();
    form_->Show();
    settle();
}

WindowOnRegister::~WindowOnRegister()
{
    form_->Destroy();
    // Destroy() defers a top-level window's deletion, so pending events are handled before the
    // folder goes.
    settle();
    fs::current_path(previous_);
    fs::remove_all(directory_);
}

}  // namespace parlune
