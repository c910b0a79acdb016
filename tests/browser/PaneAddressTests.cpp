#include <gtest/gtest.h>

#include "tests/browser/AddressCases.h"

namespace parlune::test {
namespace {

TEST(PaneAddress, SchemesGoAsTheyAreAbsolutePathsBecomeFileUrlsTheRestAsIs)
{
    expectPaneAddresses(addressesAsTheyAre);
    const AddressCase cases[] = {
        {"file:///home/user/a.html", "file:///home/user/a.html"},
        {"about:blank", "about:blank"},
        {"x-my.app+1:thing", "x-my.app+1:thing"},
        {"/home/user/page.html", "file:///home/user/page.html"},
        {"/", "file:///"},
        // Characters a URL gives a meaning to must stay part of the file name.
        {"/tmp/a b#c?d%e.html", "file:///tmp/a%20b%23c%3fd%25e.html"},
        {"/home/user/メモ.html", "file:///home/user/%e3%83%a1%e3%83%a2.html"},
        {"/tmp/a:b.html", "file:///tmp/a:b.html"},
        // No scheme and not absolute: the engine shows its own error page.
        {"docs/page.html", "docs/page.html"},
        {"c:/page.html", "c:/page.html"},
        {"a b:c", "a b:c"},
        {" /tmp/page.html", " /tmp/page.html"},
        {"   ", "   "},
    };
    expectPaneAddresses(cases);
}

TEST(ScriptAddress, IsKnownAsTheEngineWouldReadIt)
{
    expectScriptAddresses(scriptsEverywhere);
    const ScriptCase cases[] = {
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
        {"   ", false},
    };
    expectScriptAddresses(cases);
}

}  // namespace
}  // namespace parlune::test
