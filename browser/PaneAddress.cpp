#include "browser/PaneAddress.h"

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

}  // namespace

wxString paneAddress(const wxString& address)
{
    if (hasScheme(address))
        return address;
    const wxFileName path(address);
    if (!address.empty() && path.IsAbsolute())
        return wxFileSystem::FileNameToURL(path);
    return address;
}

}  // namespace parlune
