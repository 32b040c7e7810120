// Sixteen bytes that tell one document, or one drawing, from every other:
// when it was made, how much memory was free, and four random bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class VStream;

struct OVIdentityStamp {
    uint32_t tickCount;     // milliseconds of the system clock
    uint32_t time;          // seconds since 1970
    uint16_t freeMemory;    // low half of the free physical memory
    uint16_t freePageFile;  // low half of the free paging-file space
    uint8_t random[4];      // each 0 to 254

    // Stamps afresh. The random generator is seeded with the time at the
    // first stamp of a run.
    void Fill();

    // Field by field, in the stream's byte order. Read leaves the record as
    // it was when the stream comes up short.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);

    friend bool operator==(const OVIdentityStamp& a, const OVIdentityStamp& b);
    friend bool operator!=(const OVIdentityStamp& a, const OVIdentityStamp& b) { return !(a == b); }
};
static_assert(sizeof(OVIdentityStamp) == 16, "the identity stamp is stored as 16 bytes");
static_assert(offsetof(OVIdentityStamp, freeMemory) == 8 && offsetof(OVIdentityStamp, random) == 12,
              "identity stamp layout");
