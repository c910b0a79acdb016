#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlune {

// Whether the address is an absolute path on this system: "/..." on Linux;
// on Windows also a drive's "C:\..." or "C:/..." and a share's "\\server\...".
bool isLocalPath(std::string_view address);

// An absolute local path as a file URL's path before percent-encoding, and
// how many bytes at its start are kept as they are: on Windows "C:\a b"
// gives "/C:/a b" with "/C:" kept, and "\\server\share" "server/share".
struct UrlPath {
    std::string path;
    std::size_t kept = 0;
};
UrlPath urlPathOf(std::string_view absolutePath);

// A file URL's decoded path as a path of this system: on Windows "/C:/a"
// is "C:/a".
std::string localPathOfUrlPath(std::string path);

}  // namespace parlune
