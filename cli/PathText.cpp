/*
 * Converts by way of char8_t strings, which std::filesystem::path takes and gives as UTF-8 on
 * every platform.
 */
#include "cli/PathText.h"

namespace parlune {

std::filesystem::path pathOf(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string textOf(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace parlune
