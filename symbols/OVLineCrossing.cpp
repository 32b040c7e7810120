/*
 * Finds where one line's straight segments cross another's, keeps the crossings ordered along the
 * first line, and converts such a list to and from its stored bytes. Collect can be called once
 * for each crossed line with the same list and distances; the two vectors run in parallel, so
 * entry n of one belongs to entry n of the other. ReadList and ListBytes handle only the entries,
 * so the distances are not part of the stored form.
 */
#include "symbols/OVLineCrossing.h"

#include "foundation/VGeometry.h"
#include "symbols/LineFieldBytes.h"

#include <algorithm>

using namespace LineFieldBytes;

namespace {

// Growing the box by 1 gives a horizontal or vertical segment some area: one at v 10 from h 0 to
// 50 becomes (9, -1, 11, 51).
VRect SegmentBox(VPoint a, VPoint b, int grow)
{
    return VRect(int16_t(std::min(a.v, b.v) - grow), int16_t(std::min(a.h, b.h) - grow),
                 int16_t(std::max(a.v, b.v) + grow), int16_t(std::max(a.h, b.h) + grow));
}

// Segment i (from point i - 1 to point i) takes part unless one of its ends
// is a curve point; the line's own first and last points do not count.
bool IsStraightSegment(const std::vector<OVLinePoint>& points, size_t i)
{
    return !((points[i - 1].IsCurve() && i - 1 != 0) || (points[i].IsCurve() && i != points.size() - 1));
}

// Compares the slopes v / h, so segments with no horizontal extent are handled first to avoid
// dividing by zero. A rise of 10 over 20 and one of 5 over 10 both give 0.5 and count as parallel.
bool AreParallel(VPoint a1, VPoint a2, VPoint b1, VPoint b2)
{
    const int32_t adh = a2.h - a1.h, bdh = b2.h - b1.h;
    if (adh == 0 || bdh == 0)
        return adh == 0 && bdh == 0;
    return float(a2.v - a1.v) / float(adh) == float(b2.v - b1.v) / float(bdh);
}

VRect Shifted(const VRect& segment, int16_t by)
{
    return VRect(int16_t(segment.top + by), int16_t(segment.left + by), int16_t(segment.bottom + by),
                 int16_t(segment.right + by));
}

// Puts an entry in its place along the line: by segment, then by distance
// from the segment's first point, after every entry not farther.
void InsertInOrder(std::vector<OVLineCrossing>& list, std::vector<int>& distances, const OVLineCrossing& entry,
                   int distance)
{
    // Walks back from the end, since new entries often belong there. With (segment 1, distance 10)
    // and (1, 40) in the list, a new (1, 10) stops after the first of them.
    size_t at = list.size();
    while (at > 0 && (list[at - 1].segment > entry.segment ||
                      (list[at - 1].segment == entry.segment && distances[at - 1] > distance)))
        --at;
    list.insert(list.begin() + std::ptrdiff_t(at), entry);
    distances.insert(distances.begin() + std::ptrdiff_t(at), distance);
}

} // namespace

void OVLineCrossing::Collect(const std::vector<OVLinePoint>& l, const std::vector<OVLinePoint>& b, int32_t bId,
                             const VRect& bRect, std::vector<OVLineCrossing>& list, std::vector<int>& distances)
{
    bool havePrevious = false;
    VPoint previous;
    for (size_t i = 1; i < l.size(); ++i) {
        const VPoint l1 = l[i - 1].Point(), l2 = l[i].Point();
        if (!IsStraightSegment(l, i) || !RectsIntersect(SegmentBox(l1, l2, 1), bRect))
            continue;
        const VRect lSegment(l1, l2);
        for (size_t j = 1; j < b.size(); ++j) {
            if (!IsStraightSegment(b, j))
                continue;
            const VPoint b1 = b[j - 1].Point(), b2 = b[j].Point();
            if (AreParallel(l1, l2, b1, b2))
                continue;
            const VRect bSegment(b1, b2);
            VPoint crossing;
            if (!SegmentsIntersect(lSegment, bSegment, &crossing))
                continue;
            // Only the crossing recorded last is compared, so a point shared by two adjoining
            // segments is entered once.
            if (havePrevious && crossing == previous)
                continue;
            if (crossing == l1 || crossing == l2 || crossing == b1 || crossing == b2) {
                // At an end point the segments cross only when they still
                // meet with the other one moved a unit either way.
                VPoint ignored;
                // The shift is one unit in both directions at once. If l ends at h 50 on a
                // vertical b at h 50, b moved to 51 is out of reach and the touch is dropped.
                if (!SegmentsIntersect(lSegment, Shifted(bSegment, 1), &ignored) ||
                    !SegmentsIntersect(lSegment, Shifted(bSegment, -1), &ignored))
                    continue;
            }
            previous = crossing;
            havePrevious = true;
            OVLineCrossing entry;
            entry.crossedLine = bId;
            entry.segment = int32_t(i);
            entry.point = crossing;
            InsertInOrder(list, distances, entry, PointDistance(l1, crossing));
        }
    }
}


bool OVLineCrossing::ReadList(const uint8_t* bytes, uint32_t length, std::vector<OVLineCrossing>* out)
{
    if (!bytes || !out || length < 4)
        return false;
    const uint32_t count = Get32(bytes);
    // Dividing the length avoids the overflow that multiplying a large count could cause. With 28
    // bytes, 24 / 12 allows 2 entries, so a count of 3 is refused; bytes left over are ignored.
    if (count > (length - 4) / kStoredSize)
        return false;
    std::vector<OVLineCrossing> crossings(count);
    const uint8_t* at = bytes + 4;
    for (OVLineCrossing& crossing : crossings) {
        crossing.crossedLine = int32_t(Get32(at));
        crossing.segment = int32_t(Get32(at + 4));
        crossing.point = VPoint::FromPacked(Get32(at + 8));
        at += kStoredSize;
    }
    *out = std::move(crossings);
    return true;
}

std::vector<uint8_t> OVLineCrossing::ListBytes(const std::vector<OVLineCrossing>& crossings)
{
    std::vector<uint8_t> bytes(4 + kStoredSize * crossings.size());
    Put32(bytes.data(), uint32_t(crossings.size()));
    uint8_t* at = bytes.data() + 4;
    for (const OVLineCrossing& crossing : crossings) {
        Put32(at, uint32_t(crossing.crossedLine));
        Put32(at + 4, uint32_t(crossing.segment));
        Put32(at + 8, crossing.point.Packed());
        at += kStoredSize;
    }
    return bytes;
}
