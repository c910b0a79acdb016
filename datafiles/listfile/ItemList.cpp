/*
 * Keeps the text buffer and the end offsets in step: an item begins where the one before it ends,
 * so edits change both.
 */
#include "datafiles/listfile/ItemList.h"

#include <algorithm>
#include <cassert>

namespace parlune {

// The view points into text_, so changing the list can invalidate it.
std::string_view ItemList::operator[](std::size_t index) const
{
    assert(index < size());
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

void ItemList::append(std::string_view utf8)
{
    text_.append(utf8);
    ends_.push_back(text_.size());
}

void ItemList::removeAt(std::size_t index)
{
    assert(index < size());
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    const std::size_t length = ends_[index] - begin;
    text_.erase(begin, length);
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(index));
    // Later texts have moved down by length: with ends 2, 5, 6, removing item 1 leaves 2, 6, and
    // the 6 becomes 3.
    std::for_each(ends_.begin() + static_cast<std::ptrdiff_t>(index), ends_.end(),
                  [length](std::size_t& end) { end -= length; });
}

void ItemList::clear()
{
    text_.clear();
    ends_.clear();
}

void ItemList::reserve(std::size_t items, std::size_t bytes)
{
    ends_.reserve(items);
    text_.reserve(bytes);
}

}  // namespace parlune
