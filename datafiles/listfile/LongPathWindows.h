#pragma once

#include <string>

namespace parlune {

// "\\?\C:\x" as "C:\x", "\\?\UNC\server\share" as "\\server\share".
inline std::wstring withoutLongPrefix(std::wstring path)
{
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

}  // namespace parlune
