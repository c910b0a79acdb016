#pragma once

#include <filesystem>
#include <string>

namespace parlune {

class Form1;

// Writes a register like a long-used one: mixed ASCII and Japanese.
void writeRegister(const std::filesystem::path& directory, int registrations);

// Lets the window handle everything pending.
void settle();

// A register written into a folder of its own, which is the current
// directory for as long as this lives, and the main window over it.
class WindowOnRegister {
public:
    WindowOnRegister(int registrations, const std::string& tag);
    ~WindowOnRegister();
    WindowOnRegister(const WindowOnRegister&) = delete;
    WindowOnRegister& operator=(const WindowOnRegister&) = delete;

    Form1& form() const { return *form_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path directory_;
    Form1* form_ = nullptr;
};

}  // namespace parlune
