/*
 * Builds, compares and stores the stamp. Fill takes its values from the clock, the memory status
 * and the random generator; Write and Read go through one Transfer helper, so a single place sets
 * the field order for both directions.
 */
#include "model/OVIdentityStamp.h"

#include "framework/Clock.h"
#include "model/OVRecordTransfer.h"

#include <windows.h>

#include <cstring>

void OVIdentityStamp::Fill()
{
    // Seeds once per run: seeding again within the same second would restart the sequence and
    // repeat the random bytes.
    static bool seeded = false;
    if (!seeded) {
        Clock::SeedRandom(unsigned(Clock::Now()));
        seeded = true;
    }

    tickCount = Clock::TickCount();
    time = uint32_t(Clock::Now());
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    ::GlobalMemoryStatus(&memory);
    freeMemory = uint16_t(memory.dwAvailPhys & 0xFFFF);
    freePageFile = uint16_t(memory.dwAvailPageFile & 0xFFFF);
    for (uint8_t& byte : random)
        byte = uint8_t(Clock::Random() % 255);
}

bool operator==(const OVIdentityStamp& a, const OVIdentityStamp& b)
{
    // Comparing raw bytes equals comparing fields, because the fields fill all 16 bytes without
    // padding.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

bool Transfer(OVRecordTransfer& transfer, OVIdentityStamp& stamp)
{
    transfer.Value(stamp.tickCount);
    transfer.Value(stamp.time);
    transfer.Value(stamp.freeMemory);
    transfer.Value(stamp.freePageFile);
    transfer.Bytes(stamp.random, sizeof stamp.random);
    return transfer.Ok();
}

} // namespace

bool OVIdentityStamp::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    // Transfer also reads into its record, so a const stamp has to go through a copy.
    OVIdentityStamp copy = *this;
    return Transfer(transfer, copy);
}

bool OVIdentityStamp::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    OVIdentityStamp read = {};
    if (!Transfer(transfer, read))
        return false;
    *this = read;
    return true;
}
