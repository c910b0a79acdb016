#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/format/NarrowCodePage.h"
#include "datafiles/format/ItemList.h"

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

// Reads any bytes whatever as a list: quoted or bare fields separated by
// commas and line breaks (CR LF, CR or LF). Fields that are not valid in a
// UTF-8 code page are taken as CP932.
ItemList decodeList(std::string_view bytes, const NarrowCodePage& codePage);

}  // namespace parlune
