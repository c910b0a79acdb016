#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/string.h>

#include "browser/FileDialog.h"
#include "shell/Form1.h"
#include "shell/SecondsClock.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WindowActions.h"

namespace parlune::test {

// Sets the locale variables for one test and puts back what was there; a
// null value unsets the variable so that one further down the chain shows.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* lcAll, const char* lcTime, const char* lang);
    ~LocaleEnvironment();
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    void set(const char* name, const char* value);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A clock that reads as the test says, one given value per reading and far
// past the last one after them, so that a wait cannot hang a test.
class FakeClock final : public SecondsClock {
public:
    explicit FakeClock(std::vector<float> readings) : readings_(std::move(readings)) {}
    float seconds() override;
    void pause() override {}
    std::size_t readingsTaken() const { return taken_; }
    std::function<void()> onReading;

private:
    std::vector<float> readings_;
    std::size_t taken_ = 0;
};

// Stands in for the file dialog: each show "closes" with the next answer,
// a path for a choice or nothing for a cancel.
class FakeFileDialog final : public FileDialog {
public:
    void show(wxWindow*) override;
    wxString fileName() const override { return fileName_; }
    void chooseNext(const wxString& path) { answer_ = path; cancelNext_ = false; }
    void cancelNext() { cancelNext_ = true; }
    int shown = 0;

private:
    wxString fileName_;
    wxString answer_;
    bool cancelNext_ = true;
};

// A main window as after start-up, but with no splash: the start page
// requested and the input defaults set.
struct MainWindow {
    MainWindow();
    ~MainWindow();
    Form1* form;
    FakeFileDialog* dialog;  // owned by the form
};

// Runs the test in a fresh empty directory, made current for its duration.
class TemporaryCurrentDirectory {
public:
    TemporaryCurrentDirectory();
    ~TemporaryCurrentDirectory();
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    std::filesystem::path previous_;
    ScratchFolder folder_;
};

}  // namespace parlune::test
