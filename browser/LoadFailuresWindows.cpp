#include "browser/LoadFailuresWindows.h"

#include <string_view>

namespace parlune {
namespace {

struct Meaning {
    std::string_view error;
    PaneFailure failure;
};

// The engine says "resource not found" both for a host no name server knows
// and for a missing file; which of the two is told by the address.
constexpr Meaning meanings[] = {
    {"INET_E_CANNOT_CONNECT", PaneFailure::NoAnswer},
    {"INET_E_CONNECTION_TIMEOUT", PaneFailure::NoAnswer},
    {"INET_E_NO_SESSION", PaneFailure::NoAnswer},
    {"INET_E_DOWNLOAD_FAILURE", PaneFailure::ConnectionLost},
    {"INET_E_INVALID_CERTIFICATE", PaneFailure::Certificate},
    {"INET_E_UNKNOWN_PROTOCOL", PaneFailure::CannotShow},
    {"INET_E_INVALID_URL", PaneFailure::CannotShow},
    {"INET_E_NO_VALID_MEDIA", PaneFailure::CannotShow},
    {"INET_E_REDIRECT_TO_DIR", PaneFailure::CannotShow},
    {"INET_E_SECURITY_PROBLEM", PaneFailure::CannotShow},
};

}  // namespace

std::optional<PaneFailure> failureOfNavigateError(const wxString& errorName, const wxString& address)
{
    const std::string name = errorName.utf8_string();
    if (name.rfind("HTTP_STATUS_", 0) == 0 || name == "INET_E_CODE_DOWNLOAD_DECLINED")
        return std::nullopt;
    const bool file = address.Lower().StartsWith("file:");
    if (name == "INET_E_RESOURCE_NOT_FOUND")
        return file ? PaneFailure::FileNotFound : PaneFailure::HostNotFound;
    if (name == "INET_E_OBJECT_NOT_FOUND" || name == "INET_E_DATA_NOT_AVAILABLE")
        return file ? PaneFailure::FileNotFound : PaneFailure::Other;
    for (const Meaning& m : meanings) {
        if (name == m.error)
            return m.failure;
    }
    return PaneFailure::Other;
}

}  // namespace parlune
