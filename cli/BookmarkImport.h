#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/Bookmark.h"

namespace parlune {

// The bookmarks of a Netscape bookmark file in file order, read as a
// browser reads HTML, so unclosed DT, DD and P tags, entities and
// attributes in any case read as the browsers read them. Nothing when the
// text is not a bookmark file: neither its doctype nor a link in a list.
// Links with an empty HREF are left out and counted.
// Time and memory grow with the file's size alone, whatever its shape.
std::optional<BookmarkFile> parseBookmarkFile(std::string_view html);

// The title behind the names of the folders it is in, "Work / Old / title".
// Of a path longer than a line, the innermost folders are kept.
std::string titleWithFolders(const BookmarkFile& file, const Bookmark& bookmark);

}  // namespace parlune
