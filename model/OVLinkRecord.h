// The link a symbol carries under data key OffPageConectors: an off-page
// connector to a point of another drawing, a web address or a program to
// launch. Stored as 272 bytes, little-endian; a stored value of length 0 is no
// link.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct OVLinkRecord {
    static constexpr uint32_t kStoredSize = 272;
    enum Kind : uint8_t { kOffPage = 0, kProgram = 1, kWeb = 2 };

    int32_t ownerDrawing;  //   0 the drawing that holds the symbol
    int32_t targetDrawing; //   4 0 for a web or program link
    int32_t symbol;        //   8 the symbol that carries the link
    int16_t targetV;       //  12 target point in the target drawing
    int16_t targetH;       //  14
    char address[255];     //  16 zero-terminated
    uint8_t kind;          // 271

    // Reads the stored bytes field by field; false, the record untouched,
    // when fewer than 272 bytes are given. The address always ends inside
    // its field.
    bool Read(const uint8_t* bytes, uint32_t length);
    void Write(uint8_t out[kStoredSize]) const;
};
#pragma pack(pop)

static_assert(sizeof(OVLinkRecord) == OVLinkRecord::kStoredSize, "a link is stored as 272 bytes");
