#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlune {

constexpr std::size_t noFolder = static_cast<std::size_t>(-1);

// A folder of a bookmark file, named by the heading before its list.
struct BookmarkFolder {
    std::string name;
    std::size_t parent = noFolder;  // index in BookmarkFile::folders
};

// One bookmark of a Netscape bookmark file, as browsers export it.
struct Bookmark {
    std::string address;
    std::string title;
    std::size_t folder = noFolder;  // index in BookmarkFile::folders
    std::optional<std::time_t> added;
    bool dateUnreadable = false;  // an ADD_DATE that gives no date
};

// Bookmarks in file order and the folders they are in. Each folder is
// held once, by index, so that a file of folders in folders costs its size
// and not its size times its depth.
struct BookmarkFile {
    std::vector<Bookmark> bookmarks;
    std::vector<BookmarkFolder> folders;
    std::size_t withoutAddress = 0;  // links left out, their HREF empty

    // The names of the folders around the bookmark, the outermost first.
    std::vector<std::string_view> folderNames(const Bookmark& bookmark) const;
};

}  // namespace parlune
