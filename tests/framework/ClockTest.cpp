/*
 * Fixes each of the clock's four sources to a known answer and reads them back, then resets them
 * to the real ones, and checks that one random seed replays the same sixteen numbers.
 */
#include <gtest/gtest.h>

#include "framework/Clock.h"

TEST(Clock, FixedSourcesAnswerUntilReset)
{
    Clock::FixTickCount([] { return DWORD(1234); });
    Clock::FixNow([] { return std::time_t(86400); });
    Clock::FixRandom([] { return 7; });
    SYSTEMTIME fixed = {};
    fixed.wYear = 1999;
    Clock::FixLocalTime([fixed] { return fixed; });

    EXPECT_EQ(1234u, Clock::TickCount());
    EXPECT_EQ(86400, Clock::Now());
    EXPECT_EQ(7, Clock::Random());
    EXPECT_EQ(1999, Clock::LocalTime().wYear);

    Clock::Reset();
    EXPECT_GT(Clock::LocalTime().wYear, 2000);
    EXPECT_GT(Clock::Now(), std::time_t(1000000000));
}

TEST(Clock, RandomIsInRangeAndRepeatsForOneSeed)
{
    // Reset first, so that a random source fixed by another test cannot answer.
    Clock::Reset();
    Clock::SeedRandom(42);
    int first[16];
    for (int& value : first) {
        value = Clock::Random();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
    }
    Clock::SeedRandom(42);
    for (int value : first)
        EXPECT_EQ(value, Clock::Random());
}
