#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "cli/Bookmark.h"

namespace parlune {

// The bookmarks of a Netscape bookmark file in file order, parsed as a
// browser parses HTML, so unclosed DT, DD and P tags, entities and
// attributes in any case read as the browsers read them. Nothing when the
// text is not a bookmark file: neither its doctype nor a link in a list.
std::optional<std::vector<Bookmark>> parseBookmarkFile(std::string_view html);

}  // namespace parlune
