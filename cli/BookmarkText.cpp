#include "cli/BookmarkText.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "datafiles/listfile/NarrowCodePage.h"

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

// Labels of UTF-16 and UTF-32. A META cannot truly name either, its own
// bytes being 8-bit: browsers take UTF-16 there for UTF-8, and know no
// UTF-32, so both read as the bytes allow.
bool namesUtf16Or32(const std::string& label)
{
    static constexpr std::string_view prefixes[] = {"utf-16", "utf16", "utf-32", "utf32", "ucs-2", "ucs2",
                                                    "ucs-4", "ucs4", "unicode", "csunicode", "iso-10646-ucs"};
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](std::string_view prefix) { return label.starts_with(prefix); });
}

// Labels of the ISO-2022 sets, whose text is all ASCII bytes, so it passes
// for UTF-8: for them the declaration decides.
bool namesIso2022(const std::string& label)
{
    return label.starts_with("iso-2022-") || label.starts_with("csiso2022");
}

bool isAscii(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

constexpr std::string_view replacement = "\xEF\xBF\xBD";

void appendUtf8(std::string& out, UChar32 c)
{
    char bytes[4];
    int32_t length = 0;
    UBool failed = false;
    U8_APPEND(bytes, length, 4, c, failed);
    if (failed) out += replacement;
    else out.append(bytes, static_cast<std::size_t>(length));
}

// What the mark said UTF-8 stays UTF-8: a byte that is not becomes U+FFFD.
std::string_view markedUtf8(std::string_view bytes, std::string& buffer)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0) break;
    }
    if (i == length) return bytes;
    buffer.clear();
    for (i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0) buffer += replacement;
        else buffer.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return buffer;
}

// UTF-16 as a browser decodes it: a lone surrogate or a last odd byte is
// U+FFFD.
std::string_view utf16Text(std::string_view bytes, bool littleEndian, std::string& buffer)
{
    buffer.clear();
    buffer.reserve(bytes.size() * 3 / 2);
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second);
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t u = 0; u < units; ++u) {
        const char16_t unit = unitAt(2 * u);
        if (U16_IS_LEAD(unit) && u + 1 < units && U16_IS_TRAIL(unitAt(2 * u + 2))) {
            appendUtf8(buffer, U16_GET_SUPPLEMENTARY(unit, unitAt(2 * u + 2)));
            ++u;
        } else if (U16_IS_SURROGATE(unit)) {
            buffer += replacement;
        } else {
            appendUtf8(buffer, unit);
        }
    }
    if (bytes.size() % 2 != 0) buffer += replacement;
    return buffer;
}

}  // namespace

std::string_view bookmarkFileText(std::string_view bytes, std::string& buffer)
{
    // A byte-order mark outweighs any META, as in browsers.
    if (bytes.starts_with("\xEF\xBB\xBF")) return markedUtf8(bytes.substr(3), buffer);
    if (bytes.starts_with("\xFF\xFE")) return utf16Text(bytes.substr(2), true, buffer);
    if (bytes.starts_with("\xFE\xFF")) return utf16Text(bytes.substr(2), false, buffer);

    // Valid UTF-8 comes back uncopied, unless it is ASCII declared as an
    // ISO-2022 set; other text is taken as CP932.
    const NarrowCodePage utf8("UTF-8");
    std::string_view asUtf8 = utf8.toUtf8(bytes, buffer);
    const std::optional<std::string> label = declaredCharset(bytes);
    if (asUtf8.data() == bytes.data() && !(label && namesIso2022(*label) && isAscii(bytes)))
        return bytes;

    if (!label || *label == "utf-8" || *label == "utf8" || namesUtf16Or32(*label)) return asUtf8;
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
