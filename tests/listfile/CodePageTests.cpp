/*
 * Checks how bytes in a narrow code page become the UTF-8 text of an item list and how that text
 * is written back. One group changes the C library's locale to see which code page the system is
 * taken to have; the others name their code page and do not depend on it. A table of byte strings
 * probes the limits of well-formed UTF-8, and the last tests follow bytes that are not UTF-8
 * through reading as CP932 and saving again.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/listfile/ListFile.h"
#include "datafiles/listfile/NarrowCodePage.h"
#include "Items.h"

namespace parlune {
namespace {

using test::itemList;
using test::texts;

// The locale belongs to the whole process, so this fixture notes it before the test body runs and
// puts it back afterwards, even when an assertion ends the test early.
class SystemCodePage : public testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    // A null locale only asks for the current name. The name is copied because a later setlocale
    // call may overwrite the storage it points to.
    std::string saved_ = std::setlocale(LC_CTYPE, nullptr);
};

TEST_F(SystemCodePage, CLocaleCountsAsUtf8AndKeepsJapanese)
{
    // The C locale promises no characters beyond ASCII; taken at its word, it would leave both
    // items below unencodable.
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
    // Not every system has this locale installed, and its absence says nothing about the code
    // under test.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_TRUE(NarrowCodePage::system().isUtf8());
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

// GoogleTest prints parameters through this function, so a failure shows the case's name instead
// of bytes that may not be printable.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Check : public testing::TestWithParam<Utf8Case> {};

// Valid UTF-8 is kept as it is, not copied; anything else is converted.
TEST_P(Utf8Check, KeepsOnlyWellFormedText)
{
    const NarrowCodePage utf8("UTF-8");
    std::string buffer;
    const std::string& bytes = GetParam().bytes;
    // The result points either into the input or into buffer, so its address tells which way was
    // taken. An empty input must also come back as a view of itself.
    EXPECT_EQ(utf8.toUtf8(bytes, buffer).data() == bytes.data(), GetParam().valid);
}

// Many rows sit on either side of a limit. ED 9F BF is U+D7FF and valid, while ED A0 80 would be
// the surrogate U+D800; F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 lies one
// past it. Overlong rows spell a value in more bytes than it needs, as C1 BF does for U+007F. The
// row with a zero byte gives its length, since the string would otherwise end there.
const Utf8Case utf8Cases[] = {
    {"Empty", "", true},
    {"Ascii", "https://example.jp/index.html", true},
    {"Nul", std::string("a\0b", 3), true},
    {"TwoBytes", "\xc2\x80\xdf\xbf", true},
    {"OverlongTwo", "\xc1\xbf", false},
    {"ThreeBytes", "\xe0\xa0\x80\xef\xbf\xbf", true},
    {"OverlongThree", "\xe0\x9f\xbf", false},
    {"LastBeforeSurrogates", "\xed\x9f\xbf", true},
    {"Surrogate", "\xed\xa0\x80", false},
    {"FourBytes", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true},
    {"OverlongFour", "\xf0\x8f\xbf\xbf", false},
    {"PastLastCodePoint", "\xf4\x90\x80\x80", false},
    {"LeadF5", "\xf5\x80\x80\x80", false},
    {"LoneTrail", "abc\x80", false},
    {"CutAtTheEnd", "日本\xe8\xaa", false},
    {"AsciiInsideCharacter", "\xe6\x41\x97", false},
    {"InvalidAfterAWordOfAscii", "12345678\xff", false},
    {"ValidAfterAWordOfAscii", "12345678日本語12345678", true},
    {"InvalidAfterLongValid", "日本語のタイトル and more text here\xc0", false},
    {"MixedRunsValid", "今日の天気/é/ü/東京/index/レシピ ニュース", true},
    {"ContinuationMissingInARun", "天気\xe4\xba天気", false},
    {"StrayContinuationInARun", "天気\xa0天気", false},
    {"SurrogateInARun", "天気\xed\xa0\x80天気", false},
    {"OverlongInARun", "天気\xe0\x80\xaf天気", false},
    {"TwoBytesBadSecondInARun", "é\xc3\x28é", false},
};

INSTANTIATE_TEST_SUITE_P(Utf8, Utf8Check, testing::ValuesIn(utf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NarrowCodePage, UnknownNameIsRefused)
{
    EXPECT_THROW(NarrowCodePage("no-such-code-page"), std::invalid_argument);
}

TEST(NarrowCodePage, AppendUtf8KeepsWhatWasThere)
{
    const NarrowCodePage utf8("UTF-8");
    std::string out = "x";
    utf8.appendUtf8("日", out);
    // These two bytes are not valid UTF-8, so they are read as CP932 although the code page is
    // UTF-8. The second has the value of an ASCII backslash but belongs to the character.
    utf8.appendUtf8("\x95\x5c", out);
    EXPECT_EQ(out, "x日表");
}

// The single bytes CP932 leaves unassigned but Windows reads by best fit,
// read as Windows reads them whether the system's code page is UTF-8 (the
// field is then not UTF-8) or CP932, and written back as the same bytes.
TEST(NarrowCodePage, Cp932BestFitBytesReadAsWindowsAndSurviveSave)
{
    // The last item puts a best-fit byte straight after a two-byte character, so the reader must
    // find the character's end correctly.
    const std::string bytes = "\"\x80\"\r\n\"\xa0\"\r\n\"\xfd\xfe\xff\"\r\n\"\x95\x5c\xa0x\"\r\n";
    const std::vector<std::string> windows = {"\u0080", "\uF8F0", "\uF8F1\uF8F2\uF8F3",
                                              "表\uF8F0x"};
    const NarrowCodePage utf8("UTF-8");
    for (const char* name : {"windows-932", "Shift_JIS"}) {
        const NarrowCodePage cp932(name);
        const ItemList items = decodeList(bytes, cp932);
        EXPECT_EQ(texts(items), windows) << name;
        const EncodedList encoded = encodeList(items, cp932);
        ASSERT_FALSE(encoded.unencodableItem) << name;
        EXPECT_EQ(encoded.bytes, bytes) << name;
    }
    // Reading gives the same text here, but saving writes UTF-8, so the bytes change: the single
    // byte 80 becomes C2 80.
    const ItemList items = decodeList(bytes, utf8);
    EXPECT_EQ(texts(items), windows);
    EXPECT_EQ(encodeList(items, utf8).bytes,
              "\"\xc2\x80\"\r\n\"\uF8F0\"\r\n\"\uF8F1\uF8F2\uF8F3\"\r\n\"表\uF8F0x\"\r\n");
    // Other bytes CP932 cannot read stay unreadable.
    EXPECT_EQ(texts(decodeList("\"\x81\x20\"\r\n\"\x85\x40\"\r\n", utf8)),
              (std::vector<std::string>{"\uFFFD ", "\uFFFD"}));
}

}  // namespace
}  // namespace parlune
