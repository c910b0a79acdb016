/*
 * Checks the bookmark file that export writes from parallel lists of addresses, dates and titles,
 * both against the expected HTML and by reading it back through import. The dates in the lists are
 * in the form of the locale that the DateFormat is made for. Conversion between paths and file
 * URLs is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include "cli/BookmarkExport.h"
#include "cli/BookmarkImport.h"
#include "cli/FileUrl.h"
#include "Lists.h"

namespace parlune {
namespace {

using test::lists;

TEST(BookmarkExport, EscapesAndConvertsWhatBrowsersWouldMisread)
{
    DateFormat dates("ja_JP");
    const std::string html = bookmarkFileOf(
        lists({"https://a.example/?x=1&y=\"2\"", "/home/me/メモ 1.html", "C:\\old\\path.htm"},
              {"2001/07/12", "not a date", "2001/07/13"},
              {"Tom & Jerry <b>", "\"quoted\"", ""}),
        dates);
    EXPECT_NE(html.find("<DT><A HREF=\"https://a.example/?x=1&amp;y=&quot;2&quot;\" ADD_DATE=\""),
              std::string::npos) << html;
    EXPECT_NE(html.find(">Tom &amp; Jerry &lt;b&gt;</A>"), std::string::npos);
    // The bracket straight after the address also shows that this row, whose date cannot be read,
    // gets no ADD_DATE.
    EXPECT_NE(html.find("HREF=\"file:///home/me/%E3%83%A1%E3%83%A2%201.html\">&quot;quoted&quot;</A>"),
              std::string::npos) << html;
#ifdef _WIN32
    // There a drive's path is one of this machine's.
    EXPECT_NE(html.find("HREF=\"file:///C:/old/path.htm\" ADD_DATE="), std::string::npos);
#else
    EXPECT_NE(html.find("HREF=\"C:\\old\\path.htm\" ADD_DATE="), std::string::npos);
#endif
    EXPECT_EQ(html.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>", 0), 0u);
}

// What export writes, import reads back: addresses, titles and days.
TEST(BookmarkExport, ReadsBackThroughImport)
{
    DateFormat dates("de_DE");
    const Register registered = lists(
        {"https://a.example/ä?q=<>&r", "b.html", "/tmp/a b/c.html", "mailto:x@example.org"},
        {"12.07.2001", "31.12.1999", "", "31.12.1969"},
        {"Ä & <Ö>", "", "  spaced  ", "\"'"});
    const auto bookmarks = parseBookmarkFile(bookmarkFileOf(registered, dates));
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->bookmarks.size(), 4u);
    // Not everything returns letter for letter: the path comes back as a file URL, and the title
    // with spaces around it comes back trimmed.
    const std::vector<std::string> addresses = {"https://a.example/ä?q=<>&r", "b.html",
                                                fileUrlOf("/tmp/a b/c.html"), "mailto:x@example.org"};
    const std::vector<std::string> titles = {"Ä & <Ö>", "", "spaced", "\"'"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bookmarks->bookmarks[i].address, addresses[i]);
        EXPECT_EQ(bookmarks->bookmarks[i].title, titles[i]);
        // The time read back is formatted again in the same locale, so 12.07.2001 must return as
        // the same text; 31.12.1969 comes back without a time and gives an empty day.
        const std::string day = registered.dates[i].empty() || !bookmarks->bookmarks[i].added
            ? std::string()
            : dates.textOf(*bookmarks->bookmarks[i].added);
        // A date at or before the epoch has no ADD_DATE browsers accept.
        EXPECT_EQ(day, i < 2 ? registered.dates[i] : std::string_view()) << i;
    }
}

// The row without an address is written, and import leaves it out again.
TEST(BookmarkExport, OutOfStepListsGiveOneEntryPerRow)
{
    DateFormat dates("ja_JP");
    const std::string html = bookmarkFileOf(lists({"https://only.example/"}, {}, {"one", "two"}), dates);
    // The longest list sets the number of rows: one address, no dates and two titles give two
    // entries, the second with an empty HREF.
    EXPECT_NE(html.find("<A HREF=\"\">two</A>"), std::string::npos) << html;
    const auto bookmarks = parseBookmarkFile(html);
    ASSERT_TRUE(bookmarks);
    ASSERT_EQ(bookmarks->bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks->bookmarks[0].title, "one");
    EXPECT_EQ(bookmarks->withoutAddress, 1u);
}

TEST(FileUrl, PathsAndUrlsBothWays)
{
    EXPECT_EQ(fileUrlOf("/a b/%/日"), "file:///a%20b/%25/%E6%97%A5");
    EXPECT_EQ(pathOfFileUrl("file:///a%20b/%25/%E6%97%A5"), "/a b/%/日");
    // The scheme is matched in capitals too, localhost counts as this machine, and query and
    // fragment are dropped. Another host or another scheme yields no path.
    EXPECT_EQ(pathOfFileUrl("FILE://localhost/x?query#frag"), "/x");
    EXPECT_EQ(pathOfFileUrl("file:/single/slash"), "/single/slash");
    EXPECT_EQ(pathOfFileUrl("file://server/share/x"), std::nullopt);
    EXPECT_EQ(pathOfFileUrl("https://example.org/"), std::nullopt);
}

}  // namespace
}  // namespace parlune
