#include <gtest/gtest.h>

#include <cstdlib>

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
}

}  // namespace
}  // namespace parlune
