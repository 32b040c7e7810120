/*
 * Keeps texts attached to connecting lines and works out where they sit. The bond is stored twice
 * under one data key: the text's field holds a placement that begins with the line's id, and the
 * line's field lists the ids of its texts. AttachBoundText first has DetachBoundText clear the old
 * pair, then writes both halves and ends in PlaceBoundText. That function reads the placement
 * back, gets the line's points from LineSymbolManager, lets ComputeBoundTextPosition find the
 * corner and moves the text's rectangle there.
 */
#include "symbols/OVBoundText.h"

#include "foundation/VGeometry.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

void DetachBoundText(OVDocument* document, int32_t drawing, OVObjectId text)
{
    OVDrawing* owner = document ? document->GetDrawing(drawing) : nullptr;
    const OVObjectRecord* record = owner ? owner->GetObject(text) : nullptr;
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = document ? document->GetDataKeyField(kKeyBoundTxtInfo) : 0;
    if (!record || !record->fieldsRecord || !fields || field == 0)
        return;
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
    if (length == 0)
        return;
    // The placement record begins with the id of the line.
    uint8_t head[4] = {};
    // 0 means no line. A stored value shorter than four bytes leaves it 0, so the text's field is
    // still emptied but no line's list is touched.
    OVObjectId line = 0;
    if (length >= sizeof(head) && fields->GetField(record->fieldsRecord, uint32_t(field), head, sizeof(head)) >= 4)
        line = OVObjectId(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 |
                          uint32_t(head[3]) << 24);
    // The line's id had to be read before this, because emptying the field loses it.
    fields->SetField(record->fieldsRecord, uint32_t(field), nullptr, 0);
    if (const OVObjectRecord* lineRecord = line ? owner->GetObject(line) : nullptr)
        if (lineRecord->fieldsRecord)
            RemoveConnectedLine(fields, lineRecord->fieldsRecord, field, text);
}

