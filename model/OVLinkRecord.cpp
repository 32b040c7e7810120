/*
 * Converts a link between its fields and the stored bytes. Both directions use the same fixed
 * offsets and handle numbers byte by byte, so the result does not depend on the machine's byte
 * order.
 */
#include "model/OVLinkRecord.h"

#include <cstring>

namespace {

int32_t Int32At(const uint8_t* bytes)
{
    // Widening to unsigned first keeps the shift by 24 out of a sign bit; FE FF FF FF gives -2.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

int16_t Int16At(const uint8_t* bytes) { return int16_t(uint16_t(bytes[0] | bytes[1] << 8)); }

void PutInt32(uint8_t* out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(uint32_t(value) >> (8 * i));
}

void PutInt16(uint8_t* out, int16_t value)
{
    out[0] = uint8_t(uint16_t(value));
    out[1] = uint8_t(uint16_t(value) >> 8);
}

} // namespace

bool OVLinkRecord::Read(const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length < kStoredSize)
        return false;
    ownerDrawing = Int32At(bytes);
    targetDrawing = Int32At(bytes + 4);
    symbol = Int32At(bytes + 8);
    targetV = Int16At(bytes + 12);
    targetH = Int16At(bytes + 14);
    std::memcpy(address, bytes + 16, sizeof(address));
    // Overwrites the byte from stored offset 270, so a text filling all 255 bytes loses its last
    // character.
    address[sizeof(address) - 1] = '\0';
    kind = bytes[271];
    return true;
}

void OVLinkRecord::Write(uint8_t out[kStoredSize]) const
{
    PutInt32(out, ownerDrawing);
    PutInt32(out + 4, targetDrawing);
    PutInt32(out + 8, symbol);
    PutInt16(out + 12, targetV);
    PutInt16(out + 14, targetH);
    std::memcpy(out + 16, address, sizeof(address));
    out[271] = kind;
}
