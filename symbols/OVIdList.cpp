#include "symbols/OVIdList.h"

namespace {

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

std::vector<int32_t> OVIdList::ReadSlots(const uint8_t* bytes, uint32_t length)
{
    std::vector<int32_t> slots;
    if (!bytes || length < 4)
        return slots;
    const uint32_t claimed = ReadLittleEndian32(bytes);
    const uint32_t held = (length - 4) / 4;
    const uint32_t count = claimed < held ? claimed : held;
    slots.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        slots.push_back(int32_t(ReadLittleEndian32(bytes + 4 + 4 * i)));
    return slots;
}
