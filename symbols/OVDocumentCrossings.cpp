// Crossing lists of connecting lines: where each line crosses the connecting
// lines beneath it, so that it can draw a jump or a gap there.
#include "model/OVDocument.h"

#include "foundation/VGeometry.h"
#include "model/OVDataKey.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineFieldBytes.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVObjectKind.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool IsConnectingLine(const OVObjectRecord* record)
{
    return record && record->IsListed() && record->kind == kKindConnectingLine;
}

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
    size_t at = list.size();
    while (at > 0 && (list[at - 1].segment > entry.segment ||
                      (list[at - 1].segment == entry.segment && distances[at - 1] > distance)))
        --at;
    list.insert(list.begin() + std::ptrdiff_t(at), entry);
    distances.insert(distances.begin() + std::ptrdiff_t(at), distance);
}

// Where line `l` crosses line `b` (whose rectangle is `bRect`), into the list.
void CollectCrossings(const std::vector<OVLinePoint>& l, const std::vector<OVLinePoint>& b, OVObjectId bId,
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
            if (havePrevious && crossing == previous)
                continue;
            if (crossing == l1 || crossing == l2 || crossing == b1 || crossing == b2) {
                // At an end point the segments cross only when they still
                // meet with the other one moved a unit either way.
                VPoint ignored;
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

class CrossingWork {
public:
    explicit CrossingWork(OVDocument& document)
        : document_(document),
          fields_(document.GetFieldsDatabase()),
          field_(document.GetDataKeyField(kKeyNodeConectors)),
          lines_(dynamic_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine)))
    {
    }

    bool Usable() const { return fields_ && field_ != 0 && lines_; }

    // Drawings that get lists: not a shape drawing, not the master page.
    OVDrawing* ListedDrawing(int32_t number)
    {
        OVDrawing* drawing = document_.GetDrawing(number);
        if (!drawing || drawing->IsShapeDesign() || number == document_.GetMasterPageDrawing())
            return nullptr;
        return drawing;
    }

    bool Points(const OVObjectRecord& record, std::vector<OVLinePoint>* points)
    {
        OVLinePointBlock block;
        if (!lines_->GetLinePoints(record.fieldsRecord, &record.bounds, &block))
            return false;
        *points = std::move(block.points);
        return true;
    }

    void EmptyList(uint32_t fieldsRecord)
    {
        if (fieldsRecord == 0 || fields_->GetFieldLength(fieldsRecord, uint32_t(field_)) == 0)
            return;
        const uint8_t none[4] = {};
        fields_->SetField(fieldsRecord, uint32_t(field_), none, sizeof none);
    }

    // The line's own list, from the lines beneath it.
    void Compute(OVDrawing& drawing, OVObjectId id)
    {
        const OVObjectRecord* record = drawing.GetObject(id);
        if (!IsConnectingLine(record) || document_.GetNodeStyle(nullptr) == 0)
            return;
        if (!Points(*record, &own_)) {
            EmptyList(record->fieldsRecord);
            return;
        }
        if (own_.empty())
            return;
        list_.clear();
        distances_.clear();
        for (OVObjectId below = record->prev; below != 0;) {
            const OVObjectRecord* other = drawing.GetObject(below);
            if (!other)
                break;
            if (below != id && IsConnectingLine(other) && RectsIntersect(other->bounds, record->bounds) &&
                Points(*other, &theirs_))
                CollectCrossings(own_, theirs_, below, other->bounds, list_, distances_);
            below = other->prev;
        }
        if (list_.empty())
            return;
        const std::vector<uint8_t> bytes = OVLineCrossing::ListBytes(list_);
        fields_->SetField(record->fieldsRecord, uint32_t(field_), bytes.data(), uint32_t(bytes.size()));
    }

    // Deletes every entry naming `line` from one list, in place.
    void RemoveFrom(uint32_t fieldsRecord, OVObjectId line)
    {
        const uint32_t length = fields_->GetFieldLength(fieldsRecord, uint32_t(field_));
        if (length < 4)
            return;
        const uint8_t* bytes = fields_->GetFieldAddress(fieldsRecord, uint32_t(field_));
        bool names = false;
        if (bytes) {
            const uint32_t count = LineFieldBytes::Get32(bytes);
            const uint32_t held = std::min<uint32_t>(count, (length - 4) / OVLineCrossing::kStoredSize);
            for (uint32_t i = 0; i < held && !names; ++i)
                names = int32_t(LineFieldBytes::Get32(bytes + 4 + i * OVLineCrossing::kStoredSize)) == line;
        }
        fields_->EndFieldAccess(fieldsRecord, uint32_t(field_));
        if (!names)
            return;
        std::vector<uint8_t> value(length);
        if (fields_->GetField(fieldsRecord, uint32_t(field_), value.data(), length) != length)
            return;
        const uint32_t count = LineFieldBytes::Get32(value.data());
        const uint32_t held = std::min<uint32_t>(count, (length - 4) / OVLineCrossing::kStoredSize);
        uint32_t kept = 0;
        for (uint32_t i = 0; i < held; ++i) {
            const uint8_t* entry = value.data() + 4 + i * OVLineCrossing::kStoredSize;
            if (int32_t(LineFieldBytes::Get32(entry)) == line)
                continue;
            std::memmove(value.data() + 4 + kept * OVLineCrossing::kStoredSize, entry, OVLineCrossing::kStoredSize);
            ++kept;
        }
        LineFieldBytes::Put32(value.data(), kept);
        value.resize(4 + kept * OVLineCrossing::kStoredSize);
        fields_->SetField(fieldsRecord, uint32_t(field_), value.data(), uint32_t(value.size()));
    }

private:
    OVDocument& document_;
    VDBAccess* fields_;
    int32_t field_;
    LineSymbolManager* lines_;
    std::vector<OVLinePoint> own_;
    std::vector<OVLinePoint> theirs_;
    std::vector<OVLineCrossing> list_;
    std::vector<int> distances_;
};

} // namespace

