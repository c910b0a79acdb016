#include "cli/BookmarkExport.h"

#include <charconv>

#include "cli/FileUrl.h"
#include "cli/LocalPath.h"

namespace parlune {
namespace {

// Escapes for text and for a double-quoted attribute alike.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

// Browsers open a bare absolute path only as a file URL.
void appendAddress(std::string& out, std::string_view address)
{
    if (isLocalPath(address))
        appendEscaped(out, fileUrlOf(address));
    else
        appendEscaped(out, address);
}

void appendNumber(std::string& out, long long number)
{
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    out.append(digits, result.ptr);
}

}  // namespace

std::string bookmarkFileOf(const Register& lists, DateFormat& dates)
{
    std::string out =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
    out.reserve(out.size() + lists.addresses.textBytes() * 2 + lists.titles.textBytes() +
                lists.rows() * 64);

    for (std::size_t row = 0; row < lists.rows(); ++row) {
        out += "    <DT><A HREF=\"";
        appendAddress(out, Register::cell(lists.addresses, row).value_or(""));
        out += '"';
        if (const auto date = Register::cell(lists.dates, row)) {
            // Importers read ADD_DATE as seconds after 1970, and no earlier.
            if (const auto added = dates.parse(*date); added && *added > 0) {
                out += " ADD_DATE=\"";
                appendNumber(out, static_cast<long long>(*added));
                out += '"';
            }
        }
        out += '>';
        appendEscaped(out, Register::cell(lists.titles, row).value_or(""));
        out += "</A>\n";
    }
    out += "</DL><p>\n";
    return out;
}

}  // namespace parlune
