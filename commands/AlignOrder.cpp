#include "commands/AlignOrder.h"

#include <cstdint>
#include <limits>

namespace {

// A minimum tree over the places of the sort. A place's key orders by near
// edge, then by other coordinate; a filled place holds the largest key.
class PlaceTree {
public:
    static constexpr int64_t kFilled = std::numeric_limits<int64_t>::max();

    explicit PlaceTree(size_t count)
    {
        while (leaves_ < count)
            leaves_ *= 2;
        keys_.assign(2 * leaves_, kFilled);
    }
    void Set(size_t place, int64_t key)
    {
        size_t node = leaves_ + place;
        keys_[node] = key;
        for (node /= 2; node >= 1; node /= 2)
            keys_[node] = std::min(keys_[2 * node], keys_[2 * node + 1]);
    }
    int64_t Smallest() const { return keys_[1]; }
    // The last place (or the first, `last` false) whose key is below `bound`;
    // the count of leaves when there is none.
    size_t Find(int64_t bound, bool last) const
    {
        if (keys_[1] >= bound)
            return leaves_;
        size_t node = 1;
        while (node < leaves_) {
            const size_t preferred = last ? 2 * node + 1 : 2 * node;
            const size_t other = last ? 2 * node : 2 * node + 1;
            node = keys_[preferred] < bound ? preferred : other;
        }
        return node - leaves_;
    }

private:
    size_t leaves_ = 1;
    std::vector<int64_t> keys_;
};

constexpr int64_t kOtherSpan = 0x10000; // an int16 coordinate, shifted to 0 to 0xFFFF

int64_t KeyOf(int32_t nearEdge, int32_t other)
{
    return int64_t(nearEdge) * kOtherSpan + (int64_t(other) + 0x8000);
}

int64_t NearOf(int64_t key)
{
    // Floor division: the other coordinate's part is never negative.
    const int64_t q = key / kOtherSpan;
    return key % kOtherSpan < 0 ? q - 1 : q;
}

} // namespace

std::vector<size_t> AlignOrder::Along(const std::vector<VRect>& rects, bool vertical)
{
    const size_t count = rects.size();
    auto nearOf = [&](size_t i) { return int32_t(vertical ? rects[i].top : rects[i].left); };
    auto otherOf = [&](size_t i) { return int32_t(vertical ? rects[i].left : rects[i].top); };
    std::vector<size_t> order(count);
    PlaceTree tree(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = i;
        tree.Set(i, KeyOf(nearOf(i), otherOf(i)));
    }
    // Each step of the selection sort: the scan from the place being filled
    // first takes the first rectangle of the smallest near edge, then every
    // later one of that edge whose other coordinate is below that of the
    // rectangle at the place. So it ends on the last such one, or else on the
    // first of the edge. The two swap places.
    for (size_t place = 0; place < count; ++place) {
        const int64_t smallest = NearOf(tree.Smallest());
        const int32_t threshold = otherOf(order[place]);
        size_t best = tree.Find(KeyOf(int32_t(smallest), threshold), true);
        if (best >= count)
            best = tree.Find(KeyOf(int32_t(smallest + 1), -0x8000), false);
        if (best >= count)
            break; // cannot happen: the place itself is still open
        if (best != place) {
            tree.Set(best, KeyOf(nearOf(order[place]), otherOf(order[place])));
            std::swap(order[place], order[best]);
        }
        tree.Set(place, PlaceTree::kFilled);
    }
    return order;
}
