/*
 * Checks the rules that decide where a shown page may lead on Windows, as tables of addresses with
 * the expected answer. filePlace names the computer a file address points to, pageMayGo allows or
 * refuses a step from one address to another, and sameAddress matches a URL with the path it was
 * asked for by. The tables share one idea of place: an empty server is this computer, and a share
 * belongs to its server.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "browser/PageNavigationWindows.h"

namespace parlune::test {
namespace {

TEST(FilePlace, TellsThisComputerFromAServerInEveryFormTheEngineNamesThem)
{
    struct Case {
        const char* address;
        std::optional<const char*> server;  // "" for this computer; none for no file
    };
    const Case cases[] = {
        {"file:///C:/Users/user/a.html", ""},
        {"FILE:///c:/a.html", ""},
        {"file://C:/a.html", ""},
        {"file:C:/a.html", ""},
        {"file:/C:/a.html", ""},
        {"file://localhost/C:/a.html", ""},
        {"file:///", ""},
        {"C:\\Users\\user\\a.html", ""},
        {"c:/a.html", ""},
        {"  C:\\a.html", ""},
        {"file://server/share/a.html", "server"},
        {"file://SERVER/share", "server"},
        {"file:////server/share/a.html", "server"},
        {"file://///server/share", "server"},
        {"file:///\\\\server\\share", "server"},
        {"file:\\\\server\\share", "server"},
        {"file://127.0.0.1/c$/a.html", "127.0.0.1"},
        {"file://localhost//server/share", "server"},
        {"\\\\server\\share\\a.html", "server"},
        {"//server/share/a.html", "server"},
        {"\\\\?\\UNC\\server\\share", "?"},
        // What is not plainly a drive is taken for a server rather than for
        // this computer's own disk.
        {"file:///C%3A/a.html", "c%3a"},
        {"file:///%5C%5Cserver/share", "%5c%5cserver"},
        {"http://server/share", std::nullopt},
        {"parlune:page-1", std::nullopt},
        {"about:blank", std::nullopt},
        {"javascript:location='file:///C:/'", std::nullopt},
        {"a.html", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<FilePlace> place = filePlace(wxString::FromUTF8(c.address));
        // Stops the test when only one side has a value, so the expected server is dereferenced
        // below only where there is one.
        ASSERT_EQ(place.has_value(), c.server.has_value()) << c.address;
        if (place) {
            EXPECT_EQ(place->server.utf8_string(), *c.server) << c.address;
        }
    }
}

TEST(PageMayGo, AWebPageReachesNoFileAFileOnlyFilesOfItsOwnPlace)
{
    struct Case {
        const char* shown;
        const char* target;
        bool allowed;
    };
    // The empty address is a page that is no file, so it is held to the same rule as a web page.
    const Case cases[] = {
        // Web pages and the program's own go anywhere on the web, never to a file.
        {"http://example.com/", "http://example.org/a", true},
        {"https://example.com/", "file:///C:/Users/user/secret.txt", false},
        {"http://example.com/", "C:\\Windows\\win.ini", false},
        {"http://example.com/", "\\\\server\\share", false},
        {"http://example.com/", "file://server/share", false},
        {"http://example.com/", "file:////attacker.example/x", false},
        {"parlune:page-2", "file:///C:/a.html", false},
        {"about:blank", "file:///C:/a.html", false},
        {"", "file:///C:/a.html", false},
        // A page on the disk leads to others on it, and out to the web.
        {"file:///C:/docs/a.html", "file:///C:/docs/b.html", true},
        {"C:\\docs\\a.html", "file:///D:/other.html", true},
        {"file:///C:/docs/a.html", "http://example.com/", true},
        // but never to a share, which would be handed the user's sign-in.
        {"file:///C:/docs/a.html", "\\\\attacker.example\\share\\x.html", false},
        {"file:///C:/docs/a.html", "file://attacker.example/share", false},
        {"file:///C:/docs/a.html", "file:///C%3A/docs/b.html", false},
        // A page on a share leads to others on the same server only.
        {"file://server/share/a.html", "\\\\SERVER\\share\\b.html", true},
        {"file://server/share/a.html", "file://other/share/b.html", false},
        {"\\\\server\\share\\a.html", "file:///C:/Users/user/secret.txt", false},
    };
    // A failed case does not end the loop, and its message gives both addresses, since either may
    // be the cause.
    for (const Case& c : cases)
        EXPECT_EQ(pageMayGo(wxString::FromUTF8(c.shown), wxString::FromUTF8(c.target)), c.allowed)
            << c.shown << " -> " << c.target;
}

// The URL is compared in its decoded form: "a%20b%23c.html" is "a b#c.html" on disk. Letter case
// in a path makes no difference, and slashes match backslashes.
TEST(SameAddress, AFileGivenAsAUrlIsKnownByItsPath)
{
    struct Case {
        const char* given;
        const char* asked;
        bool same;
    };
    const Case cases[] = {
        {"file:///C:/Users/user/a%20b%23c.html", "C:\\Users\\user\\a b#c.html", true},
        {"file:///C:/Users/user/メモ.html", "c:\\users\\user\\メモ.html", true},
        {"file:///C:/Users/user/a.html", "file:///C:/Users/user/a.html", true},
        {"file://server/share/a.html", "\\\\server\\share\\a.html", true},
        {"http://127.0.0.1:9/", "http://127.0.0.1:9/", true},
        {"file:///C:/Users/user/a.html", "C:\\Users\\user\\b.html", false},
        {"file:///C:/Users/user/a.html", "\\\\server\\Users\\user\\a.html", false},
        {"file://server/share/a.html", "\\\\other\\share\\a.html", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameAddress(wxString::FromUTF8(c.given), wxString::FromUTF8(c.asked)), c.same)
            << c.given << " ~ " << c.asked;
}

}  // namespace
}  // namespace parlune::test
