// One object of a drawing. The first 124 bytes are stored with the object;
// the rest (stacking links, the fields record, the picture data and two
// working values) exists only in memory. Every record lives in a block of its
// own in the document's block store and is reached through its drawing's
// object table by object id.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VRect.h"

#include <cstddef>
#include <cstdint>

class VStream;

// 32-bit id of an object within its drawing, 1 to 0x0FFFFFFF; 0 is none.
using OVObjectId = int32_t;

constexpr OVObjectId kMaxObjectId = 0x0FFFFFFF;

#pragma pack(push, 1)
struct OVObjectRecord {
    // Bits of `flags`.
    enum : uint32_t {
        kQuarterTurns = 0x03,
        kMirrored = 0x04,
        kLocked = 0x08,
    };

    uint8_t listed;        // 1 while the object belongs to the drawing; 0 while kept for undo
    uint8_t selected;
    int32_t kind;          // object kind; 256 and up a custom shape id
    VRect bounds;
    uint32_t flags;

    // Attribute groups, laid out as in the document defaults and copied as blocks.
    VColor shadowColor;
    int32_t shadowStyle;   // 1 to 8 a shadow offset, other values none
    VColor fillColor;
    int32_t fillKind;      // 1 none, 2 white, 3 solid colour, 4 and up a pattern
    VColor penColor;
    int32_t penKind;
    int32_t penWidth;
    int16_t beginLineEnd;
    int16_t endLineEnd;
    int16_t insideLineEnd;
    int32_t lineStyle;
    int32_t lineSetting;   // path number, 0 none
    int32_t firstBendDistance;
    int32_t fontNumber;    // text attributes: 24 bytes from here
    int32_t fontSize;
    int32_t textStyle;     // 1 bold, 2 italic, 4 underline
    uint16_t justification;
    VColor textColor;
    int16_t textBackground; // 1 transparent, 0 opaque

    int16_t cornerRounding;
    int32_t lowerDrawing;  // number of the object's lower-level drawing, 0 none
    OVObjectId groupId;    // group the object belongs to, 0 none
    uint8_t reserved;
    uint8_t closedOutline;
    uint32_t elementFlags; // only inside a custom shape's design drawing
    int32_t fieldId;       // field shown by a field placeholder in a shape drawing
    uint32_t textWidening; // how a master-page item widens for its text

    // Memory only.
    OVObjectId prev;       // stacking order: the object drawn before this one
    OVObjectId next;       // the object drawn after this one
    uint32_t fieldsRecord; // handle of the object's record in the fields database
    uint32_t pictureData;
    uint16_t exportMark;
    uint32_t attributeMask;

    // The stored part (the first 124 bytes), field by field in the stream's
    // byte order. Read leaves the record as it was when the stream comes up
    // short, and never touches the memory-only part.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);

    bool IsListed() const { return listed != 0; }
    bool IsSelected() const { return selected != 0; }
    bool IsLocked() const { return (flags & kLocked) != 0; }
};
#pragma pack(pop)

// Bytes of a record that are written to a file with every object.
constexpr size_t kStoredObjectRecordSize = 124;
// Size of the block that holds one record.
constexpr size_t kObjectRecordBlockSize = 146;

static_assert(sizeof(OVObjectRecord) == kObjectRecordBlockSize, "object record block is 146 bytes");
static_assert(offsetof(OVObjectRecord, kind) == 2, "record layout");
static_assert(offsetof(OVObjectRecord, bounds) == 6, "record layout");
static_assert(offsetof(OVObjectRecord, flags) == 14, "record layout");
static_assert(offsetof(OVObjectRecord, shadowColor) == 18, "record layout");
static_assert(offsetof(OVObjectRecord, fillColor) == 30, "record layout");
static_assert(offsetof(OVObjectRecord, penColor) == 42, "record layout");
static_assert(offsetof(OVObjectRecord, beginLineEnd) == 58, "record layout");
static_assert(offsetof(OVObjectRecord, lineStyle) == 64, "record layout");
static_assert(offsetof(OVObjectRecord, fontNumber) == 76, "record layout");
static_assert(offsetof(OVObjectRecord, textColor) == 90, "record layout");
static_assert(offsetof(OVObjectRecord, cornerRounding) == 100, "record layout");
static_assert(offsetof(OVObjectRecord, lowerDrawing) == 102, "record layout");
static_assert(offsetof(OVObjectRecord, closedOutline) == 111, "record layout");
static_assert(offsetof(OVObjectRecord, textWidening) == 120, "record layout");
static_assert(offsetof(OVObjectRecord, prev) == kStoredObjectRecordSize, "stored part ends at the links");
static_assert(offsetof(OVObjectRecord, fieldsRecord) == 132, "record layout");
static_assert(offsetof(OVObjectRecord, exportMark) == 140, "record layout");
static_assert(offsetof(OVObjectRecord, attributeMask) == 142, "record layout");

// Offset and size of the attribute groups (shadow, fill, pen, line, text)
// that are copied as one block to and from the defaults.
constexpr size_t kObjectAttributesOffset = 18;
constexpr size_t kObjectAttributesSize = 82;
