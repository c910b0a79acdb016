#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datafiles/listfile/DateText.h"

namespace parlune {
namespace {

// Under Wine with LANG=ja_JP.UTF-8, as ctest runs these, the user's region
// format is Japanese; Windows programs are given no LC_ variables, so one
// set in the process must not count.
TEST(WindowsDateLocale, IsTheRegionFormatNotTheEnvironment)
{
    EXPECT_EQ(userDateLocale(), "ja_JP");
    _putenv("LC_ALL=de_DE.UTF-8");
    _putenv("LC_TIME=de_DE.UTF-8");
    EXPECT_EQ(userDateLocale(), "ja_JP");
    _putenv("LC_ALL=");
    _putenv("LC_TIME=");
    EXPECT_EQ(shortDateText(2001, 7, 12, userDateLocale()), "2001/07/12");
}

struct LocaleDates {
    const char* locale;
    const char* shortText;
    const char* longText;
};

void PrintTo(const LocaleDates& c, std::ostream* out) { *out << c.locale; }

class WindowsDates : public testing::TestWithParam<LocaleDates> {};

// From ICU's data as the Windows build cuts it down: a date must still be
// written, spoken and read back in the locales the program is used in.
TEST_P(WindowsDates, WrittenSpokenAndReadBack)
{
    const LocaleDates& c = GetParam();
    EXPECT_EQ(shortDateText(2001, 7, 12, c.locale), c.shortText);
    EXPECT_EQ(longDateText({2001, 7, 12}, c.locale), c.longText);
    EXPECT_EQ(parseShortDate(c.shortText, c.locale), (CalendarDate{2001, 7, 12}));
    EXPECT_EQ(shortDateText(9999, 12, 31, c.locale).size(), std::string(c.shortText).size());
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowsDates,
                         testing::Values(LocaleDates{"ja_JP", "2001/07/12", "2001年7月12日"},
                                         LocaleDates{"en_US", "07/12/2001", "July 12, 2001"},
                                         LocaleDates{"de_DE", "12.07.2001", "12. Juli 2001"}),
                         [](const auto& info) { return std::string(info.param.locale); });

}  // namespace
}  // namespace parlune
