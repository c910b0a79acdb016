/*
 * Checks encodeList byte for byte, then checks it against decodeList, its inverse. Items are built
 * from UTF-8 text, encoded in a given code page and, in the round trip, decoded in the same one.
 * Text the code page cannot hold must be reported by the item's index instead of being replaced or
 * dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/listfile/ListFile.h"
#include "Items.h"

namespace parlune {
namespace {

using test::itemList;
using test::texts;

TEST(ListWrite, QuotesEachItemOnItsLine)
{
    const NarrowCodePage utf8("UTF-8");
    const EncodedList encoded = encodeList(itemList({"a", "", "b\"c", "日本"}), utf8);
    EXPECT_EQ(encoded.bytes, "\"a\"\r\n\"\"\r\n\"b\"\"c\"\r\n\"日本\"\r\n");
    EXPECT_FALSE(encoded.unencodableItem);
}

TEST(ListWrite, EmptyListIsNoBytes)
{
    const NarrowCodePage utf8("UTF-8");
    EXPECT_EQ(encodeList(ItemList{}, utf8).bytes, "");
}

TEST(ListWrite, Windows932Bytes)
{
    const NarrowCodePage cp932("windows-932");
    const EncodedList encoded = encodeList(itemList({"表", "～\\", "\x1a\x7f"}), cp932);
    // Here 5C appears both as the trail byte of 表 (95 5C) and as a real backslash after ～ (81 60),
    // and neither is escaped.
    EXPECT_EQ(encoded.bytes, "\"\x95\x5c\"\r\n\"\x81\x60\x5c\"\r\n\"\x1a\x7f\"\r\n");
}

// Whatever the items hold, a written file reads back to them.
class ListRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(ListRoundTrip, ReadsBackWhatWasWritten)
{
    const NarrowCodePage codePage(GetParam());
    // Each item holds something the reader treats specially. The item of two quotes, for example,
    // is written as six: one to open, two for each quote, one to close.
    const ItemList items = itemList({
        "",
        "https://example.jp/a,b?c=1",
        "  leading and trailing  ",
        "\ttab\t",
        "inner \"quote\"",
        "\"",
        "\"\"",
        "\"starts and ends\"",
        "line\r\nbreak\rand\nmore",
        ",",
        "表ソ～①ｱ",
        "2024/05/01",
        "\x1a\x1c\x7f",
    });
    const EncodedList encoded = encodeList(items, codePage);
    ASSERT_FALSE(encoded.unencodableItem);
    EXPECT_EQ(texts(decodeList(encoded.bytes, codePage)), texts(items));
}

INSTANTIATE_TEST_SUITE_P(CodePages, ListRoundTrip, testing::Values("UTF-8", "windows-932"),
                         [](const auto& info) {
                             // Test names may not hold a hyphen, so the code page's name cannot
                             // serve as it is. The std::string makes this compare characters, not
                             // pointers.
                             return std::string(info.param) == "UTF-8" ? "Utf8" : "Windows932";
                         });

struct UnencodableCase {
    const char* name;
    const char* text;
};

void PrintTo(const UnencodableCase& c, std::ostream* out) { *out << c.name; }

class ListWriteUnencodable : public testing::TestWithParam<UnencodableCase> {};

TEST_P(ListWriteUnencodable, ReportsTheItem)
{
    const NarrowCodePage cp932("windows-932");
    const EncodedList encoded = encodeList(itemList({"ok", "表", GetParam().text, "x"}), cp932);
    // The index counts from zero: "ok" is 0, 表 is 1 and the case's text is 2. The "x" after it
    // shows that the report names the failing item and not merely the last one.
    EXPECT_EQ(encoded.unencodableItem, 2u);
}

// A zero-width space is the kind ICU would silently drop.
const UnencodableCase unencodableCases[] = {
    {"Emoji", "a😀b"},
    {"Hangul", "한"},
    {"ZeroWidthSpace", "a\u200bb"},
    {"SoftHyphen", "a\u00adb"},
};

INSTANTIATE_TEST_SUITE_P(Windows932, ListWriteUnencodable, testing::ValuesIn(unencodableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlune
