/*
 * Lays the register out as text: an aligned table, TSV or JSON. Each form goes through the rows in
 * order, numbers them from 1 and reads the fields through Register::cell, which may give nothing
 * for a field; the table and TSV then leave it empty, while JSON writes null. The table goes
 * through the rows twice, since the column widths must be known before its first line is written.
 */
#include "cli/ListOutput.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "cli/Messages.h"
#include "cli/TerminalText.h"

namespace parlune {
namespace {

// A title wider than this is cut on screen, so that one long title does not
// push every address off to the right.
constexpr std::size_t widestTitle = 60;

std::string numberText(std::size_t number)
{
    // 24 characters are enough for the 20 digits of the largest 64-bit number, so to_chars cannot
    // fail. It writes no NUL; result.ptr marks the end.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    return std::string(digits, result.ptr);
}

// Counts columns on screen, not bytes, so that titles beyond ASCII line up too. A text wider than
// width goes in whole, without padding; "12" set right in width 5 gets three spaces before it.
void appendPadded(std::string& out, std::string_view text, std::size_t width, bool right = false)
{
    const std::size_t used = displayWidth(text);
    const std::size_t padding = width > used ? width - used : 0;
    if (right) out.append(padding, ' ');
    out += text;
    if (!right) out.append(padding, ' ');
}

// Keeps a row on one line with its fields apart. The backslash is doubled so that a backslash and
// a "t" in a title can be told from an escaped tab.
void appendTsvField(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
}

void appendJsonString(std::string& out, std::optional<std::string_view> text)
{
    // A missing field is null, which a reader can tell from an empty one, "".
    if (!text) {
        out += "null";
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        const auto byte = static_cast<unsigned char>(c);
        // C1 controls (U+0080 to U+009F) are escaped too: some terminals
        // obey them, and the value stays the same.
        if (byte == 0xC2 && i + 1 < text->size()) {
            const auto next = static_cast<unsigned char>((*text)[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                out += "\\u00";
                out += hex[next >> 4];
                out += hex[next & 0xF];
                ++i;
                continue;
            }
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace

std::string tableOf(const Register& lists)
{
    const std::size_t rows = lists.rows();
    std::vector<std::string> dates(rows), titles(rows);
    const char* numberHeading = tr("No.");
    const char* dateHeading = tr("Date");
    const char* titleHeading = tr("Title");
    const char* addressHeading = tr("Address");
    // The last row has the longest number, so its length covers them all: 1200 rows need 4
    // columns.
    std::size_t numberWidth = std::max(displayWidth(numberHeading), numberText(rows).size());
    std::size_t dateWidth = displayWidth(dateHeading);
    std::size_t titleWidth = displayWidth(titleHeading);
    for (std::size_t row = 0; row < rows; ++row) {
        // Dates are held to the same limit as titles. Widths are measured on the fitted text, the
        // one that gets printed.
        dates[row] = fitToWidth(Register::cell(lists.dates, row).value_or(""), widestTitle);
        titles[row] = fitToWidth(Register::cell(lists.titles, row).value_or(""), widestTitle);
        dateWidth = std::max(dateWidth, displayWidth(dates[row]));
        titleWidth = std::max(titleWidth, displayWidth(titles[row]));
    }

    std::string out;
    // Reads the widths by reference, so it may be called only once the loop above has settled
    // them.
    auto appendRow = [&](std::string_view number, std::string_view date, std::string_view title,
                         std::string_view address) {
        appendPadded(out, number, numberWidth, true);
        out += "  ";
        appendPadded(out, date, dateWidth);
        out += "  ";
        appendPadded(out, title, titleWidth);
        // Without an address the padding would leave spaces at the line's end. The trimming stops
        // at the row number at the latest, so it never reaches the row before.
        if (address.empty()) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
        } else {
            out += "  ";
            // The address is neither padded nor cut; as the last column it moves no other.
            out += address;
        }
        out += '\n';
    };
    appendRow(numberHeading, dateHeading, titleHeading, addressHeading);
    for (std::size_t row = 0; row < rows; ++row)
        appendRow(numberText(row + 1), dates[row], titles[row],
                  terminalSafe(Register::cell(lists.addresses, row).value_or("")));
    return out;
}

std::string tsvOf(const Register& lists)
{
    std::string out;
    for (std::size_t row = 0; row < lists.rows(); ++row) {
        out += numberText(row + 1);
        // The same order as the table's columns, but with no heading line.
        for (const ItemList* list : {&lists.dates, &lists.titles, &lists.addresses}) {
            out += '\t';
            appendTsvField(out, Register::cell(*list, row).value_or(""));
        }
        out += '\n';
    }
    return out;
}

std::string jsonOf(const Register& lists)
{
    std::string out = "[";
    for (std::size_t row = 0; row < lists.rows(); ++row) {
        // The comma goes before each row but the first, so none is left after the last.
        out += row == 0 ? "\n" : ",\n";
        out += "  {\"number\": ";
        out += numberText(row + 1);
        out += ", \"date\": ";
        appendJsonString(out, Register::cell(lists.dates, row));
        out += ", \"title\": ";
        appendJsonString(out, Register::cell(lists.titles, row));
        out += ", \"address\": ";
        appendJsonString(out, Register::cell(lists.addresses, row));
        out += '}';
    }
    // An empty register gives "[]" on a single line.
    out += lists.rows() == 0 ? "]\n" : "\n]\n";
    return out;
}

}  // namespace parlune
