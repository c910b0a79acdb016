#pragma once

#include <span>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "browser/PaneAddress.h"
#include "browser/ScriptAddress.h"

// The address tables of the pane's tests, and what both systems agree on.
namespace parlune::test {

inline wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// What the user typed and what the pane asks the engine to load.
struct AddressCase {
    const char* address;
    const char* expected;
};

// A scheme's address, and one neither a scheme's nor a whole path (the
// engine shows its own error page), go as they are on every system.
inline constexpr AddressCase addressesAsTheyAre[] = {
    {"http://example.com/a?b=1#c", "http://example.com/a?b=1#c"},
    {"parlune:start.html", "parlune:start.html"},
    {"page.html", "page.html"},
    {"www.example.com", "www.example.com"},
    {"1a:b", "1a:b"},
    {"", ""},
};

inline void expectPaneAddresses(std::span<const AddressCase> cases)
{
    for (const AddressCase& c : cases)
        EXPECT_EQ(paneAddress(utf8(c.address)).utf8_string(), c.expected) << c.address;
}

struct ScriptCase {
    const char* address;
    bool script;
};

// Every engine runs JavaScript, whatever case its name is typed in.
inline constexpr ScriptCase scriptsEverywhere[] = {
    {"javascript:alert(1)", true},
    {"JavaScript:alert(1)", true},
    {"", false},
};

inline void expectScriptAddresses(std::span<const ScriptCase> cases)
{
    for (const ScriptCase& c : cases)
        EXPECT_EQ(isScriptAddress(utf8(c.address)), c.script) << c.address;
}

}  // namespace parlune::test
