/*
 * Feeds raw bytes to decodeList and compares the texts of the items it returns. One parameterized
 * test body serves both tables: layoutCases covers quotes, commas, blanks and line breaks, and
 * cp932Cases covers fields that fall back from UTF-8 to CP932. Each table has its own
 * instantiation, so another rule of the format needs just another row. The plain tests at the end
 * cover a reader given windows-932 itself and very long items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/listfile/ListFile.h"
#include "Items.h"

namespace parlune {
namespace {

using namespace std::string_literals;
using test::texts;

struct ReadCase {
    const char* name;
    // A std::string rather than a char pointer, so that a case can hold NUL bytes. Such a case
    // needs the s suffix, since a plain literal would end at its first NUL.
    std::string bytes;
    std::vector<std::string> items;
};

// googletest finds this by argument-dependent lookup and shows the case's name in place of a dump
// of its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ListRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ListRead, GivesTheItems)
{
    const NarrowCodePage utf8("UTF-8");
    EXPECT_EQ(texts(decodeList(GetParam().bytes, utf8)), GetParam().items);
}

// What follows a doubled quote decides its meaning. In "5"" before a line break the pair ends the
// field, giving 5. In "a""b the pair is followed by b, so it stands for one quote and the field
// stays open to the end of the input, giving a"b.
const ReadCase layoutCases[] = {
    {"EmptyFile", "", {}},
    {"OneRecord", "\"a\"\r\n", {"a"}},
    {"LastRecordWithoutBreak", "\"a\"\r\n\"b\"", {"a", "b"}},
    {"EmptyQuoted", "\"\"\r\n\"\"\r\n", {"", ""}},
    {"BlankLine", "\"a\"\r\n\r\n\"b\"\r\n", {"a", "", "b"}},
    {"LineOfBlanks", " \t \r\n", {""}},
    {"BlanksAtTheEnd", "\"a\"\r\n  ", {"a", ""}},
    {"LoneCr", "\"a\"\r\"b\"\r", {"a", "b"}},
    {"LoneLf", "\"a\"\n\"b\"\n", {"a", "b"}},
    {"MixedBreaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    {"CrCrIsTwoBreaks", "a\r\rb", {"a", "", "b"}},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    {"Unquoted", "a,b\r\n", {"a", "b"}},
    {"NothingBetweenCommas", "a,,b", {"a", "", "b"}},
    {"CommaBeforeBreak", "a,\r\nb", {"a", "", "b"}},
    {"CommaAtTheEnd", "a,", {"a"}},
    {"UnquotedIsStripped", "  a b  ,\tc\r\n", {"a b", "c"}},
    {"QuoteInsideUnquoted", "a\"b,c", {"a\"b", "c"}},
    {"QuotedKeepsCommasAndBlanks", "\" a, b\t\"\r\n", {" a, b\t"}},
    {"BlanksBeforeQuoteSkipped", " \t\"a\"\r\n", {"a"}},
    {"QuotedThenComma", "\"a\",\"b\"\r\n", {"a", "b"}},
    {"RestOfLineAfterQuoteIgnored", "\"a\" junk, \"b\" more\r\n\"c\"", {"a", "b", "c"}},
    {"OldWritersInnerQuote", "\"a\"b\"\r\n\"c\"\r\n", {"a", "c"}},
    {"DoubledQuote", "\"say \"\"hi\"\"\"\r\n", {"say \"hi\""}},
    {"OnlyAQuote", "\"\"\"\"\r\n", {"\""}},
    {"OldWritersItemEndingInAQuote", "\"5\"\"\r\n\"b\"\r\n\"c\"", {"5", "b", "c"}},
    {"OldWritersQuoteBeforeTheEnd", "\"a\"\"", {"a"}},
    {"DoubledQuoteThenUnterminated", "\"a\"\"b", {"a\"b"}},
    {"UnterminatedRunsToTheEnd", "\"a\r\nb,c", {"a\r\nb,c"}},
    {"LoneQuote", "\"", {""}},
    {"NulBytes", "\"a\0b\"\r\n\0,c"s, {"a\0b"s, "\0"s, "c"}},
};

INSTANTIATE_TEST_SUITE_P(Layout, ListRead, testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that are not UTF-8 are read as CP932, one field at a time. Trail
// bytes include 0x5C but never a quote, comma, blank or line break.
const ReadCase cp932Cases[] = {
    {"TrailBackslash", "\"\x95\x5c\x83\x5c\"\r\n", {"表ソ"}},
    {"TrailBackslashBeforeComma", "\x95\x5c,\x83\x5c\r\n", {"表", "ソ"}},
    {"MicrosoftMapping", "\"\x81\x60\x5c\x7e\x87\x40\"\r\n", {"～\\~①"}},
    {"HalfWidthKana", "\"\xb1\xb2\"\r\n", {"ｱｲ"}},
    {"EachFieldOnItsOwn", "\"日本\"\r\n\"\x93\xfa\x96\x7b\"\r\n", {"日本", "日本"}},
    {"ControlsStayAscii", "\"\x95\x5c\x1a\x1c\x7f\"\r\n", {"表\x1a\x1c\x7f"}},
    {"BestFitBytes", "\"\x80\xa0\xff\"\r\n", {"\u0080\uF8F0\uF8F3"}},
    {"UnassignedPair", "\"\x85\x40\"\r\n", {"\uFFFD"}},
    {"LeadByteAtTheEnd", "\"a\x81\"\r\n", {"a\uFFFD"}},
    {"LeadByteBeforeQuote", "\"\x81\"\"\"\r\n", {"\uFFFD\""}},
    {"CutUtf8", "\"\xe6\x97\"\r\n", {"\u8b4c"}},
    {"Utf8Surrogate", "\"\xed\xa0\x80\"\r\n", {"\u605d\u0080"}},
};

// CutUtf8 shows the fallback: E6 97 is a UTF-8 character cut short, so the field is read as CP932,
// where the two bytes are one pair, U+8B4C.
INSTANTIATE_TEST_SUITE_P(Cp932, ListRead, testing::ValuesIn(cp932Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListReadWindows932, ConvertsEveryField)
{
    const NarrowCodePage cp932("windows-932");
    EXPECT_EQ(texts(decodeList("\"\x95\x5c\"\r\nab,\x81\x60\r\n\"\x85\x40\"", cp932)),
              (std::vector<std::string>{"表", "ab", "～", "\uFFFD"}));
}

TEST(ListReadLarge, MegabyteLineIsOneItem)
{
    const std::string line(4 << 20, 'x');
    const NarrowCodePage utf8("UTF-8");
    // The same text goes through once quoted and once bare, so both ways of reading a field meet a
    // 4,194,304-byte item.
    const ItemList items = decodeList("\"" + line + "\"\r\n" + line, utf8);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], line);
    EXPECT_EQ(items[1], line);
}

}  // namespace
}  // namespace parlune
