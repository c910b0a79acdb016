#pragma once

#include <string>
#include <string_view>

namespace parlune {

// UTF-8, which every text of the program is, and the UTF-16 Windows speaks.
// Bytes that are not UTF-8 become U+FFFD rather than failing the text.
std::string utf8OfWide(std::wstring_view wide);
std::wstring wideOfUtf8(std::string_view utf8);

}  // namespace parlune
