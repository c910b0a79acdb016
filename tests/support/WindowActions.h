#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/string.h>

#include "register/ListBox.h"

// What window tests on either system do as the user and wait for: no more
// than the toolkit and the lists.
namespace parlune::test {

// Lets the event loop run for a while so the toolkit settles.
void pumpEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A press as the user makes it: only an enabled button can be pressed.
void press(wxButton& button);

// Selects a row of a list as a click would, with the selection event.
void selectRow(ListBox& list, std::size_t row);

wxString utf8(const char* text);

// A list's items as strings, so that a failed comparison prints them.
std::vector<std::string> itemsOf(const ListBox& list);

}  // namespace parlune::test
