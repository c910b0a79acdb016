#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlune {

// An absolute local path as a file URL, each byte outside the URL's
// unreserved characters and "/" percent-encoded: "/a b" gives "file:///a%20b",
// and on Windows "C:\a b" "file:///C:/a%20b".
std::string fileUrlOf(std::string_view absolutePath);

// The local path a file URL names (percent-decoded), when it names one on
// this machine: "file:///a%20b", "file:/a%20b" and "file://localhost/a%20b"
// give "/a b". On Windows "file:///C:/a" gives "C:/a".
std::optional<std::string> pathOfFileUrl(std::string_view url);

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace parlune
