#pragma once

namespace parlune {

class Form1;
class SecondsClock;

// What runs before the main window is first displayed: the splash for a
// little over six seconds, then the start page and the input defaults.
void runStartUp(Form1& form, SecondsClock& clock);

// What start-up does once the splash has gone, on its own for a main
// window that is made without one.
void setStartDefaults(Form1& form);

}  // namespace parlune
