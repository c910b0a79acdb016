#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/listfile/NarrowCodePage.h"
#include "datafiles/listfile/ItemList.h"

namespace parlune {

// One register list as the bytes of a list file: per item a double quote,
// the text in the narrow code page (inner quotes doubled), a double quote
// and CR LF.
struct EncodedList {
    std::string bytes;
    // Set when the code page cannot hold a character of that item; the bytes
    // are then incomplete and must not be written.
    std::optional<std::size_t> unencodableItem;
};

EncodedList encodeList(const ItemList& items, const NarrowCodePage& codePage);

// The same bytes a block at a time, so that a large list is written without
// ever being held whole.
class ListEncoder {
public:
    ListEncoder(const ItemList& items, const NarrowCodePage& codePage)
        : items_(items), codePage_(codePage) {}

    // Puts the records of the next items in block, replacing what it held,
    // until it holds at least blockBytes (or one item of that much) or the
    // items run out. False when there were none left, or when an item the
    // code page cannot hold was reached.
    bool next(std::string& block, std::size_t blockBytes);

    // Set once next() has stopped at such an item.
    std::optional<std::size_t> unencodableItem() const { return unencodable_; }

private:
    const ItemList& items_;
    const NarrowCodePage& codePage_;
    std::size_t next_ = 0;
    std::optional<std::size_t> unencodable_;
    std::string narrow_;
};

// The first item the code page cannot hold, if any, found without holding
// the list's bytes whole.
std::optional<std::size_t> firstUnencodableItem(const ItemList& items, const NarrowCodePage& codePage);

// Reads any bytes whatever as a list: quoted or bare fields separated by
// commas and line breaks (CR LF, CR or LF). Fields that are not valid in a
// UTF-8 code page are taken as CP932.
ItemList decodeList(std::string_view bytes, const NarrowCodePage& codePage);

}  // namespace parlune
