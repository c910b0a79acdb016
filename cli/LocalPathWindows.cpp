#include "cli/LocalPath.h"

#include <algorithm>

namespace parlune {
namespace {

bool isSlash(char c) { return c == '/' || c == '\\'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:\" or "C:/" at the start.
bool startsWithDrive(std::string_view path)
{
    return path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && isSlash(path[2]);
}

// Two slashes of either kind begin a share's path (\\server\share, also
// //server/share) or a device's (\\?\, \\.\). A share is another machine's,
// and merely looking a file up there would send it the user's Windows
// credentials: such a path is never taken for a local one.
bool startsWithShare(std::string_view path)
{
    return path.size() >= 2 && isSlash(path[0]) && isSlash(path[1]);
}

}  // namespace

// A path from the root of the current drive ("\a") counts too: it names
// one file on this machine.
bool isLocalPath(std::string_view address)
{
    if (startsWithShare(address)) return false;
    return startsWithDrive(address) || (!address.empty() && isSlash(address.front()));
}

UrlPath urlPathOf(std::string_view absolutePath)
{
    std::string path(absolutePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (startsWithDrive(absolutePath)) return {"/" + path, 3};
    return {path, 0};
}

std::string localPathOfUrlPath(std::string path)
{
    // file:////server/share names a share: nothing on this machine.
    if (startsWithShare(path)) return {};
    if (path.size() >= 2 && path[0] == '/' && startsWithDrive(std::string_view(path).substr(1)))
        path.erase(0, 1);
    // "/C:" alone: the drive's root.
    if (path.size() == 3 && path[0] == '/' && isLetter(path[1]) && path[2] == ':')
        return path.substr(1) + "/";
    return path;
}

}  // namespace parlune
