#include "cli/BookmarkText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "datafiles/format/NarrowCodePage.h"

namespace parlune {
namespace {

std::string lowered(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The name after the first "charset=" where a browser's prescan looks.
std::optional<std::string> declaredCharset(std::string_view bytes)
{
    const std::string head = lowered(bytes.substr(0, 1024));
    for (std::size_t at = head.find("charset"); at != std::string::npos;
         at = head.find("charset", at + 1)) {
        std::size_t i = at + 7;
        while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
        if (i == head.size() || head[i] != '=') continue;
        ++i;
        while (i < head.size() && (std::isspace(static_cast<unsigned char>(head[i])) ||
                                   head[i] == '"' || head[i] == '\''))
            ++i;
        const std::size_t start = i;
        while (i < head.size() && (std::isalnum(static_cast<unsigned char>(head[i])) ||
                                   head[i] == '-' || head[i] == '_' || head[i] == '.' || head[i] == ':'))
            ++i;
        if (i > start) return head.substr(start, i - start);
    }
    return std::nullopt;
}

// The labels whose meaning browsers fix differently from ICU's own names:
// Shift_JIS is Windows' CP932 on the web, Latin-1 is windows-1252.
std::string converterName(const std::string& label)
{
    static constexpr std::string_view cp932Labels[] = {"shift_jis", "shift-jis", "sjis", "ms_kanji",
                                                       "csshiftjis", "windows-31j", "x-sjis", "ms932"};
    static constexpr std::string_view latinLabels[] = {"iso-8859-1", "iso8859-1", "latin1", "l1",
                                                       "us-ascii", "ascii", "cp1252", "windows-1252"};
    if (std::find(std::begin(cp932Labels), std::end(cp932Labels), label) != std::end(cp932Labels))
        return "windows-932";
    if (std::find(std::begin(latinLabels), std::end(latinLabels), label) != std::end(latinLabels))
        return "windows-1252";
    return label;
}

}  // namespace

std::string_view bookmarkFileText(std::string_view bytes, std::string& buffer)
{
    // Valid UTF-8 comes back uncopied; other text is taken as CP932.
    const NarrowCodePage utf8("UTF-8");
    std::string_view asUtf8 = utf8.toUtf8(bytes, buffer);
    if (asUtf8.data() == bytes.data()) return bytes;

    const std::optional<std::string> label = declaredCharset(bytes);
    if (!label || *label == "utf-8" || *label == "utf8") return asUtf8;
    try {
        const NarrowCodePage declared(converterName(*label));
        std::string converted;
        const std::string_view text = declared.toUtf8(bytes, converted);
        buffer.assign(text);
        return buffer;
    } catch (const std::invalid_argument&) {
        return asUtf8;  // a name ICU does not know
    }
}

}  // namespace parlune
