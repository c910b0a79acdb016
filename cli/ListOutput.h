#pragma once

#include <string>

#include "cli/Register.h"

namespace parlune {

// Number, date, title and address of every row, in columns for a terminal.
// Rows a list does not reach show an empty cell.
std::string tableOf(const Register& lists);

// One line per row: number, date, title, address, separated by tabs; a
// tab, line break or backslash in an item is written \t, \n, \r or \\.
std::string tsvOf(const Register& lists);

// An array of {"number", "date", "title", "address"} objects; a cell a list
// does not reach is null.
std::string jsonOf(const Register& lists);

}  // namespace parlune
