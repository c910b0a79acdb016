// What parlune-register does differently on Windows with text: drive paths
// and their file URLs, paths outside the ANSI code page, and translations
// that reorder printf's arguments, which the C library here cannot.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/AddressCheck.h"
#include "cli/ErrorText.h"
#include "cli/FileUrl.h"
#include "cli/LocalPath.h"
#include "cli/Messages.h"
#include "datafiles/listfile/FileHandle.h"

namespace parlune {
namespace {

// A share is another machine's: looking a file up there would hand it the
// user's Windows credentials.
TEST(WindowsPaths, DrivesAndRootsAreLocalPathsAndSharesAreNot)
{
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"C:\\Users\\a\\page.html", true}, {"c:/Users/a/page.html", true},
        {"\\page.html", true}, {"/tmp/page.html", true},
        {"\\\\server\\share\\page.html", false}, {"//server/share/page.html", false},
        {"/\\server\\share", false}, {"\\\\?\\C:\\page.html", false}, {"\\\\.\\pipe\\x", false},
        {"C:page.html", false}, {"C:", false}, {"page.html", false}, {"1:\\x", false},
        {"mailto:a@example.org", false}, {"", false},
    };
    for (const auto& [address, local] : cases) {
        EXPECT_EQ(isLocalPath(address), local) << address;
        EXPECT_EQ(kindOf(address), local ? AddressKind::local : AddressKind::unchecked) << address;
    }
    EXPECT_EQ(kindOf("file:///C:/x"), AddressKind::local);
    EXPECT_EQ(kindOf("http://example.org/"), AddressKind::web);
}

TEST(WindowsPaths, FileUrlsOfDrivesGoBothWaysAndSharesNameNoFileHere)
{
    EXPECT_EQ(fileUrlOf("C:\\a b\\日.html"), "file:///C:/a%20b/%E6%97%A5.html");
    EXPECT_EQ(fileUrlOf("d:/x#y"), "file:///d:/x%23y");
    EXPECT_EQ(fileUrlOf("/tmp/a b"), "file:///tmp/a%20b");  // the current drive's root

    EXPECT_EQ(pathOfFileUrl("file:///C:/a%20b/%E6%97%A5.html"), "C:/a b/日.html");
    EXPECT_EQ(pathOfFileUrl("file:///c|/x"), "/c|/x");  // no drive: a root path
    EXPECT_EQ(pathOfFileUrl("file://localhost/D:/x?q"), "D:/x");
    EXPECT_EQ(pathOfFileUrl("file:///C:"), "C:/");
    EXPECT_EQ(pathOfFileUrl("file:/C:/x"), "C:/x");
    EXPECT_EQ(pathOfFileUrl("file://server/share/x"), std::nullopt);
    // A share's path, however it is spelt, is none of this machine's.
    EXPECT_EQ(pathOfFileUrl("file:////server/share/x"), "");
    EXPECT_EQ(pathOfFileUrl("file://///server/share/x"), "");
    EXPECT_EQ(pathOfFileUrl("file:///%5C%5Cserver%5Cshare"), "");
    EXPECT_EQ(pathOfFileUrl(fileUrlOf("C:\\Program Files\\%\\page.html")),
              "C:/Program Files/%/page.html");
}

// Hangul has no place in CP932: a path read in the ANSI code page would
// lose it.
TEST(WindowsPaths, PathsKeepCharactersOutsideTheAnsiCodePage)
{
    const std::string name = "C:\\레지스터\\日本\\wendle.data";
    const std::filesystem::path path = pathOfUtf8(name);
    EXPECT_EQ(path.wstring(), L"C:\\\uB808\uC9C0\uC2A4\uD130\\\u65E5\u672C\\wendle.data");
    EXPECT_EQ(utf8Of(path), name);
}

// The tests run in Japanese: the system's message comes in CP932 from
// the C++ library, and must reach the user in UTF-8.
TEST(WindowsErrors, SystemMessagesComeInUtf8WithoutTheirLineBreak)
{
    EXPECT_EQ(errorText(std::error_code(5 /* ERROR_ACCESS_DENIED */, std::system_category())),
              "アクセスが拒否されました。");
    EXPECT_EQ(errorText(std::make_error_code(std::errc::no_such_file_or_directory)),
              "No such file or directory");
}

TEST(WindowsFormat, ReorderedArgumentsTakeTheirPlaces)
{
    EXPECT_EQ(format("%2$zu 件中 %1$zu 件を確認しました", std::size_t{3}, std::size_t{12}),
              "12 件中 3 件を確認しました");
    EXPECT_EQ(format("%2$s の %1$zu 番目「%4$s」（%3$s）", std::size_t{7}, "wendle3.data", "CP932",
                     "\xE2\x82\xAC"),
              "wendle3.data の 7 番目「\xE2\x82\xAC」（CP932）");
    EXPECT_EQ(format("%3$g %1$ld%% %2$d %4$.*5$s|%6$-4u|", 42L, -1, 0.5, "abcdef", 3, 7u),
              "0.5 42% -1 abc|7   |");
    // Without positions, as printf has it, %zu and %.*s included.
    EXPECT_EQ(format("%zu of %zu: \"%.*s\" %g", std::size_t{1}, std::size_t{2}, 3, "abcdef", 0.001),
              "1 of 2: \"abc\" 0.001");
    EXPECT_EQ(format("100%%"), "100%");
}

}  // namespace
}  // namespace parlune