namespace {

// Builds the value from unsigned bytes, so the result does not depend on the machine's byte order
// and the shift by 24 never runs into a sign bit.
int32_t ReadInt32(const uint8_t* at)
{
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

void WriteInt32(uint8_t* at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(uint32_t(value) >> (8 * i));
}

// The point `distance` from p0 toward p1 on the segment of rounded length
// `length`; p1 when the distance is not below the length.
VPoint PointAlong(VPoint p0, VPoint p1, int32_t distance, int32_t length)
{
    if (distance >= length)
        return p1;
    // A circle about p1 with the remaining length as radius cuts the segment at the wanted
    // distance from p0. For p0 at h 0, p1 at h 100 and distance 30, the radius is 70 and the
    // circle crosses at h 30. If no crossing is found, p1 is the answer.
    const int32_t radius = length - distance;
    const VRect circle(int16_t(p1.v - radius), int16_t(p1.h - radius), int16_t(p1.v + radius),
                       int16_t(p1.h + radius));
    VPoint met;
    return LineEllipseIntersection(VRect(p0, p1), circle, &met) ? met : p1;
}

} // namespace

bool OVBoundTextInfo::Read(const uint8_t* bytes, uint32_t length, OVBoundTextInfo* out)
{
    if (!bytes || length < kStoredSize || !out)
        return false;
    // Filled locally and copied out at the end. The offsets must match those in Bytes; bytes 24 to
    // 27 are reserved and not read.
    OVBoundTextInfo info;
    info.line = ReadInt32(bytes);
    info.distance = ReadInt32(bytes + 4);
    info.fromStart = bytes[8];
    info.fromEnd = bytes[9];
    info.pinned = int16_t(uint16_t(bytes[10]) | uint16_t(bytes[11]) << 8);
    info.pointIndex = ReadInt32(bytes + 12);
    info.pinnedCount = ReadInt32(bytes + 16);
    info.above = bytes[20];
    info.below = bytes[21];
    info.right = bytes[22];
    info.left = bytes[23];
    *out = info;
    return true;
}

std::vector<uint8_t> OVBoundTextInfo::Bytes() const
{
    // The zero fill also supplies the four reserved bytes at the end, which nothing below writes.
    std::vector<uint8_t> bytes(kStoredSize, 0);
    WriteInt32(&bytes[0], line);
    WriteInt32(&bytes[4], distance);
    bytes[8] = fromStart;
    bytes[9] = fromEnd;
    bytes[10] = uint8_t(uint16_t(pinned));
    bytes[11] = uint8_t(uint16_t(pinned) >> 8);
    WriteInt32(&bytes[12], pointIndex);
    WriteInt32(&bytes[16], pinnedCount);
    bytes[20] = above;
    bytes[21] = below;
    bytes[22] = right;
    bytes[23] = left;
    return bytes;
}

bool ComputeBoundTextPosition(const OVLinePoint* points, int32_t count, const OVBoundTextInfo& info, VPoint size,
                              VPoint* topLeft)
{
    if (!points || count < 2 || !topLeft)
        return false;
    VPoint anchor;
    // A pin counts only while the line has as many points as when it was pinned, since after an
    // insertion or removal the index could name a different point. The placement then falls
    // through to the other rules. The unsigned comparison also rejects the index -1, which turns
    // into a huge number.
    if (info.pinned != 0 && info.pinnedCount == count && uint32_t(info.pointIndex) < uint32_t(count)) {
        anchor = points[info.pointIndex].Point();
    } else if (info.fromStart) {
        const VPoint p0 = points[0].Point(), p1 = points[1].Point();
        // Only the first segment is measured. A distance at or beyond its length stops at the
        // second point and does not run on into the next segment.
        anchor = PointAlong(p0, p1, info.distance, PointDistance(p0, p1));
    } else if (info.fromEnd) {
        // The same from the far end: p0 is the last point and the distance runs back toward the
        // one before it.
        const VPoint p0 = points[count - 1].Point(), p1 = points[count - 2].Point();
        anchor = PointAlong(p0, p1, info.distance, PointDistance(p0, p1));
    } else {
        int64_t total = 0;
        for (int32_t i = 0; i + 1 < count; ++i)
            total += PointDistance(points[i].Point(), points[i + 1].Point());
        const int32_t percent = info.distance < 0 ? 0 : info.distance > 100 ? 100 : info.distance;
        // The percentage becomes a distance along the whole line, its fraction dropped. With
        // segments of 100 and 50 and 80 percent, it is 120: the loop passes the first segment,
        // keeps 20 and places the anchor 20 along the second.
        int64_t distance = int64_t(double(percent) * 0.01 * double(total));
        anchor = points[count - 1].Point();
        for (int32_t i = 0; i + 1 < count; ++i) {
            const VPoint p0 = points[i].Point(), p1 = points[i + 1].Point();
            const int32_t length = PointDistance(p0, p1);
            if (distance < length) {
                anchor = PointAlong(p0, p1, int32_t(distance), length);
                break;
            }
            distance -= length;
            // A distance that ends exactly on a joint takes that point directly, without an
            // intersection on the next segment.
            if (distance == 0) {
                anchor = p1;
                break;
            }
        }
    }
    const int height = size.v, width = size.h;
    // The text keeps one unit clear of the anchor. With height 20 and the anchor at v 100, below
    // gives top 101, above gives 79 and neither gives 89, roughly centred. Below wins over above,
    // and right over left, when both are set.
    const int v = info.below ? anchor.v + 1 : info.above ? anchor.v - (height + 1) : anchor.v - (height / 2 + 1);
    const int h = info.right ? anchor.h + 1 : info.left ? anchor.h - (width + 1) : anchor.h - (width / 2 + 1);
    *topLeft = VPoint(int16_t(v), int16_t(h));
    return true;
}

bool PlaceBoundText(OVDocument* document, int32_t drawing, OVObjectId text)
{
    OVDrawing* owner = document ? document->GetDrawing(drawing) : nullptr;
    OVObjectRecord* record = owner ? owner->GetObject(text) : nullptr;
    if (!record || !record->IsListed())
        return true;
    VDBAccess* fields = document->GetFieldsDatabase();
    const int32_t field = document->GetDataKeyField(kKeyBoundTxtInfo);
    if (!fields || field == 0 || !record->fieldsRecord)
        return true;
    uint8_t bytes[OVBoundTextInfo::kStoredSize] = {};
    OVBoundTextInfo info;
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
    if (length < sizeof(bytes) ||
        fields->GetField(record->fieldsRecord, uint32_t(field), bytes, sizeof(bytes)) < sizeof(bytes) ||
        !OVBoundTextInfo::Read(bytes, sizeof(bytes), &info))
        return true;
    const OVObjectRecord* line = info.line ? owner->GetObject(info.line) : nullptr;
    auto* lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine));
    if (!line || line->kind != kKindConnectingLine || !lines)
        return true;
    OVLinePointBlock points;
    const VRect lineRect = line->bounds;
    // The first call rebuilds missing points for the line's present rectangle but fails when the
    // points belong to another one. The second call then accepts the computed points as they are.
    if (!lines->GetLinePoints(line->fieldsRecord, &lineRect, &points) &&
        !lines->GetLinePoints(line->fieldsRecord, nullptr, &points))
        return true;
    // The record is looked up again because fetching the points may have rebuilt and stored them,
    // and the earlier pointer is not relied on across that.
    record = owner->GetObject(text);
    if (!record)
        return true;
    const VRect& now = record->bounds;
    VPoint topLeft;
    if (!ComputeBoundTextPosition(points.points.data(), points.Count(), info,
                                  VPoint(int16_t(now.bottom - now.top), int16_t(now.right - now.left)), &topLeft))
        return true;
    // Redrawn twice: here while the bounds still give the old place, and again after the move for
    // the new one.
    owner->RedrawObject(text);
    record = owner->GetObject(text);
    // The size must be taken before the bounds are overwritten, as it is carried over to the new
    // place.
    const int16_t height = int16_t(record->bounds.bottom - record->bounds.top);
    const int16_t width = int16_t(record->bounds.right - record->bounds.left);
    record->bounds = VRect(topLeft.v, topLeft.h, int16_t(topLeft.v + height), int16_t(topLeft.h + width));
    owner->RedrawObject(text);
    return true;
}

