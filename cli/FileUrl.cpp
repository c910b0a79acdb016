/*
 * Converts between absolute local paths and file URLs, percent-encoding one way and decoding the
 * other. urlPathOf and localPathOfUrlPath see to the form a path has on the system; the code here
 * handles the bytes in between.
 */
#include "cli/FileUrl.h"

#include <cctype>

#include "cli/LocalPath.h"

namespace parlune {
namespace {

bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// -1 tells pathOfFileUrl that the character is no hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string fileUrlOf(std::string_view absolutePath)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const UrlPath local = urlPathOf(absolutePath);
    // The first local.kept bytes go in unencoded; after them even ':' is encoded.
    std::string url = "file://" + local.path.substr(0, local.kept);
    url.reserve(url.size() + local.path.size());
    for (const char c : std::string_view(local.path).substr(local.kept)) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) || c == '/') {
            url += c;
        } else {
            url += '%';
            // A space, 0x20, gives the digits 2 and 0.
            url += hex[byte >> 4];
            url += hex[byte & 0xF];
        }
    }
    return url;
}

std::optional<std::string> pathOfFileUrl(std::string_view url)
{
    if (!startsWithIgnoringCase(url, "file:")) return std::nullopt;
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // Nine characters go, not ten: the slash stays as the start of the path.
        if (startsWithIgnoringCase(rest, "localhost/")) rest.remove_prefix(9);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;  // another host's file
    // Cut before decoding, so that an encoded %3F or %23 stays part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));

    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A '%' without two hex digits after it stays as written, as in "/100%".
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
            hexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return localPathOfUrlPath(std::move(path));
}

}  // namespace parlune
