/*
 * Checks the text of the pane's pages, from the escaping and shortening helpers up to whole pages:
 * each failure is rendered with an address and a detail that contain markup, which must come out
 * as text.
 */
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "browser/PanePages.h"
#include "tests/browser/EveryFailure.h"

namespace parlune::test {
namespace {

TEST(PanePages, TextIsEscapedAndCutOnlyBetweenCharacters)
{
    EXPECT_EQ(escapeHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(escapeHtml("日本語 plain"), "日本語 plain");
    EXPECT_EQ(escapeHtml(""), "");
    struct Case {
        const char* text;
        std::size_t characters;
        const char* expected;
    };
    // The count is of characters, not bytes or UTF-16 units: the emoji counts once, so a limit of
    // 2 keeps it whole. The ellipsis is added only when something was cut, so abc at 3 stays as it
    // is.
    const Case cases[] = {
        {"abcdef", 3, "abc…"},
        {"abc", 3, "abc"},
        {"ab", 3, "ab"},
        {"日本語です", 2, "日本…"},
        {"日本語", 3, "日本語"},
        {"a😀b", 2, "a😀…"},
        {"", 0, ""},
        {"a", 0, "…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortened(c.text, c.characters), c.expected) << c.text << " " << c.characters;
}

TEST(PanePages, EveryPageIsAJapanesePageTitledWithItsHeadingThatShowsTheAddressAsText)
{
    const std::string address = "http://127.0.0.1/<script>alert('x')</script>?a=1&b=\"2\"";
    std::set<std::string_view> headings;
    for (const PaneFailure failure : everyFailure) {
        const std::string page = failurePage(failure, address, "<b>detail</b>");
        const std::string heading(headingOf(failure));
        SCOPED_TRACE(heading);
        // The set keeps its views beyond this turn of the loop, so it takes headingOf's own text;
        // a view of the local heading would dangle.
        headings.insert(headingOf(failure));
        EXPECT_EQ(page.rfind("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">", 0), 0u);
        EXPECT_NE(page.find("<title>" + heading + "</title>"), std::string::npos);
        EXPECT_NE(page.find(escapeHtml(address)), std::string::npos);
        EXPECT_EQ(page.find("<script>"), std::string::npos);
        EXPECT_EQ(page.find("<b>detail"), std::string::npos);
        EXPECT_NE(page.find("&lt;b&gt;detail"), std::string::npos);
    }
    EXPECT_EQ(headings.size(), std::size(everyFailure)) << "two failures read alike";

    // A long address is named by its beginning.
    const std::string longAddress = "http://127.0.0.1/" + std::string(100'000, 'a');
    // The prefix has 17 characters, which makes 100,017 in all; a page quoting the address uncut
    // would break the size limit below.
    const std::string refused = tooLongPage(longAddress, 100'017, 65'535);
    EXPECT_NE(refused.find("100,017 文字"), std::string::npos);
    EXPECT_NE(refused.find("65,535 文字まで"), std::string::npos);
    EXPECT_LT(refused.size(), 5'000u);
}

}  // namespace
}  // namespace parlune::test
