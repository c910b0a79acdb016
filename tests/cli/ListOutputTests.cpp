/*
 * Checks the three ways a register is printed, as a table, as tab-separated lines and as JSON, and
 * the text helpers for width and control characters. The registers come from the lists helper,
 * often with lists of unequal length, to show what is printed for a row that lacks a cell.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ListOutput.h"
#include "cli/TerminalText.h"
#include "Lists.h"

namespace parlune {
namespace {

using test::lists;

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST(DisplayWidth, CountsColumnsAsATerminalDoes)
{
    struct Case {
        const char* text;
        std::size_t width;
    };
    // Width goes by what is drawn, not by bytes or code points: the three jamo join into one
    // syllable of 2 columns, and a combining accent adds nothing to its letter.
    for (const Case c : {Case{"abc", 3}, Case{"日本語", 6}, Case{"ｱｲｳ", 3} /* halfwidth kana */,
                         Case{"Ａ１", 4} /* fullwidth */, Case{"e\u0301", 1} /* combining */,
                         Case{"한국어", 6}, Case{"\u1100\u1161\u11A8", 2} /* jamo */,
                         Case{"😀", 2}, Case{"a\u200Bb", 2} /* zero width space */, Case{"", 0}})
        EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
}

TEST(TerminalSafe, ControlCharactersCannotReachTheTerminal)
{
    EXPECT_EQ(terminalSafe("a\x1b]0;owned\x07z"), "a\uFFFD]0;owned\uFFFDz");
    // U+009B alone does what ESC and [ do together, so the controls above ASCII have to go as
    // well.
    EXPECT_EQ(terminalSafe("\u009b31m"), "\uFFFD31m");
    EXPECT_EQ(terminalSafe("bad \xff byte"), "bad \uFFFD byte");
    // The whole title takes 16 columns. Three wide characters make 6, and the ellipsis fills the
    // seventh.
    EXPECT_EQ(fitToWidth("日本語のタイトル", 7), "日本語…");
    EXPECT_EQ(fitToWidth("short", 7), "short");
}

// Every address starts in the same terminal column, whatever the widths of
// the dates and titles before it.
TEST(ListTable, AlignsWideCharactersByTheirColumns)
{
    const std::string table = tableOf(lists(
        {"https://a.example/", "https://b.example/", "https://c.example/"},
        {"2001/07/12", "2001/07/13", "2001/07/14"},
        {"日本語のタイトル", "ascii title", "ｶﾀｶﾅ mixed 한글"}));
    const auto rows = lines(table);
    // A heading line and the three rows.
    ASSERT_EQ(rows.size(), 4u);
    std::optional<std::size_t> column;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::size_t at = rows[i].find("https://");
        ASSERT_NE(at, std::string::npos);
        // find gives an offset in bytes, which differs between the rows even when they line up, so
        // the text before the address is measured in columns.
        const std::size_t width = displayWidth(rows[i].substr(0, at));
        if (column) {
            EXPECT_EQ(width, *column) << table;
        }
        column = width;
    }
    EXPECT_EQ(rows[1].substr(0, 3), "  1");
}

TEST(ListTable, OutOfStepRowsShowEmptyCellsAndLongTitlesAreCut)
{
    const std::string longTitle(200, 'x');
    // The longest list decides the number of rows: three dates give three rows below the heading,
    // though there is one address and one title.
    const auto rows = lines(tableOf(lists({"https://a.example/"}, {"d1", "d2", "d3"}, {longTitle})));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_LT(displayWidth(rows[1]), 100u);
    EXPECT_NE(rows[1].find("…"), std::string::npos);
    // Nothing follows the last filled cell, not even spaces.
    EXPECT_EQ(rows[3], "  3  d3");
}

TEST(ListTsv, EscapesTabsLineBreaksAndBackslashes)
{
    // The fields are number, date, title and address. A cell that is not there still gets its
    // tabs, so the address stays the fourth field.
    EXPECT_EQ(tsvOf(lists({"a\tb", "c"}, {"2001/07/12"}, {"x\\y\nz\r"})),
              "1\t2001/07/12\tx\\\\y\\nz\\r\ta\\tb\n"
              "2\t\t\tc\n");
}

TEST(ListJson, EscapesAndMarksMissingCellsNull)
{
    // U+009B and DEL are escaped though JSON does not ask for it, while the slash and U+00A0 stay
    // as they are. A cell past the end of its list is null, not an empty string.
    EXPECT_EQ(jsonOf(lists({"q\"\\/\x01\x7f", "日本"}, {"2001/07/12"}, {"\t\n\r\xC2\x9B\xC2\xA0"})),
              "[\n"
              "  {\"number\": 1, \"date\": \"2001/07/12\", \"title\": \"\\t\\n\\r\\u009b\xC2\xA0\", "
              "\"address\": \"q\\\"\\\\/\\u0001\\u007f\"},\n"
              "  {\"number\": 2, \"date\": null, \"title\": null, \"address\": \"日本\"}\n"
              "]\n");
    EXPECT_EQ(jsonOf(Register{}), "[]\n");
}

}  // namespace
}  // namespace parlune
