// The size a field placeholder's label is drawn at: the largest that fits
// its box, found in a few measurements whatever size it starts from.
#include "symbols/TextSizeFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Width {
    const char* name;
    std::function<int32_t(int32_t)> at;
};

TEST(TextSizeFit, TheLargestSizeThatFitsInAFewMeasurements)
{
    const Width widths[] = {
        {"proportional", [](int32_t size) { return int32_t(int64_t(size) * 6); }},
        {"proportional with a margin", [](int32_t size) { return int32_t(int64_t(size) * 7 / 2 + 9); }},
        {"faster than proportional", [](int32_t size) { return int32_t(std::min<int64_t>(int64_t(size) * size / 4, 1 << 30)); }},
        {"in steps of four points", [](int32_t size) { return int32_t(int64_t(size / 4) * 20); }},
    };
    const int32_t starts[] = {4, 11, 72, 1000, 134217739};
    const int32_t boxes[] = {0, 30, 61, 100, 700};
    for (const Width& width : widths)
        for (int32_t start : starts)
            for (int32_t box : boxes) {
                SCOPED_TRACE(testing::Message() << width.name << ", from " << start << " into " << box);
                int measurements = 0;
                const int32_t size = LargestFittingTextSize(start, 3, box, [&](int32_t at) {
                    ++measurements;
                    EXPECT_GT(at, 3) << "the smallest size is taken without measuring";
                    EXPECT_LE(at, start);
                    return width.at(at);
                });
                // The answer fits and one point more does not (up to the start).
                if (size > 3) {
                    EXPECT_LE(width.at(size), box) << size;
                }
                if (size < start) {
                    EXPECT_GT(width.at(size + 1), box) << size;
                }
                EXPECT_GE(size, 3);
                EXPECT_LE(size, start);
                EXPECT_LE(measurements, 2 + 2 * int(std::log2(double(start)))) << "not one per point";
            }
}

TEST(TextSizeFit, ASizeNotAboveTheSmallestIsKeptUnmeasured)
{
    int measurements = 0;
    auto measure = [&](int32_t) {
        ++measurements;
        return 1000;
    };
    EXPECT_EQ(LargestFittingTextSize(3, 3, 10, measure), 3);
    EXPECT_EQ(LargestFittingTextSize(-5, 3, 10, measure), -5);
    EXPECT_EQ(measurements, 0);
    // Nothing fits: the smallest size, as the label is then left undrawn.
    EXPECT_EQ(LargestFittingTextSize(500, 3, 10, measure), 3);
}

} // namespace
