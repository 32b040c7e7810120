#include "symbols/OVLineCrossing.h"

#include "symbols/LineFieldBytes.h"

using namespace LineFieldBytes;

bool OVLineCrossing::ReadList(const uint8_t* bytes, uint32_t length, std::vector<OVLineCrossing>* out)
{
    if (!bytes || !out || length < 4)
        return false;
    const uint32_t count = Get32(bytes);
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
