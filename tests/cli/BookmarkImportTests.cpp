/*
 * Checks the bookmark parser on irregular files that must still be read, on texts it must refuse,
 * and on very large or deep files. The irregular ones form a table, each run as a test of its own,
 * with the parser's result first flattened by simplified into plain values that can be compared
 * and printed. The large ones are built by hostileFiles, which two tests share, one of them by
 * position. Refusal is an empty result, so a result is asserted before it is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/BookmarkImport.h"

namespace parlune {
namespace {

// What one bookmark should come to, with its folder names written out, outermost first, so that it
// can be compared without the file it came from.
struct Expected {
    std::string address;
    std::string title;
    std::vector<std::string> folders;
    std::optional<std::time_t> added;
    bool operator==(const Expected&) const = default;
};

std::vector<Expected> simplified(const BookmarkFile& file)
{
    std::vector<Expected> result;
    for (const Bookmark& b : file.bookmarks) {
        const auto names = file.folderNames(b);
        result.push_back({b.address, b.title, {names.begin(), names.end()}, b.added});
    }
    return result;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Expected; without it a failed comparison would show raw bytes instead of fields.
void PrintTo(const Expected& e, std::ostream* out)
{
    *out << "{" << e.address << " | " << e.title << " | ";
    for (const auto& f : e.folders) *out << f << "/";
    *out << " | " << (e.added ? std::to_string(*e.added) : "none") << "}";
}

// The doctype alone is enough to make the text a bookmark file, even with no link in it. Uses wrap
// this in std::string, because two char pointers cannot be added.
constexpr const char* header = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                               "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";

struct OddFile {
    const char* name;
    std::string html;
    std::vector<Expected> bookmarks;
};

// Files as browsers and bookmark managers really write them, and as people
// edit them by hand.
const OddFile oddFiles[] = {
    {"UnclosedDtAndDd",
     std::string(header) +
         "<DL><p>\n<DT><A HREF=\"https://a.example/\" ADD_DATE=\"1600000000\">A</A>\n"
         "<DD>a description that is not the title\n"
         "<DT><A HREF=\"https://b.example/\">B</A>\n</DL><p>\n",
     {{"https://a.example/", "A", {}, 1600000000}, {"https://b.example/", "B", {}, std::nullopt}}},
    {"EntitiesInTitleAndAddress",
     std::string(header) +
         "<DL><p><DT><A HREF=\"https://x.example/?a=1&amp;b=2&copy=3\">Tom &amp; Jerry &lt;3 &eacute;&#x65E5;&#26412;</A></DL>",
     {{"https://x.example/?a=1&b=2&copy=3", "Tom & Jerry <3 é日本", {}, std::nullopt}}},
    {"AttributesInAnyCase",
     std::string(header) +
         "<dl><p><dt><a href=\"https://lower.example/\" add_date=\"1500000000\">l</a>"
         "<DT><a HrEf='https://mixed.example/' Add_Date=1400000000>m</A></dl>",
     {{"https://lower.example/", "l", {}, 1500000000}, {"https://mixed.example/", "m", {}, 1400000000}}},
    {"NestedFoldersAndTheirEnds",
     std::string(header) +
         "<DL><p>\n<DT><H3>Work</H3>\n<DL><p>\n<DT><H3 FOLDED>Old &amp; new</H3>\n<DL><p>\n"
         "<DT><A HREF=\"https://deep.example/\">deep</A>\n</DL><p>\n"
         "<DT><A HREF=\"https://work.example/\">work</A>\n</DL><p>\n"
         "<DT><A HREF=\"https://top.example/\">top</A>\n</DL><p>\n",
     {{"https://deep.example/", "deep", {"Work", "Old & new"}, std::nullopt},
      {"https://work.example/", "work", {"Work"}, std::nullopt},
      {"https://top.example/", "top", {}, std::nullopt}}},
    {"FolderWithDescriptionBeforeItsList",
     std::string(header) +
         "<DL><p><DT><H3>F</H3>\n<DD>about F\n<DL><p><DT><A HREF=\"https://f.example/\">f</A></DL><p></DL>",
     {{"https://f.example/", "f", {"F"}, std::nullopt}}},
    {"EmptyFolderDoesNotNameTheNextList",
     std::string(header) +
         "<DL><p><DT><H3>Empty</H3>\n<DT><A HREF=\"https://after.example/\">after</A></DL>",
     {{"https://after.example/", "after", {}, std::nullopt}}},
    {"WhiteSpaceInTitleAndAroundAddress",
     std::string(header) +
         "<DL><DT><A HREF=\"  https://ws.example/wrapped\n\t/path \n\">\n  two\n\tlines  <b>bold</b>\n</A></DL>",
     {{"https://ws.example/wrapped/path", "two lines bold", {}, std::nullopt}}},
    {"LinkWithoutAddressAndEmptyTitle",
     std::string(header) + "<DL><DT><A NAME=\"x\">no address</A><DT><A HREF=\"https://e.example/\"></A></DL>",
     {{"https://e.example/", "", {}, std::nullopt}}},
    {"DatesInMillisecondsMicrosecondsAndNonsense",
     std::string(header) +
         "<DL><DT><A HREF=\"a\" ADD_DATE=\"1600000000123\">ms</A>"
         "<DT><A HREF=\"b\" ADD_DATE=\"1600000000123456\">us</A>"
         "<DT><A HREF=\"c\" ADD_DATE=\"yesterday\">text</A>"
         "<DT><A HREF=\"d\" ADD_DATE=\"0\">zero</A></DL>",
     {{"a", "ms", {}, 1600000000}, {"b", "us", {}, 1600000000}, {"c", "text", {}, std::nullopt},
      {"d", "zero", {}, std::nullopt}}},
    {"NoDoctypeButABookmarkList",
     "<html><body><dl><dt><a href=\"https://nodoctype.example/\">n</a></dl></body></html>",
     {{"https://nodoctype.example/", "n", {}, std::nullopt}}},
    {"DoctypeAndNoBookmarks", std::string(header) + "<DL><p>\n</DL><p>\n", {}},
    {"CharacterReferencesAsBrowsersDecodeThem",
     std::string(header) +
         "<DL><DT><A HREF=\"https://r.example/?a&amp=1&lt;&notin;\">&#128;&#x92;&#0;&#xD800;&#x110000;"
         " &notit; &amp &bogus; &#; &#x41&#66;</A></DL>",
     {{"https://r.example/?a&amp=1<\xE2\x88\x89", "\xE2\x82\xAC\xE2\x80\x99\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       " \xC2\xAC" "it; & &bogus; &#; AB", {}, std::nullopt}}},
    {"CommentsAndTextElementsHoldNoLinks",
     std::string(header) +
         "<TITLE><A HREF=\"https://title.example/\">t</A></TITLE>"
         "<DL><!-- <DT><A HREF=\"https://comment.example/\">c</A> --!>"
         "<DT><A HREF=\"https://kept.example/\">kept<script>a<b</script></A>"
         "<style></A><A HREF=\"https://style.example/\"></style>"
         "<! bogus <A HREF=\"https://bogus.example/\"> <?php echo '<'; ?></DL>",
     {{"https://kept.example/", "kepta<b", {}, std::nullopt}}},
    {"LinkOrHeadingLeftOpenEndsAtTheNextItem",
     std::string(header) +
         "<DL><DT><A HREF=\"https://open.example/\">open\n<DT><A HREF=\"https://next.example/\">next"
         "<A HREF=\"https://inner.example/\">inner</A>\n<DT><H3>Unclosed\n"
         "<DL><p><DT><A HREF=\"https://in.example/\">in</A></DL></DL>",
     {{"https://open.example/", "open", {}, std::nullopt},
      {"https://next.example/", "next", {}, std::nullopt},
      {"https://inner.example/", "inner", {}, std::nullopt},
      {"https://in.example/", "in", {"Unclosed"}, std::nullopt}}},
    {"FirstOfRepeatedAttributesAndTagCutOffAtTheEnd",
     std::string(header) +
         "<DL><DT><A href=\"https://first.example/\" HREF=\"https://second.example/\" add_date=5 "
         "ADD_DATE=6>first</A><DT><A HREF=\"https://cut.example/\"",
     {{"https://first.example/", "first", {}, 5}}},
};

class OddBookmarkFile : public testing::TestWithParam<OddFile> {};

// Bookmarks are compared in order, with all their fields. Among the rules the table fixes: a link
// left open ends at the next link or item; the first of repeated attributes wins, so add_date=5
// beats ADD_DATE=6; line breaks and tabs vanish from an address but shrink to single spaces in a
// title; and an ADD_DATE of 1600000000123 or 1600000000123456 is brought down to 1600000000, while
// 0 or a word gives no date.
TEST_P(OddBookmarkFile, ReadsAsABrowserWould)
{
    const auto bookmarks = parseBookmarkFile(GetParam().html);
    ASSERT_TRUE(bookmarks);
    EXPECT_EQ(simplified(*bookmarks), GetParam().bookmarks);
}

// The table's name replaces the number in the test's name, so it must be unique and free of spaces
// and hyphens, or GoogleTest stops at start-up.
INSTANTIATE_TEST_SUITE_P(BookmarkImport, OddBookmarkFile, testing::ValuesIn(oddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Both are imported all the same, so the import's report counts them.
TEST(BookmarkImport, CountsLinksWithoutAddressAndDatesThatCannotBeRead)
{
    const auto file = parseBookmarkFile(
        std::string(header) +
        "<DL><DT><A HREF=\"\">empty</A><DT><A HREF=\" \n \" ADD_DATE=\"1\">blank</A>"
        "<DT><A HREF=\"a\" ADD_DATE=\"invaliddate\">a</A>"
        "<DT><A HREF=\"b\" ADD_DATE=\"10/Oct/2000:13:55:36 +0300\">b</A>"
        "<DT><A HREF=\"c\" ADD_DATE=\"\">c</A><DT><A HREF=\"d\">d</A>"
        "<DT><A HREF=\"e\" ADD_DATE=\"1600000000\">e</A></DL>");
    ASSERT_TRUE(file);
    // The empty and the white-space address are counted here but are missing from the bookmarks,
    // which run from a to e alone.
    EXPECT_EQ(file->withoutAddress, 2u);
    std::vector<std::pair<std::string, bool>> unreadable;
    // Unreadable means that ADD_DATE is present but gives no date: the empty one of c counts,
    // while d, which has no such attribute, does not.
    for (const Bookmark& b : file->bookmarks) unreadable.emplace_back(b.address, b.dateUnreadable);
    EXPECT_EQ(unreadable, (std::vector<std::pair<std::string, bool>>{
                              {"a", true}, {"b", true}, {"c", true}, {"d", false}, {"e", false}}));
}

// Without the doctype it takes a link inside a list to make a bookmark file, so the loose link is
// refused. A file that is accepted but has no bookmarks gives an empty list instead, which keeps
// the two cases apart.
TEST(BookmarkImport, RefusesWhatIsNoBookmarkFile)
{
    for (const char* text : {"", "   \n", "root:x:0:0:root:/root:/bin/bash\n",
                             // A doctype counts only before everything else.
                             "<p><!DOCTYPE NETSCAPE-Bookmark-file-1><a href=\"https://late.example/\">x</a>",
                             "text <!DOCTYPE NETSCAPE-Bookmark-file-1><a href=\"https://late.example/\">x</a>",
                             "<html><body><a href=\"https://loose.example/\">not in a list</a></body></html>",
                             "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"}) {
        EXPECT_FALSE(parseBookmarkFile(text)) << text;
    }
}

std::string repeated(std::string_view text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

struct HostileFile {
    const char* name;
    std::string html;
    std::string address;  // of the one bookmark in it
    std::string title;
    std::size_t depth;  // of folders around it
};

// Shapes that once overflowed the stack or took minutes; each is read in
// one pass now, so a hundred thousand of anything is quick.
std::vector<HostileFile> hostileFiles()
{
    constexpr std::size_t n = 100000;
    const std::string link = "<DT><A HREF=\"https://a.example/\">a</A>";
    std::string folders;
    // Numbered from f0, the outermost, to f99999, the innermost, so that the test of long titles
    // can tell which end of the path was kept.
    for (std::size_t i = 0; i < n; ++i) folders += "<DT><H3>f" + std::to_string(i) + "</H3>\n<DL><p>\n";
    std::string attributes;
    // 200,000 different names: comparing each with all those before it would take some 20 billion
    // steps. The HREF=x put behind them below is a repeat and must lose to the first.
    for (std::size_t i = 0; i < 2 * n; ++i) attributes += " a" + std::to_string(i) + "=1";
    // The order counts, as the test of titles takes the fourth entry, NestedFolders, by index.
    // That one closes n + 1 lists, the folders' and the outer one. Lists without a heading add no
    // folder, hence the depth of 0 for NestedLists.
    return {
        {"NestedInlineInLink",
         std::string(header) + "<DL><DT><A HREF=\"https://a.example/\">" + repeated("<b>", n) + "t" +
             repeated("</b>", n) + "</A></DL>",
         "https://a.example/", "t", 0},
        {"NestedSpansInHeading",
         std::string(header) + "<DL><DT><H3>" + repeated("<span>", n) + "f" + repeated("</span>", n) +
             "</H3><DL>" + link + "</DL></DL>",
         "https://a.example/", "a", 1},
        {"AttributesOnOneLink",
         std::string(header) + "<DL><DT><A HREF=\"https://a.example/\"" + attributes + " HREF=x>a</A></DL>",
         "https://a.example/", "a", 0},
        {"NestedFolders", std::string(header) + "<DL><p>" + folders + link + repeated("</DL><p>\n", n + 1),
         "https://a.example/", "a", n},
        {"NestedLists", std::string(header) + repeated("<DL>", n) + link + repeated("</DL>", n),
         "https://a.example/", "a", 0},
        {"UnclosedLinksAndLists", std::string(header) + repeated("<DL><A HREF=\"https://a.example/\">", n),
         "https://a.example/", "", 0},
    };
}

// No time is measured: a parser that rescanned its input would show only by a very long run, and
// one that recursed for each level would be likely to run out of stack.
TEST(BookmarkImport, HostileShapesReadInOnePass)
{
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const auto file = parseBookmarkFile(hostile.html);
        ASSERT_TRUE(file);
        ASSERT_FALSE(file->bookmarks.empty());
        // The last bookmark is examined because UnclosedLinksAndLists holds 100,000 links; the
        // title there is empty, as the text ends right after the tag. In the other shapes the last
        // is also the only one.
        const Bookmark& last = file->bookmarks.back();
        EXPECT_EQ(last.address, hostile.address);
        EXPECT_EQ(last.title, hostile.title);
        EXPECT_EQ(file->folderNames(last).size(), hostile.depth);
    }
}

TEST(BookmarkImport, TitleWithFoldersLeavesOutEmptyNamesAndCutsLongPaths)
{
    // Four lists are open at link a: the outer one and those of Work, of a folder without a name
    // and of Old. Two closings later, b stands directly in Work. The nameless folder must leave no
    // empty step in the path, and Old must lose the spaces around it.
    const auto file = parseBookmarkFile(
        std::string(header) + "<DL><DT><H3>Work</H3><DL><DT><H3></H3><DL><DT><H3> Old </H3><DL>"
        "<DT><A HREF=\"https://a.example/\">a</A></DL></DL><DT><A HREF=\"https://b.example/\">b</A></DL></DL>");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->bookmarks.size(), 2u);
    EXPECT_EQ(titleWithFolders(*file, file->bookmarks[0]), "Work / Old / a");
    EXPECT_EQ(titleWithFolders(*file, file->bookmarks[1]), "Work / b");

    // Copied, since the returned vector is gone at the end of this statement and a reference into
    // it would dangle.
    const HostileFile deep = hostileFiles()[3];
    const auto deepFile = parseBookmarkFile(deep.html);
    ASSERT_TRUE(deepFile);
    const std::string title = titleWithFolders(*deepFile, deepFile->bookmarks.back());
    // Uncut, the path would be close to 900,000 bytes. The cut drops the outermost folders and
    // puts an ellipsis in their place. A name such as f99999 with its separator takes nine bytes,
    // so 1,100 bytes hold some 120 of them, and the first one left must begin with f99.
    EXPECT_LT(title.size(), 1100u);
    EXPECT_TRUE(title.starts_with("\xE2\x80\xA6 / f99")) << title.substr(0, 40);
    EXPECT_TRUE(title.ends_with(" / f99998 / f99999 / a")) << title;
}

}  // namespace
}  // namespace parlune
