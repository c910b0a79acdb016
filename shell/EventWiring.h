#pragma once

#include <memory>

#include "browser/FileDialog.h"

namespace parlune {

class Form1;

// Binds each handled control event of the main window to its command.
void wireEvents(Form1& form);

// The main window as the program runs it: made, then wired. The window
// knows no command, so whoever makes one for use makes it here.
Form1* newMainWindow(std::unique_ptr<FileDialog> commonDialog = std::make_unique<OpenFileDialog>());

}  // namespace parlune
