#pragma once

namespace parlune {

class Form1;

// Open ("開く"): sends the held address to the browser pane, unchanged.
void openSelectedAddress(Form1& form);

// Browse ("参照"): shows the file dialog and puts its file name into the
// address box, after a cancel too.
void browseForFile(Form1& form);

}  // namespace parlune
