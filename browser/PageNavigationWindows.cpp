#include "browser/PageNavigationWindows.h"

#include <wx/filename.h>
#include <wx/filesys.h>

namespace parlune {
namespace {

bool isSlash(wxUniChar c)
{
    return c == '/' || c == '\\';
}

bool isDriveLetter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool startsWithDrive(const wxString& text)
{
    return text.length() >= 2 && isDriveLetter(text[0]) && text[1] == ':' &&
           (text.length() == 2 || isSlash(text[2]));
}

// After "file:", or a Windows path. Whatever is neither plainly a drive nor
// plainly this computer is taken for a server, so that an address Windows
// might read as a share is never taken for a local file.
FilePlace placeOfPath(const wxString& path)
{
    std::size_t slashes = 0;
    while (slashes < path.length() && isSlash(path[slashes]))
        ++slashes;
    const wxString rest = path.substr(slashes);
    if (startsWithDrive(rest) || slashes < 2)
        return {};
    std::size_t end = 0;
    while (end < rest.length() && !isSlash(rest[end]))
        ++end;
    const wxString server = rest.substr(0, end).Lower();
    if (server == "localhost")
        return placeOfPath(rest.substr(end));
    return {server};
}

wxString comparable(const wxString& address)
{
    wxString text = address;
    text.Trim(false);
    if (text.Lower().StartsWith("file:"))
        text = wxFileSystem::URLToFileName(text).GetFullPath();
    text.Replace("/", "\\");
    return text.Lower();
}

}  // namespace

std::optional<FilePlace> filePlace(const wxString& address)
{
    wxString text = address;
    text.Trim(false);
    if (text.Lower().StartsWith("file:"))
        return placeOfPath(text.substr(5));
    // The engine also names files by their Windows paths.
    if (startsWithDrive(text) || (text.length() >= 2 && isSlash(text[0]) && isSlash(text[1])))
        return placeOfPath(text);
    return std::nullopt;
}

bool pageMayGo(const wxString& shown, const wxString& target)
{
    const std::optional<FilePlace> to = filePlace(target);
    if (!to)
        return true;
    const std::optional<FilePlace> from = filePlace(shown);
    return from && from->server == to->server;
}

bool sameAddress(const wxString& given, const wxString& asked)
{
    return comparable(given) == comparable(asked);
}

}  // namespace parlune
