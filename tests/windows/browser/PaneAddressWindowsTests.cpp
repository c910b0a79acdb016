/*
 * Checks the browser pane's handling of addresses and of its own pages on Windows: typed paths
 * turned into file URLs, script addresses recognised, the engine's navigation errors sorted into
 * kinds of failure, and the pane's own pages served under the parlune: scheme. The address and
 * script tests first run cases shared with other tests, then add those particular to Windows. The
 * scheme tests follow a page from keep, which gives it an address, to pageAt, which finds it
 * again.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "browser/LoadFailuresWindows.h"
#include "browser/PaneAddress.h"
#include "browser/PaneSchemeWindows.h"
#include "browser/ScriptAddress.h"
#include "tests/browser/AddressCases.h"

// The page is bytes with a separate size, so each view below is made from both and does not look
// for a terminating zero.
extern const unsigned char parlune_start_html[];
extern const std::size_t parlune_start_html_size;

namespace parlune::test {
namespace {

TEST(PaneAddress, WindowsPathsBecomeFileUrlsTheRestGoesAsItIs)
{
    expectPaneAddresses(addressesAsTheyAre);
    // A path gets the file scheme, forward slashes and escapes, while its drive letter keeps its
    // case. The percent sign has to be escaped along with the rest and not after it, or the %20
    // made from a space would turn into %2520. Letters beyond ASCII stay unescaped.
    const AddressCase cases[] = {
        {"file:///C:/Users/a.html", "file:///C:/Users/a.html"},
        {"C:\\Users\\user\\page.html", "file:///C:/Users/user/page.html"},
        {"c:/page.html", "file:///c:/page.html"},
        {"C:\\", "file:///C:/"},
        // Characters a URL gives a meaning to must stay part of the file name.
        {"C:\\tmp\\a b#c%e.html", "file:///C:/tmp/a%20b%23c%25e.html"},
        // The engine reads escaped bytes in the ANSI code page.
        {"C:\\Users\\user\\メモ.html", "file:///C:/Users/user/メモ.html"},
        {"C:\\100%\\é 😀.html", "file:///C:/100%25/é%20😀.html"},
        {"\\\\server\\share\\a b.html", "file://server/share/a%20b.html"},
        // No drive: not a whole path, so the engine says it cannot open it.
        {"docs\\page.html", "docs\\page.html"},
    };
    expectPaneAddresses(cases);
}

// Tabs, line breaks and leading control characters do not hide a script, so "\x01 vb\tscript:x" is
// one. A space inside the word does, and the colon is required: "vb script:x" and "vbscript" are
// not scripts. The word must also open the address, not just occur in it.
TEST(ScriptAddress, IsKnownForBothScriptsTheEngineRuns)
{
    expectScriptAddresses(scriptsEverywhere);
    const ScriptCase cases[] = {
        {" \tjava\nscript:x", true},
        {"vbscript:MsgBox(1)", true},
        {"VBScript:x", true},
        {"\x01 vb\tscript:x  ", true},
        {"vbscripts:x", false},
        {"vb script:x", false},
        {"vbscript", false},
        {"http://example.com/vbscript:x", false},
        {"C:\\vbscript:x.html", false},
    };
    expectScriptAddresses(cases);
}

// The error alone is not enough: INET_E_RESOURCE_NOT_FOUND means a missing host for http but a
// missing file for a file address, in either letter case. Errors without a kind of their own, even
// an empty one, give Other. No value at all means the pane has no failure to show, as when the
// server sent an error status or a download was declined.
TEST(LoadFailures, EachNavigateErrorHasItsPageAndTheServersOwnAnswerHasNone)
{
    struct Case {
        const char* error;
        const char* address;
        std::optional<PaneFailure> failure;
    };
    const Case cases[] = {
        {"INET_E_RESOURCE_NOT_FOUND", "http://no.such.host/", PaneFailure::HostNotFound},
        {"INET_E_RESOURCE_NOT_FOUND", "file:///C:/gone.html", PaneFailure::FileNotFound},
        {"INET_E_RESOURCE_NOT_FOUND", "FILE:///C:/gone.html", PaneFailure::FileNotFound},
        {"INET_E_OBJECT_NOT_FOUND", "file:///C:/gone.html", PaneFailure::FileNotFound},
        {"INET_E_OBJECT_NOT_FOUND", "http://example.com/", PaneFailure::Other},
        {"INET_E_CANNOT_CONNECT", "http://127.0.0.1:9/", PaneFailure::NoAnswer},
        {"INET_E_CONNECTION_TIMEOUT", "http://10.0.0.1/", PaneFailure::NoAnswer},
        {"INET_E_DOWNLOAD_FAILURE", "http://127.0.0.1:9/", PaneFailure::ConnectionLost},
        {"INET_E_INVALID_CERTIFICATE", "https://example.com/", PaneFailure::Certificate},
        {"INET_E_UNKNOWN_PROTOCOL", "gopher://example.com/", PaneFailure::CannotShow},
        {"INET_E_INVALID_URL", "http://[/", PaneFailure::CannotShow},
        {"INET_E_AUTHENTICATION_REQUIRED", "http://example.com/", PaneFailure::Other},
        {"", "http://example.com/", PaneFailure::Other},
        {"HTTP_STATUS_NOT_FOUND", "http://example.com/gone", std::nullopt},
        {"HTTP_STATUS_SERVER_ERROR", "http://example.com/", std::nullopt},
        {"INET_E_CODE_DOWNLOAD_DECLINED", "http://example.com/", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOfNavigateError(c.error, c.address), c.failure) << c.error << " " << c.address;
}

// Each keep gives a new address and drops the page before it, so after two calls the first address
// finds nothing while the start page is still served.
TEST(PaneScheme, ServesTheStartPageAndOnlyTheLastPageKept)
{
    PaneScheme scheme;
    const std::string_view start(reinterpret_cast<const char*>(parlune_start_html), parlune_start_html_size);
    EXPECT_EQ(scheme.pageAt("parlune:start.html"), start);
    EXPECT_EQ(scheme.pageAt("parlune:page-0"), std::nullopt) << "no page kept yet";

    const wxString first = scheme.keep("<p>first</p>");
    const wxString second = scheme.keep("<p>second</p>");
    EXPECT_NE(first, second);
    EXPECT_TRUE(second.StartsWith("parlune:")) << second;
    EXPECT_EQ(scheme.pageAt(second), "<p>second</p>");
    EXPECT_EQ(scheme.pageAt(first), std::nullopt);
    EXPECT_EQ(scheme.pageAt("parlune:start.html"), start);
    // Near misses must find nothing: a bare scheme, an unknown name, a longer path, another
    // scheme, and page addresses with no number or one not given out.
    for (const char* other : {"parlune:", "parlune:other.html", "parlune:start.html/x", "http:start.html",
                              "parlune:page-", "parlune:page-99"})
        EXPECT_EQ(scheme.pageAt(other), std::nullopt) << other;
}

// The tag goes directly after the opening head tag, ahead of what the head already holds; text
// with no head gets it at the very front, and empty text becomes the tag alone.
TEST(PaneScheme, PagesAskForTheEnginesCurrentModeFirstInTheirHead)
{
    const std::string mode = "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">";
    EXPECT_EQ(inCurrentMode("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body></body></html>"),
              "<!DOCTYPE html><html><head>" + mode + "<meta charset=\"utf-8\"></head><body></body></html>");
    EXPECT_EQ(inCurrentMode("<p>no head</p>"), mode + "<p>no head</p>");
    EXPECT_EQ(inCurrentMode(""), mode);

    const std::string start =
        inCurrentMode(std::string_view(reinterpret_cast<const char*>(parlune_start_html), parlune_start_html_size));
    // If the tag were missing, find would give npos, the largest value, and the comparison would
    // fail.
    EXPECT_LT(start.find(mode), start.find("<title>"));
}

}  // namespace
}  // namespace parlune::test
