#pragma once

namespace parlune {

class Form1;

// Binds each handled control event of the main window to its command.
void wireEvents(Form1& form);

}  // namespace parlune
