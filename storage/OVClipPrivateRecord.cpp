/*
 * Packs the private record into a fixed little-endian layout and reads it back, independent of the
 * struct's padding. Write and Read must agree on every offset: two 32-bit values, four 16-bit
 * sizes from 8, a 16-byte stamp at 16 and another at 32, and the tracker at 48, 52 bytes in all.
 * NewBlock and ReadBlock wrap them for global memory.
 */
#include "storage/OVClipPrivateRecord.h"

#include <cstring>

namespace {

void Put32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

// The unsigned cast keeps the bit pattern of negatives: -2 is stored as FE FF and Get16 returns
// -2.
void Put16(uint8_t* at, int16_t value)
{
    at[0] = uint8_t(uint16_t(value));
    at[1] = uint8_t(uint16_t(value) >> 8);
}

uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

int16_t Get16(const uint8_t* at) { return int16_t(uint16_t(at[0] | (at[1] << 8))); }

void PutStamp(uint8_t* at, const OVIdentityStamp& stamp)
{
    Put32(at, stamp.tickCount);
    Put32(at + 4, stamp.time);
    Put16(at + 8, int16_t(stamp.freeMemory));
    Put16(at + 10, int16_t(stamp.freePageFile));
    // Copied as plain bytes, since these four have no byte order; they fill the stamp's last
    // places, 12 to 15.
    std::memcpy(at + 12, stamp.random, 4);
}

OVIdentityStamp GetStamp(const uint8_t* at)
{
    OVIdentityStamp stamp;
    stamp.tickCount = Get32(at);
    stamp.time = Get32(at + 4);
    stamp.freeMemory = uint16_t(Get16(at + 8));
    stamp.freePageFile = uint16_t(Get16(at + 10));
    std::memcpy(stamp.random, at + 12, 4);
    return stamp;
}

} // namespace

void OVClipPrivateRecord::Write(uint8_t* bytes) const
{
    Put32(bytes, mainWindow);
    Put32(bytes + 4, instance);
    Put16(bytes + 8, selectionHeight);
    Put16(bytes + 10, selectionWidth);
    Put16(bytes + 12, drawingHeight);
    Put16(bytes + 14, drawingWidth);
    PutStamp(bytes + 16, transferStamp);
    PutStamp(bytes + 32, dragDrawingStamp);
    Put32(bytes + 48, dragTracker);
}

bool OVClipPrivateRecord::Read(const uint8_t* bytes, size_t size)
{
    // Larger sizes are accepted because GlobalSize may report more than was asked for. A refusal
    // comes before any field is set, so the record keeps its old values.
    if (!bytes || size < kSize)
        return false;
    mainWindow = Get32(bytes);
    instance = Get32(bytes + 4);
    selectionHeight = Get16(bytes + 8);
    selectionWidth = Get16(bytes + 10);
    drawingHeight = Get16(bytes + 12);
    drawingWidth = Get16(bytes + 14);
    transferStamp = GetStamp(bytes + 16);
    dragDrawingStamp = GetStamp(bytes + 32);
    dragTracker = Get32(bytes + 48);
    return true;
}

// The caller owns the block, which comes back unlocked and movable as the clipboard requires.
HGLOBAL OVClipPrivateRecord::NewBlock() const
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, kSize);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(::GlobalLock(block));
    if (!bytes) {
        ::GlobalFree(block);
        return nullptr;
    }
    Write(bytes);
    ::GlobalUnlock(block);
    return block;
}

// The block stays the caller's, and is unlocked again whether or not its contents were accepted.
bool OVClipPrivateRecord::ReadBlock(HGLOBAL block)
{
    if (!block)
        return false;
    const SIZE_T size = ::GlobalSize(block);
    const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(block));
    if (!bytes)
        return false;
    const bool read = Read(bytes, size);
    ::GlobalUnlock(block);
    return read;
}
