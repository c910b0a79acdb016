#include "browser/PaneAddress.h"

#include <string>

#include <wx/filename.h>
#include <wx/filesys.h>

namespace parlune {
namespace {

// A scheme is a letter followed by letters, digits, "+", "-" or "." and a
// colon; one letter alone is a drive on Windows, not a scheme.
bool hasScheme(const wxString& address)
{
    const std::size_t colon = address.find(':');
    if (colon == wxString::npos || colon < 2 || !wxIsalpha(address[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const wxUniChar c = address[i];
        if (!(wxIsalnum(c) || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

#ifdef _WIN32
// Internet Explorer reads the escaped bytes of a file URL in the ANSI code
// page, not as UTF-8, so the characters past ASCII go as they are, as it
// writes such URLs itself.
wxString withWideCharactersUnescaped(const wxString& url)
{
    const std::string escaped = url.utf8_string();
    std::string bytes;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            const unsigned long byte = std::stoul(escaped.substr(i + 1, 2), nullptr, 16);
            if (byte >= 0x80) {
                bytes += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        bytes += escaped[i];
    }
    return wxString::FromUTF8(bytes);
}
#endif

}  // namespace

wxString paneAddress(const wxString& address)
{
    if (hasScheme(address))
        return address;
    const wxFileName path(address);
#ifdef _WIN32
    if (!address.empty() && path.IsAbsolute())
        return withWideCharactersUnescaped(wxFileSystem::FileNameToURL(path));
#else
    if (!address.empty() && path.IsAbsolute())
        return wxFileSystem::FileNameToURL(path);
#endif
    return address;
}

}  // namespace parlune
