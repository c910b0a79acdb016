#include <gtest/gtest.h>
#include <wx/string.h>

#include "browser/PaneAddress.h"
#include "browser/ScriptAddress.h"

namespace parlune::test {
namespace {

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

TEST(PaneAddress, SchemesGoAsTheyAreAbsolutePathsBecomeFileUrlsTheRestAsIs)
{
    struct Case {
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"http://example.com/a?b=1#c", "http://example.com/a?b=1#c"},
        {"file:///home/user/a.html", "file:///home/user/a.html"},
        {"parlune:start.html", "parlune:start.html"},
        {"about:blank", "about:blank"},
        {"x-my.app+1:thing", "x-my.app+1:thing"},
        {"/home/user/page.html", "file:///home/user/page.html"},
        {"/", "file:///"},
        // Characters a URL gives a meaning to must stay part of the file name.
        {"/tmp/a b#c?d%e.html", "file:///tmp/a%20b%23c%3fd%25e.html"},
        {"/home/user/メモ.html", "file:///home/user/%e3%83%a1%e3%83%a2.html"},
        {"/tmp/a:b.html", "file:///tmp/a:b.html"},
        // No scheme and not absolute: the engine shows its own error page.
        {"page.html", "page.html"},
        {"docs/page.html", "docs/page.html"},
        {"www.example.com", "www.example.com"},
        {"c:/page.html", "c:/page.html"},
        {"1a:b", "1a:b"},
        {"a b:c", "a b:c"},
        {" /tmp/page.html", " /tmp/page.html"},
        {"", ""},
        {"   ", "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paneAddress(utf8(c.address)).utf8_string(), c.expected) << c.address;
}

TEST(ScriptAddress, IsKnownAsTheEngineWouldReadIt)
{
    struct Case {
        const char* address;
        bool script;
    };
    const Case cases[] = {
        {"javascript:alert(1)", true},
        {"JavaScript:alert(1)", true},
        {"JAVASCRIPT:", true},
        {"  javascript:void(0)", true},
        {"\x01\x1f javascript:x", true},
        {"java\tscr\nipt:x", true},
        {"\rjavascript\r:x", true},
        {"javascript:x  ", true},
        {"java script:x", false},
        {"javascripts:x", false},
        {"javascript", false},
        {"http://example.com/javascript:x", false},
        {"/tmp/javascript:x.html", false},
        {"\xc2\xa0javascript:x", false},   // no-break space: not stripped
        {"\xef\xbd\x8a" "avascript:x", false},  // a full-width letter
        {"vbscript:x", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isScriptAddress(utf8(c.address)), c.script) << c.address;
}

}  // namespace
}  // namespace parlune::test
