#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlune {

// Whether the address is an absolute path of this machine: "/..." on Linux;
// on Windows a drive's "C:\..." or "C:/..." or the current drive's "\...",
// but never a share's "\\server\...", which is another machine's.
bool isLocalPath(std::string_view address);

// An absolute local path as a file URL's path before percent-encoding, and
// how many bytes at its start are kept as they are: on Windows "C:\a b"
// gives "/C:/a b" with "/C:" kept.
struct UrlPath {
    std::string path;
    std::size_t kept = 0;
};
UrlPath urlPathOf(std::string_view absolutePath);

// A file URL's decoded path as a path of this system: on Windows "/C:/a"
// is "C:/a", and a share's "//server/share" is empty (none of this machine).
std::string localPathOfUrlPath(std::string path);

}  // namespace parlune
