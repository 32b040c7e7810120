// The distributing order: the same as the plain selection sort it replaces,
// ties included, for rectangles in any arrangement.
#include <gtest/gtest.h>

#include "commands/AlignOrder.h"

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The selection sort whose order Distribute keeps: a later rectangle with the
// same near edge wins when its other coordinate is smaller than that of the
// rectangle at the place being filled.
std::vector<size_t> SelectionOrder(const std::vector<VRect>& rects, bool vertical)
{
    auto nearOf = [&](size_t i) { return vertical ? rects[i].top : rects[i].left; };
    auto otherOf = [&](size_t i) { return vertical ? rects[i].left : rects[i].top; };
    std::vector<size_t> order(rects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (size_t place = 0; place < order.size(); ++place) {
        size_t best = place;
        for (size_t j = place + 1; j < order.size(); ++j)
            if (nearOf(order[j]) < nearOf(order[best]) ||
                (nearOf(order[j]) == nearOf(order[best]) && otherOf(order[j]) < otherOf(order[place])))
                best = j;
        std::swap(order[place], order[best]);
    }
    return order;
}

VRect At(int top, int left)
{
    return VRect(int16_t(top), int16_t(left), int16_t(top + 10), int16_t(left + 10));
}

TEST(AlignOrder, TiesAreSettledAsTheSelectionSortSettlesThem)
{
    // Lefts 5, 5, 5 with tops 30, 10, 20: the place's top decides which tie
    // wins, so the order is not that of any stable sort by (left, top).
    const std::vector<VRect> rects = {At(30, 5), At(10, 5), At(20, 5)};
    EXPECT_EQ(SelectionOrder(rects, false), AlignOrder::Along(rects, false));
    EXPECT_EQ((std::vector<size_t>{2, 1, 0}), AlignOrder::Along(rects, false));
}

TEST(AlignOrder, MatchesTheSelectionSortOnManyArrangements)
{
    std::mt19937 random(7);
    struct Spread {
        int nearValues; // how many distinct near edges: few means many ties
        int otherValues;
        int low;        // the smallest coordinate, negative ones included
    };
    const Spread spreads[] = {{1, 1, 0}, {1, 6, 0}, {3, 3, -50}, {8, 40, -32000}, {400, 400, -200}, {30, 2, 32000}};
    for (const Spread& spread : spreads) {
        for (size_t count : {0u, 1u, 2u, 3u, 7u, 50u, 300u}) {
            for (int trial = 0; trial < 5; ++trial) {
                std::vector<VRect> rects;
                for (size_t i = 0; i < count; ++i) {
                    const int nearEdge = spread.low + int(random() % unsigned(spread.nearValues)) * 3;
                    const int other = spread.low + int(random() % unsigned(spread.otherValues)) * 2;
                    const int top = std::min(nearEdge, 32757), left = std::min(other, 32757);
                    rects.push_back(i % 2 ? At(top, left) : At(left, top));
                }
                for (bool vertical : {false, true})
                    ASSERT_EQ(SelectionOrder(rects, vertical), AlignOrder::Along(rects, vertical))
                        << "count " << count << " spread " << spread.nearValues << " vertical " << vertical;
            }
        }
    }
}

} // namespace
