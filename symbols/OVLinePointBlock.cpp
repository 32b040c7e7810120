/*
 * Stores a line's points as a counted block with their bounds, and reads and writes such blocks in
 * the document's fields database. Read and Bytes do the byte conversion and the two field methods
 * wrap them. The WriteLinePathInfo forms differ only in where the flags come from: both go through
 * WritePath, which builds a block, computes its bounds and stores it. Bytes writes the bounds as
 * held, so code that changes the points must set the bounds as well.
 */
#include "symbols/OVLinePointBlock.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/LineFieldBytes.h"

#include <algorithm>

using namespace LineFieldBytes;

bool OVLinePointBlock::Read(const uint8_t* bytes, uint32_t length, OVLinePointBlock* out)
{
    if (!bytes || !out || length < kHeaderSize)
        return false;
    const int32_t count = int32_t(Get32(bytes));
    // The sign is checked before the unsigned comparison. With 30 bytes, (30 - 12) / 6 allows 3
    // points; checking this first also keeps a false count from causing a huge allocation.
    if (count < 0 || uint32_t(count) > (length - kHeaderSize) / OVLinePoint::kStoredSize)
        return false;
    OVLinePointBlock block;
    block.bounds = GetRect(bytes + 4);
    block.points.resize(size_t(count));
    const uint8_t* at = bytes + kHeaderSize;
    for (OVLinePoint& point : block.points) {
        point = OVLinePoint(int16_t(Get16(at)), int16_t(Get16(at + 2)), Get16(at + 4));
        at += OVLinePoint::kStoredSize;
    }
    *out = std::move(block);
    return true;
}

std::vector<uint8_t> OVLinePointBlock::Bytes() const
{
    std::vector<uint8_t> bytes(StoredSize());
    Put32(bytes.data(), uint32_t(points.size()));
    PutRect(bytes.data() + 4, bounds);
    uint8_t* at = bytes.data() + kHeaderSize;
    for (const OVLinePoint& point : points) {
        Put16(at, uint16_t(point.v));
        Put16(at + 2, uint16_t(point.h));
        Put16(at + 4, point.flags);
        at += OVLinePoint::kStoredSize;
    }
    return bytes;
}

bool OVLinePointBlock::ReadField(OVDocument& document, uint32_t record, int32_t fieldId, OVLinePointBlock* out)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    if (!fields || record == 0 || fieldId == 0)
        return false;
    const uint32_t length = fields->GetFieldLength(record, uint32_t(fieldId));
    const uint8_t* bytes = length ? fields->GetFieldAddress(record, uint32_t(fieldId)) : nullptr;
    if (!bytes)
        return false;
    // Read copies the points out, so nothing refers to the field's memory once access ends.
    // EndFieldAccess must follow every successful GetFieldAddress, also when the block is damaged.
    const bool read = Read(bytes, length, out);
    fields->EndFieldAccess(record, uint32_t(fieldId));
    return read;
}

bool OVLinePointBlock::WriteField(OVDocument& document, uint32_t record, int32_t fieldId) const
{
    VDBAccess* fields = document.GetFieldsDatabase();
    // The limit keeps StoredSize within a signed 32-bit length.
    if (!fields || record == 0 || fieldId == 0 || points.size() > size_t(kMaxPoints))
        return false;
    const std::vector<uint8_t> bytes = Bytes();
    return fields->SetField(record, uint32_t(fieldId), bytes.data(), uint32_t(bytes.size())) != 0;
}

namespace {

// One template serves both point types, as each has v and h members.
template <typename Point>
VRect BoundsOf(const Point* points, int32_t count)
{
    if (!points || count <= 0)
        return VRect(0, 0, 1, 1);
    int16_t top = points[0].v, left = points[0].h, bottom = points[0].v, right = points[0].h;
    for (int32_t i = 1; i < count; ++i) {
        top = std::min(top, points[i].v);
        bottom = std::max(bottom, points[i].v);
        left = std::min(left, points[i].h);
        right = std::max(right, points[i].h);
    }
    // A flat list still covers one unit (held within 16 bits at the far edge).
    if (top == bottom)
        bottom == 32767 ? --top : ++bottom;
    if (left == right)
        right == 32767 ? --left : ++right;
    return VRect(top, left, bottom, right);
}

// flagOf fetches the flags of point i from the untyped pointer, which lets one body serve both a
// byte per point and one shared value. An empty list is accepted and gets the bounds (0, 0, 1, 1).
bool WritePath(OVDocument& document, uint32_t record, const VPoint* points, int32_t count, VRect* bounds,
               uint16_t (*flagOf)(const void*, int32_t), const void* flags)
{
    const int32_t field = document.GetDataKeyField(kKeyLinePathInfo);
    if (!points || count < 0 || count > OVLinePointBlock::kMaxPoints || field == 0)
        return false;
    OVLinePointBlock block;
    block.points.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        block.points[size_t(i)] = OVLinePoint(points[i].v, points[i].h, flagOf(flags, i));
    block.bounds = GetLinePointsBounds(points, count);
    if (!block.WriteField(document, record, field))
        return false;
    // Set only after the write has succeeded, so a failed call leaves the caller's rectangle as it
    // was.
    if (bounds)
        *bounds = block.bounds;
    return true;
}

} // namespace

VRect GetLinePointsBounds(const OVLinePoint* points, int32_t count)
{
    return BoundsOf(points, count);
}

VRect GetLinePointsBounds(const VPoint* points, int32_t count)
{
    return BoundsOf(points, count);
}

bool WriteLinePathInfo(OVDocument& document, uint32_t record, const uint8_t* flags, const VPoint* points,
                       int32_t count, VRect* bounds)
{
    if (!flags)
        return false;
    // Neither lambda captures anything, which is what allows it to become a plain function
    // pointer; the flags travel separately.
    return WritePath(document, record, points, count, bounds,
                     [](const void* f, int32_t i) { return uint16_t(static_cast<const uint8_t*>(f)[i]); }, flags);
}

bool WriteLinePathInfo(OVDocument& document, uint32_t record, uint16_t flagsForAll, const VPoint* points,
                       int32_t count, VRect* bounds)
{
    // Keeps the low two bits, so 7 is stored as 3. The local outlives its use, because WritePath
    // reads it before returning.
    const uint16_t value = flagsForAll & 3;
    return WritePath(document, record, points, count, bounds,
                     [](const void* f, int32_t) { return *static_cast<const uint16_t*>(f); }, &value);
}
