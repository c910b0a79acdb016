/*
 * Builds small bookmark files in many encodings and checks that the title of their one link comes
 * out as UTF-8. fileIn puts a charset declaration and a title into a file, and titleOf sends it
 * through bookmarkFileText and then parseBookmarkFile. For the byte-order mark cases utf16
 * re-encodes a whole finished file, markup included. The last test looks at the address of the
 * returned text instead of its content.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/BookmarkImport.h"
#include "cli/BookmarkText.h"

namespace parlune {
namespace {

// Both arguments go in byte for byte, so a title may be in any encoding whose bytes leave the
// markup readable. An empty charsetMeta gives a file that declares nothing.
std::string fileIn(const char* charsetMeta, const char* title)
{
    return std::string("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n") + charsetMeta +
           "\n<DL><p><DT><A HREF=\"https://a.example/\">" + title + "</A></DL>\n";
}

std::string titleOf(const std::string& file)
{
    // The returned text may lie in buffer, so buffer has to live until the parse is done.
    std::string buffer;
    const auto bookmarks = parseBookmarkFile(bookmarkFileText(file, buffer));
    // No case expects this text, so a failed parse or a wrong number of links shows as a mismatch,
    // and front() is not called on an empty list.
    if (!bookmarks || bookmarks->bookmarks.size() != 1) return "(not read)";
    return bookmarks->bookmarks.front().title;
}

// Old exports were written in the system's code page and say so in a META.
TEST(BookmarkText, ReadsTheCharacterSetTheFileDeclares)
{
    struct Case {
        const char* meta;
        const char* title;
        const char* expected;
    };
    // A literal is split where a hex escape meets a letter that is also a hex digit: "\xc1" "c" is
    // two bytes, while "\xc1c" would be one escape too large for a char. In the ISO-8859-1 case
    // 0x80 is expected as €, its place in windows-1252.
    const Case cases[] = {
        // Shift_JIS on the web is CP932: 0x8160 is U+FF5E, not JIS's U+301C.
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">",
         "\x93\xfa\x96\x7b\x81\x60", "日本～"},
        // What old bookmark files of other languages were written in.
        {"<meta charset='euc-jp'>", "\xc6\xfc\xcb\xdc", "日本"},
        {"<meta charset=\"EUC-KR\">", "\xc7\xd1\xb1\xb9\xbe\xee", "한국어"},
        {"<meta charset=\"GB18030\">", "\xbc\xf2\xcc\xe5\xd6\xd0\xce\xc4", "简体中文"},
        {"<meta charset=\"gbk\">", "\xbc\xf2\xcc\xe5\xd6\xd0\xce\xc4", "简体中文"},
        {"<meta charset=\"Big5\">", "\xc1" "c\xc5\xe9\xa4\xa4\xa4\xe5", "繁體中文"},
        {"<meta charset=\"KOI8-R\">", "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
        {"<meta charset=\"koi8-u\">", "\xa7\xa4", "їє"},
        {"<meta charset=\"ISO-8859-2\">", "\xb1\xe6", "ąć"},
        {"<meta charset=\"windows-1251\">", "\xcf\xf0\xe8", "При"},
        {"<meta charset=\"macintosh\">", "caf\x8e", "café"},
        // The ISO-2022 sets are all ASCII bytes, and so valid UTF-8 too.
        {"<meta charset=\"ISO-2022-JP\">", "\x1b$BEl5~\x1b(B", "東京"},
        {"<meta charset=\"iso-2022-kr\">", "\x1b$)C\x0eGQ19\x0f", "한국"},
        {"<meta charset=\"ISO-2022-JP\">", "東京 as UTF-8", "東京 as UTF-8"},
        {"<META CONTENT=\"text/html; CHARSET = ISO-8859-1\">", "caf\xe9 \x80", "café €"},
        // Nothing declared: CP932, as the data files are read.
        {"", "\x93\xfa\x96\x7b", "日本"},
        // Declared wrongly or not known: read as the bytes allow.
        {"<meta charset=\"no-such-set\">", "\x93\xfa\x96\x7b", "日本"},
        {"<meta charset=\"EUC-JP\">", "日本 as UTF-8", "日本 as UTF-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(titleOf(fileIn(c.meta, c.title)), c.expected) << c.meta;
}

// The input must be well-formed UTF-8: the lead byte alone gives the length of a sequence, and the
// bytes after it are not checked.
std::string utf16(std::string_view utf8, bool littleEndian)
{
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    std::u32string characters;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte. For 日, E6 97 A5, the length is 3 and
        // the mask 0x0F, which leaves 6; the next two bytes make it 0x197 and then 0x65E5.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        characters += c;
        i += static_cast<std::size_t>(length);
    }
    const auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    };
    for (const char32_t c : characters) {
        if (c < 0x10000) {
            put(static_cast<char16_t>(c));
        } else {
            // A character above U+FFFF takes two units. U+1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

// A byte-order mark outweighs the META; a META naming UTF-16 or UTF-32 over
// 8-bit bytes names nothing they can be.
TEST(BookmarkText, ReadsTheEncodingItsByteOrderMarkGives)
{
    const char* shiftJis = "<meta charset=\"Shift_JIS\">";
    std::string loneSurrogate = utf16(fileIn("", "Xa"), true);
    // The title's X is the only capital X in the file, so the search finds it. Its unit becomes
    // 0xD800, a high surrogate with an ordinary "a" after it. The lengths are given because both
    // literals contain a zero byte, where a plain C string would end.
    loneSurrogate.replace(loneSurrogate.find(std::string("X\0", 2)), 2, "\x00\xD8", 2);
    struct Case {
        const char* name;
        std::string file;
        const char* expected;
    };
    // After a UTF-8 mark the bad byte 0xFF becomes U+FFFD, and the rest of the title is still read
    // as UTF-8.
    const Case cases[] = {
        {"Utf8Mark", "\xEF\xBB\xBF" + fileIn(shiftJis, "日本"), "日本"},
        {"Utf8MarkAndABadByte", "\xEF\xBB\xBF" + fileIn(shiftJis, "日本\xFF"), "日本\xEF\xBF\xBD"},
        {"Utf16LittleEndian", utf16(fileIn(shiftJis, "日本 \xF0\x9F\x98\x80"), true), "日本 \xF0\x9F\x98\x80"},
        {"Utf16BigEndian", utf16(fileIn(shiftJis, "日本 \xF0\x9F\x98\x80"), false), "日本 \xF0\x9F\x98\x80"},
        {"Utf16LoneSurrogate", loneSurrogate, "\xEF\xBF\xBD" "a"},
        {"MetaNamesUtf16", fileIn("<meta charset=\"UTF-16\">", "\x93\xfa\x96\x7b"), "日本"},
        {"MetaNamesUtf16Le", fileIn("<META CONTENT=\"text/html; charset=utf-16le\">", "日本"), "日本"},
        {"MetaNamesUtf32", fileIn("<meta charset=\"UTF-32\">", "\x93\xfa\x96\x7b"), "日本"},
    };
    for (const Case& c : cases) EXPECT_EQ(titleOf(c.file), c.expected) << c.name;
}

TEST(BookmarkText, Utf8IsNotCopied)
{
    const std::string file = fileIn("<meta charset=\"UTF-8\">", "日本");
    std::string buffer;
    // Equal addresses show that the text is a view of the file's own bytes, so such a result is
    // good only as long as file lives.
    EXPECT_EQ(bookmarkFileText(file, buffer).data(), file.data());
}

}  // namespace
}  // namespace parlune
