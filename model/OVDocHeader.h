// The 24-byte document header: signature, version, the creator codes of the
// program that made the document and of the one that saved it last, and the
// creation and last-save times. Stored byte for byte, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

class VStream;

struct OVDocHeader {
    static constexpr uint32_t kCreatorCode = 0x4D530032;
    static constexpr uint16_t kMajorVersion = 3;
    static constexpr uint16_t kMinorVersion = 0;

    char signature[4];        // "OVoc", not terminated
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t creator;         // program that created the document
    uint32_t lastWriter;      // program that saved it last
    uint32_t created;         // seconds since 1970
    uint32_t saved;           // seconds since 1970

    // A header for a document made now.
    void Init();
    // Records a save by this program now; every save calls it.
    void StampSaved();
    // True when the signature is ours.
    bool HasSignature() const;

    // Field by field, in the stream's byte order. Read leaves the record as
    // it was when the stream comes up short.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);
};
static_assert(sizeof(OVDocHeader) == 24, "the document header is stored as 24 bytes");
static_assert(offsetof(OVDocHeader, creator) == 8 && offsetof(OVDocHeader, created) == 16 &&
                  offsetof(OVDocHeader, saved) == 20,
              "document header layout");
