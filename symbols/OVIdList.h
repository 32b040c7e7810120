// A stored list of object ids (the lines attached to a symbol, the texts
// bound to a line): a 32-bit slot count, then one 32-bit id per slot, 0 for
// a free slot, little-endian.
#pragma once

#include <cstdint>
#include <vector>

class OVIdList {
public:
    // Every slot in order, free ones as 0. A count that claims more slots
    // than the bytes hold is read only as far as they go.
    static std::vector<int32_t> ReadSlots(const uint8_t* bytes, uint32_t length);
};
