#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/NarrowCodePage.h"
#include "Items.h"

namespace parlune {
namespace {

using test::itemList;
using test::texts;

// On Windows the files are in the ANSI code page, as the system gives it;
// these run under Wine with LANG=ja_JP.UTF-8, where it is 932.
class AnsiCodePage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), 932u) << "run with LANG=ja_JP.UTF-8, as ctest does";
    }
};

TEST_F(AnsiCodePage, WritesAndReadsJapaneseAsCp932)
{
    const NarrowCodePage codePage = NarrowCodePage::system();
    EXPECT_FALSE(codePage.isUtf8());
    // 表 ends in 0x5C, the byte a backslash has; ～ is Microsoft's tilde.
    const ItemList items = itemList({"日本語のタイトル", "表", "～", "http://example.jp/a,b"});
    const EncodedList encoded = encodeList(items, codePage);
    ASSERT_FALSE(encoded.unencodableItem);
    EXPECT_EQ(encoded.bytes,
              "\"\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x5e\x83\x43\x83\x67\x83\x8b\"\r\n"
              "\"\x95\x5c\"\r\n"
              "\"\x81\x60\"\r\n"
              "\"http://example.jp/a,b\"\r\n");
    EXPECT_EQ(texts(decodeList(encoded.bytes, codePage)), texts(items));
}

TEST_F(AnsiCodePage, NamesTheItemCp932CannotHold)
{
    const ItemList items = itemList({"日本", "한국어", "中"});
    const EncodedList encoded = encodeList(items, NarrowCodePage::system());
    ASSERT_TRUE(encoded.unencodableItem);
    EXPECT_EQ(*encoded.unencodableItem, 1u);
}

}  // namespace
}  // namespace parlune
