/*
 * Checks that DateFormat turns moments into the same text as shortDateText and reads that text
 * back to the start of the local day. The fixture sets the process's time zone to Tokyo before a
 * test and puts the old one back after it, so the expected seconds do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "cli/DateFormat.h"
#include "datafiles/listfile/DateText.h"

namespace parlune {
namespace {

// Dates are local days; a fixed zone far from GMT shows a slip of one day.
class InTimeZone : public testing::Test {
protected:
    void SetUp() override
    {
        // Stays empty when TZ is not set, so that TearDown can remove the variable again and not
        // leave it set to an empty text.
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
        setenv("TZ", "Asia/Tokyo", 1);
        // Makes the C library take up the changed TZ.
        tzset();
    }
    void TearDown() override
    {
        if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
        tzset();
    }

    static std::time_t localNoon(int year, int month, int day)
    {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 2001-07-12 goes in as 101, 6 and
        // 12.
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = 12;
        // Leaves it to mktime to find out whether summer time applies.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

private:
    std::optional<std::string> saved_;
};

struct Day {
    int year, month, day;
};

// Import must write exactly what Add writes in the window.
TEST_F(InTimeZone, TextIsWhatAddWrites)
{
    for (const char* locale : {"ja_JP", "en_US", "de_DE", "en_US_POSIX", "fr_FR"}) {
        DateFormat format(locale);
        for (const Day d : {Day{2001, 7, 12}, Day{1999, 12, 31}, Day{2024, 2, 29}, Day{1601, 1, 1},
                            Day{9999, 12, 31}}) {
            EXPECT_EQ(format.textOf(localNoon(d.year, d.month, d.day)),
                      shortDateText(d.year, d.month, d.day, locale))
                << locale << " " << d.year << "-" << d.month << "-" << d.day;
        }
    }
}

TEST_F(InTimeZone, MomentsFallOnTheirLocalDay)
{
    DateFormat format("ja_JP");
    // 2020-09-13 12:26:40 UTC is 21:26:40 in Tokyo; 2020-09-13 15:30 UTC is already the 14th.
    EXPECT_EQ(format.textOf(1600000000), "2020/09/13");
    // This is 11000 seconds after the moment above, and 00:30 in Tokyo.
    EXPECT_EQ(format.textOf(1600011000), "2020/09/14");
}

TEST_F(InTimeZone, ParsesItsOwnTextBackToTheStartOfTheDay)
{
    for (const char* locale : {"ja_JP", "en_US", "de_DE"}) {
        DateFormat format(locale);
        const std::string text = shortDateText(2001, 7, 12, locale);
        const auto start = format.parse(text);
        ASSERT_TRUE(start) << locale << " " << text;
        // Noon less twelve hours is midnight, as Tokyo changes no clocks on that day.
        const std::time_t expected = localNoon(2001, 7, 12) - 12 * 3600;
        EXPECT_EQ(*start, expected) << locale;
        EXPECT_EQ(format.textOf(*start), text);
    }
}

TEST_F(InTimeZone, TextOfAnotherFormIsNotADate)
{
    DateFormat format("ja_JP");
    // One text begins with a good date, so the whole text has to match, and 2001/13/40 has the
    // right form but no such month and day.
    for (const char* text : {"", "12.07.2001", "2001/07/12 extra", "2001/13/40", "yesterday", "07/12/2001"})
        EXPECT_FALSE(format.parse(text)) << text;
}

}  // namespace
}  // namespace parlune
