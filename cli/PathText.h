#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace parlune {

// Paths as the program's texts hold them, in UTF-8: what the command line
// gave and what messages show. On Linux these are the bytes as they are;
// on Windows a path built from a narrow string would be read in the ANSI
// code page instead.
std::filesystem::path pathOf(std::string_view utf8);
std::string textOf(const std::filesystem::path& path);

}  // namespace parlune
