/*
 * Tests that a download's suggested name is reduced to its last path part, and to nothing where no
 * such part is left.
 */
#include <gtest/gtest.h>
#include <wx/string.h>

#include "browser/PaneDownloads.h"

namespace parlune::test {
namespace {

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

TEST(PaneDownloads, ASuggestedNameIsOfferedAsItsLastPartOnly)
{
    struct Case {
        const char* suggested;
        const char* offered;
    };
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../wendle.data", "wendle.data"},
        {"/etc/passwd", "passwd"},
        {"dir/", "dir"},
        {"報告.txt", "報告.txt"},
        {"..", ""},
        {".", ""},
        {"/", ""},
        {"", ""},
        {nullptr, ""},
    };
    // A null name is printed as the word null, since streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(offeredFileName(c.suggested), utf8(c.offered)) << (c.suggested ? c.suggested : "null");
}

}  // namespace
}  // namespace parlune::test
