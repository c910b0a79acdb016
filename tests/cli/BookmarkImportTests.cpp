#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/BookmarkImport.h"

namespace parlune {
namespace {

struct Expected {
    std::string address;
    std::string title;
    std::vector<std::string> folders;
    std::optional<std::time_t> added;
    bool operator==(const Expected&) const = default;
};

std::vector<Expected> simplified(const std::vector<Bookmark>& bookmarks)
{
    std::vector<Expected> result;
    for (const Bookmark& b : bookmarks) result.push_back({b.address, b.title, b.folders, b.added});
    return result;
}

void PrintTo(const Expected& e, std::ostream* out)
{
    *out << "{" << e.address << " | " << e.title << " | ";
    for (const auto& f : e.folders) *out << f << "/";
    *out << " | " << (e.added ? std::to_string(*e.added) : "none") << "}";
}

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
};

class OddBookmarkFile : public testing::TestWithParam<OddFile> {};

TEST_P(OddBookmarkFile, ReadsAsABrowserWould)
{
    const auto bookmarks = parseBookmarkFile(GetParam().html);
    ASSERT_TRUE(bookmarks);
    EXPECT_EQ(simplified(*bookmarks), GetParam().bookmarks);
}

INSTANTIATE_TEST_SUITE_P(BookmarkImport, OddBookmarkFile, testing::ValuesIn(oddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BookmarkImport, RefusesWhatIsNoBookmarkFile)
{
    for (const char* text : {"", "   \n", "root:x:0:0:root:/root:/bin/bash\n",
                             "<html><body><a href=\"https://loose.example/\">not in a list</a></body></html>",
                             "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"}) {
        EXPECT_FALSE(parseBookmarkFile(text)) << text;
    }
}

}  // namespace
}  // namespace parlune
