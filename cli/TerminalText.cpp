/*
 * Measures, cleans and shortens UTF-8 text for a terminal. The public functions share
 * forEachCharacter, which decodes one code point at a time and hands it on with its bytes, while
 * their visitors add up columns or append to a result. A control character counts as one column
 * because U+FFFD is shown in its place, which keeps the measured width in line with the cleaned
 * text.
 */
#include "cli/TerminalText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "cli/Console.h"

namespace parlune {
namespace {

// The zero-width categories are tested first, since the East Asian width alone would give them at
// least one column. U+0301, a combining accent, gives 0, "A" gives 1 and U+3042, a hiragana
// letter, gives 2.
int characterWidth(UChar32 c)
{
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR: return 0;
    default: break;
    }
    // Hangul medial vowels and final consonants join the syllable before.
    const int hangul = u_getIntPropertyValue(c, UCHAR_HANGUL_SYLLABLE_TYPE);
    if (hangul == U_HST_VOWEL_JAMO || hangul == U_HST_TRAILING_JAMO) return 0;
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// Covers 0x00 to 0x1F, DEL, and 0x80 to 0x9F; 0xA0, the no-break space, is an ordinary character.
bool isControl(UChar32 c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Calls visit(character, bytes) for each character; bytes that are not
// UTF-8 come as U+FFFD.
constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD, one column

template <typename Visit>
void forEachCharacter(std::string_view utf8, Visit visit)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        // Moves i past the character or the ill-formed bytes, so the loop always advances; c is
        // negative for the latter.
        U8_NEXT(bytes, i, length, c);
        const bool valid = c >= 0;
        if (!valid) c = 0xFFFD;
        const std::string_view text =
            valid ? utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))
                  : replacement;
        // A visitor ends the walk early by returning false.
        if (!visit(c, text)) return;
    }
}

}  // namespace

std::size_t displayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    forEachCharacter(utf8, [&](UChar32 c, std::string_view) {
        width += isControl(c) ? 1 : static_cast<std::size_t>(characterWidth(c));
        return true;
    });
    return width;
}

std::string terminalSafe(std::string_view utf8)
{
    std::string safe;
    safe.reserve(utf8.size());
    forEachCharacter(utf8, [&](UChar32 c, std::string_view bytes) {
        safe += isControl(c) ? replacement : bytes;
        return true;
    });
    return safe;
}

std::string shownOn(std::FILE* out, std::string text)
{
    if (!isTerminal(out)) return text;
    std::string safe;
    safe.reserve(text.size());
    forEachCharacter(text, [&](UChar32 c, std::string_view bytes) {
        safe += isControl(c) && c != '\n' && c != '\t' ? replacement : bytes;
        return true;
    });
    return safe;
}

std::string fitToWidth(std::string_view utf8, std::size_t width)
{
    if (displayWidth(utf8) <= width) return terminalSafe(utf8);
    constexpr std::string_view ellipsis = "\xE2\x80\xA6";  // one column
    std::string fitted;
    std::size_t used = 0;
    forEachCharacter(utf8, [&](UChar32 c, std::string_view bytes) {
        const std::size_t w = isControl(c) ? 1 : static_cast<std::size_t>(characterWidth(c));
        // One column is held back for the ellipsis: at width 5, "abcdefg" becomes "abcd…". A wide
        // character that does not fit ends the text a column short.
        if (used + w + 1 > width) return false;
        fitted += isControl(c) ? replacement : bytes;
        used += w;
        return true;
    });
    // At width 0 not even the ellipsis fits, and the result is empty.
    if (width > 0) fitted += ellipsis;
    return fitted;
}

}  // namespace parlune