bool OVDocument::ComputeLineCrossings(int32_t drawing, OVObjectId line)
{
    CrossingWork work(*this);
    OVDrawing* target = work.Usable() ? work.ListedDrawing(drawing) : nullptr;
    if (target)
        work.Compute(*target, line);
    return true;
}

bool OVDocument::UpdateLineCrossings(int32_t drawing, OVObjectId line)
{
    CrossingWork work(*this);
    OVDrawing* target = work.Usable() ? work.ListedDrawing(drawing) : nullptr;
    const OVObjectRecord* record = target ? target->GetObject(line) : nullptr;
    if (!IsConnectingLine(record))
        return true;
    const VRect rect = record->bounds;
    work.Compute(*target, line);
    for (OVObjectId above = record->next; above != 0;) {
        const OVObjectRecord* other = target->GetObject(above);
        if (!other)
            break;
        if (IsConnectingLine(other) && RectsIntersect(other->bounds, rect))
            work.Compute(*target, above);
        above = other->next;
    }
    return true;
}

bool OVDocument::RemoveLineCrossings(int32_t drawing, OVObjectId line)
{
    OVDrawing* target = GetDrawing(drawing);
    const OVObjectRecord* record = target ? target->GetObject(line) : nullptr;
    if (!record || record->kind != kKindConnectingLine)
        return false;
    CrossingWork work(*this);
    if (!work.Usable())
        return false;
    for (OVObjectId id = target->objects.First(); id != 0;) {
        const OVObjectRecord* other = target->GetObject(id);
        if (!other)
            break;
        if (id != line && IsConnectingLine(other) && other->fieldsRecord != 0)
            work.RemoveFrom(other->fieldsRecord, line);
        id = other->next;
    }
    work.EmptyList(record->fieldsRecord);
    return true;
}

void OVDocument::RecomputeAllCrossings()
{
    CrossingWork work(*this);
    if (!work.Usable())
        return;
    const HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514))); // IDC_WAIT
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number)) {
        OVDrawing* drawing = work.ListedDrawing(number);
        if (!drawing)
            continue;
        for (OVObjectId id = drawing->objects.First(); id != 0;) {
            const OVObjectRecord* record = drawing->GetObject(id);
            if (!record)
                break;
            if (IsConnectingLine(record)) {
                work.EmptyList(record->fieldsRecord);
                work.Compute(*drawing, id);
            }
            id = record->next;
        }
    }
    ::SetCursor(previous);
}
