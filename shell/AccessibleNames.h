#pragma once

namespace parlune {

class Form1;

// Gives the boxes, the picker and the lists the names a screen reader
// speaks, from the label or heading over each, and ties each label to its
// control both ways; ties the frame's caption to the frame, and tells the
// three delete buttons apart by the list each works on.
void nameControlsForScreenReaders(Form1& form);

}  // namespace parlune
