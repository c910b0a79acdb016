#pragma once

namespace parlune {

class Form1;

// Exit ("終了"): closes the main window, which ends the program with no
// prompt and no save.
void exitProgram(Form1& form);

}  // namespace parlune
