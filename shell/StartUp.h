#pragma once

#include <functional>

namespace parlune {

class Form1;
class SecondsClock;

// What runs before the main window is first displayed: the splash for a
// little over six seconds, then the start page and the input defaults.
// The main window is built while the splash is up, once it is painted, so
// the splash does not wait for the browser pane; it is returned hidden.
Form1& runStartUp(SecondsClock& clock, const std::function<Form1*()>& buildMainWindow);

// What start-up does once the splash has gone, on its own for a main
// window that is made without one.
void setStartDefaults(Form1& form);

}  // namespace parlune
