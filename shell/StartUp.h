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

// Displays the main window once start-up has returned, with the focus on
// the address list, first in the tab order.
void showMainWindow(Form1& form);

// What start-up does once the splash has gone, on its own for a main
// window that is made without one.
void setStartDefaults(Form1& form);

}  // namespace parlune
