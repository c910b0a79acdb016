#pragma once

#include <string>
#include <string_view>

namespace parlune {

// The text of a bookmark file as UTF-8, which is all the HTML parser reads.
// A byte-order mark decides first, as in browsers: UTF-8, UTF-16LE or
// UTF-16BE, the mark left out. Without one, UTF-8 stays as it is (but for
// ASCII declared as an ISO-2022 set, which is all ASCII bytes); other bytes
// are read in the character set the file declares in its first 1024 bytes
// (charset=...), as browsers do, else as CP932, in which old Japanese
// exports were written. A declared UTF-16 or UTF-32, which 8-bit bytes
// cannot be, counts as none. Returns bytes itself or the conversion, held
// in buffer.
std::string_view bookmarkFileText(std::string_view bytes, std::string& buffer);

}  // namespace parlune