bool AttachBoundText(OVDocument* document, int32_t drawing, OVObjectId text, OVObjectId line,
                     const OVBoundTextInfo& placement)
{
    // Runs before any check, so the old line's list cannot keep the text while another line gains
    // it. It also means that a failed attach does not bring the former bond back.
    DetachBoundText(document, drawing, text);
    OVDrawing* owner = document ? document->GetDrawing(drawing) : nullptr;
    const OVObjectRecord* textRecord = owner ? owner->GetObject(text) : nullptr;
    const OVObjectRecord* lineRecord = owner ? owner->GetObject(line) : nullptr;
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = document ? document->GetDataKeyField(kKeyBoundTxtInfo) : 0;
    if (!textRecord || !lineRecord || !textRecord->fieldsRecord || !lineRecord->fieldsRecord || !fields ||
        field == 0)
        return false;
    const uint32_t textFields = textRecord->fieldsRecord, lineFields = lineRecord->fieldsRecord;
    // The line's list is extended first because that step can be undone with RemoveConnectedLine
    // if storing the placement fails.
    if (!AddConnectedLine(fields, lineFields, field, text))
        return false;
    // The line id in the caller's placement is ignored and replaced, so the stored record always
    // names the line whose list was just extended.
    OVBoundTextInfo stored = placement;
    stored.line = line;
    const std::vector<uint8_t> bytes = stored.Bytes();
    // Both halves or neither: a text the line does not list would never follow it.
    if (fields->SetField(textFields, uint32_t(field), bytes.data(), uint32_t(bytes.size())) == 0) {
        RemoveConnectedLine(fields, lineFields, field, text);
        return false;
    }
    // The answer is not tested: every path of PlaceBoundText returns true, and the bond is already
    // stored.
    PlaceBoundText(document, drawing, text);
    return true;
}
