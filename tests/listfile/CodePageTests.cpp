#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>

#include "datafiles/format/ListFile.h"
#include "datafiles/format/NarrowCodePage.h"
#include "Items.h"

namespace parlune {
namespace {

using test::itemList;
using test::texts;

class SystemCodePage : public testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_ = std::setlocale(LC_CTYPE, nullptr);
};

TEST_F(SystemCodePage, CLocaleCountsAsUtf8AndKeepsJapanese)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const NarrowCodePage codePage = NarrowCodePage::system();
    EXPECT_TRUE(codePage.isUtf8());
    const ItemList items = itemList({"日本語のタイトル", "表"});
    const EncodedList encoded = encodeList(items, codePage);
    ASSERT_FALSE(encoded.unencodableItem);
    EXPECT_EQ(encoded.bytes, "\"日本語のタイトル\"\r\n\"表\"\r\n");
    EXPECT_EQ(texts(decodeList(encoded.bytes, codePage)), texts(items));
}

TEST_F(SystemCodePage, Utf8Locale)
{
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_TRUE(NarrowCodePage::system().isUtf8());
}

TEST(NarrowCodePage, UnknownNameIsRefused)
{
    EXPECT_THROW(NarrowCodePage("no-such-code-page"), std::invalid_argument);
}

TEST(NarrowCodePage, AppendUtf8KeepsWhatWasThere)
{
    const NarrowCodePage utf8("UTF-8");
    std::string out = "x";
    utf8.appendUtf8("日", out);
    utf8.appendUtf8("\x95\x5c", out);
    EXPECT_EQ(out, "x日表");
}

}  // namespace
}  // namespace parlune
