#include <gtest/gtest.h>

#include <string>

#include "cli/BookmarkImport.h"
#include "cli/BookmarkText.h"

namespace parlune {
namespace {

std::string fileIn(const char* charsetMeta, const char* title)
{
    return std::string("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n") + charsetMeta +
           "\n<DL><p><DT><A HREF=\"https://a.example/\">" + title + "</A></DL>\n";
}

std::string titleOf(const std::string& file)
{
    std::string buffer;
    const auto bookmarks = parseBookmarkFile(bookmarkFileText(file, buffer));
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
    const Case cases[] = {
        // Shift_JIS on the web is CP932: 0x8160 is U+FF5E, not JIS's U+301C.
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">",
         "\x93\xfa\x96\x7b\x81\x60", "日本～"},
        {"<meta charset='euc-jp'>", "\xc6\xfc\xcb\xdc", "日本"},
        {"<META CONTENT=\"text/html; CHARSET = ISO-8859-1\">", "caf\xe9 \x80", "café €"},
        // Nothing declared: CP932, as the data files are read.
        {"", "\x93\xfa\x96\x7b", "日本"},
        // Declared wrongly or not known: read as the bytes allow.
        {"<meta charset=\"no-such-set\">", "\x93\xfa\x96\x7b", "日本"},
        {"<meta charset=\"EUC-JP\">", "日本 as UTF-8", "日本 as UTF-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(titleOf(fileIn(c.meta, c.title)), c.expected) << c.meta;
}

TEST(BookmarkText, Utf8IsNotCopied)
{
    const std::string file = fileIn("<meta charset=\"UTF-8\">", "日本");
    std::string buffer;
    EXPECT_EQ(bookmarkFileText(file, buffer).data(), file.data());
}

}  // namespace
}  // namespace parlune
