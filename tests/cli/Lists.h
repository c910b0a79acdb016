/*
 * Builds registers for the tests from lists of literal texts, in the order addresses, dates,
 * titles.
 */
#pragma once

#include <initializer_list>
#include <string_view>

#include "cli/Register.h"

namespace parlune::test {

inline ItemList items(std::initializer_list<std::string_view> texts)
{
    ItemList list;
    for (std::string_view text : texts) list.append(text);
    return list;
}

// The three may differ in length, which gives a register that is out of step.
inline Register lists(std::initializer_list<std::string_view> addresses,
                      std::initializer_list<std::string_view> dates,
                      std::initializer_list<std::string_view> titles)
{
    return {items(addresses), items(dates), items(titles)};
}

}  // namespace parlune::test
