#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/listfile/ItemList.h"
#include "datafiles/listfile/NarrowCodePage.h"

namespace parlune::test {

// Items as strings, so that a failed comparison prints them.
inline std::vector<std::string> texts(const ItemList& items)
{
    return {items.begin(), items.end()};
}

inline ItemList itemList(std::initializer_list<std::string_view> texts)
{
    ItemList items;
    for (std::string_view text : texts) items.append(text);
    return items;
}

// The code page the tests save in, whatever the system's is.
inline const NarrowCodePage& utf8()
{
    static const NarrowCodePage codePage("UTF-8");
    return codePage;
}

}  // namespace parlune::test
