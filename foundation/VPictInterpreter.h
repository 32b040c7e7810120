// Walks a Macintosh QuickDraw picture (version 1 or 2) opcode by opcode. It
// keeps the drawing state the opcodes set, decodes the operands of the
// drawing opcodes, unpacks bitmaps and pixel maps, and hands each drawing
// operation to a virtual function. It owns no data and draws nothing: a
// subclass supplies the reading and the drawing.
//
// Picture data is big-endian; points are vertical first, rectangles top,
// left, bottom, right, exactly as VPoint and VRect hold them.
//
// Pictures come from outside the program, so every size they carry is
// checked before it is used: nothing is read before the data, no skip moves
// backward, and every Play ends.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"

#include <cstdint>
#include <vector>

class VMemoryHandle;

// A 16-bit-per-channel QuickDraw colour.
struct VPictColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    friend bool operator==(const VPictColor& a, const VPictColor& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

// One entry of a pixel map's colour table, as stored.
struct VPictColorEntry {
    uint16_t value = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};
static_assert(sizeof(VPictColorEntry) == 8, "a colour table entry is four words");

struct VPictColorTable {
    int32_t seed = 0;
    uint16_t flags = 0;
    int32_t count = 0; // entries at `entries`, 0 to 256
    const VPictColorEntry* entries = nullptr;
};

// What the bits opcodes say about a bitmap or a pixel map, and the shape of
// the buffer the rows were unpacked into.
struct VPictBitsInfo {
    bool isPixmap = false;
    uint16_t rowBytes = 0;      // flag bits removed
    VRect bounds;
    // Pixel maps only.
    int16_t pixmapVersion = 0;
    int16_t packType = 0;
    int32_t packSize = 0;
    int32_t horizontalResolution = 0; // 16.16 fixed point, dots per inch
    int32_t verticalResolution = 0;
    int16_t pixelType = 0;
    int16_t pixelSize = 1;
    int16_t componentCount = 0;
    int16_t componentSize = 0;
    int32_t planeBytes = 0;
    int32_t colorTableHandle = 0;
    int32_t reserved = 0;
    // Both.
    VRect source;
    VRect destination;          // pixel maps: already scaled by the resolution
    int16_t transferMode = 0;
    // The buffer handed with the bits: `rows` rows of `stride` bytes.
    uint32_t stride = 0;
    uint32_t rows = 0;
};

class VPictInterpreter {
public:
    // Verbs of the shape opcodes: the opcode's low three bits.
    enum Verb : int { kFrame = 0, kPaint = 1, kErase = 2, kInvert = 3, kFill = 4 };

    // The drawing state, as the opcodes leave it.
    struct State {
        bool penVisible = true;
        int version = 0;            // 1 or 2 once the header is read
        VRect frame;
        VRect lastRect;
        VPoint origin;              // sum of the Origin opcodes
        VPoint location;            // current pen and text location
        VPoint penSize{1, 1};
        int16_t penMode = 8;
        int16_t penLocFraction = 0;
        uint8_t penPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        uint8_t backPattern[8] = {};
        uint8_t fillPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        bool penPatternChanged = true;
        bool backPatternChanged = true;
        bool fillPatternChanged = true;
        int16_t textFont = 0;
        int16_t textSize = 12;
        uint8_t textFace = 0;
        int16_t textMode = 1;
        int32_t spaceExtra = 0;
        VPoint textRatioNumerator{1, 1};
        VPoint textRatioDenominator{1, 1};
        int16_t charExtra = 0;
        VPictColor foreground;
        VPictColor background{0xFFFF, 0xFFFF, 0xFFFF};
        VPictColor highlight;
        VPictColor operation;
        bool highlightMode = false;
        VPoint ovalSize{16, 16};
    };

    // Image buffers above this many bytes are read past undrawn.
    static constexpr uint32_t kMaxImageBytes = 64u << 20;

    VPictInterpreter();
    virtual ~VPictInterpreter() = default;
    VPictInterpreter(const VPictInterpreter&) = delete;
    VPictInterpreter& operator=(const VPictInterpreter&) = delete;

    // Plays the whole picture from the start of the data; true when it ended
    // normally. Whatever was drawn before a failure stays drawn.
    virtual bool Play();

    // ---- Data, supplied by the subclass ----
    // True only when all n bytes were there.
    virtual bool ReadBytes(void* destination, uint32_t n);
    // True when n bytes were there to pass over.
    virtual bool Skip(uint32_t n);
    virtual bool ReadWord(uint16_t* value);
    // Moves to an even offset first (the opcodes of version 2).
    virtual bool ReadAlignedWord(uint16_t* value);
    virtual bool ReadLong(uint32_t* value);

    // ---- Drawing, supplied by the subclass; false stops the picture ----
    virtual bool DrawLine(VPoint from, VPoint to);
    virtual bool DrawRect(int verb, const VRect& rect);
    virtual bool DrawRoundRect(int verb, const VRect& rect, int16_t ovalWidth, int16_t ovalHeight);
    virtual bool DrawOval(int verb, const VRect& rect);
    virtual bool DrawArc(int verb, const VRect& rect, int16_t startAngle, int16_t arcAngle);
    virtual bool DrawPoly(int verb, const VPoint* points, int count);
    virtual bool DrawText(const char* text, int count, VPoint location);
    // 1-bit rows top-down; a set bit is the background.
    virtual bool DrawBitmap(const VPictBitsInfo& info, const uint8_t* bits);
    // Indexed rows bottom-up, each padded to a multiple of 4 bytes.
    virtual bool DrawPixmap(const VPictBitsInfo& info, const VPictColorTable& colors, const uint8_t* bits);

    const State& PictureState() const { return state_; }

    // Unpacks one PackBits row of `packedLength` bytes into `row`, writing at
    // most `rowBytes`; bytes it does not reach are left as they are.
    static void UnpackBits(const uint8_t* packed, uint32_t packedLength, uint8_t* row, uint32_t rowBytes);

protected:
    State state_;

private:
    enum OpcodeClass : uint8_t {
        kStateClass = 1, kLineClass = 2, kRectClass = 3, kRoundRectClass = 4, kOvalClass = 5,
        kArcClass = 6, kPolygonClass = 7, kTextClass = 8, kBitsClass = 9, kRegionClass = 10,
        kSkipClass = 11,
    };

    bool ReadHeader();
    bool ReadOpcode(uint16_t* opcode);
    bool PerformOpcode(uint16_t opcode);
    bool PerformState(uint16_t opcode);
    bool PerformLine(uint16_t opcode);
    bool PerformText(uint16_t opcode);
    bool PerformShape(uint16_t opcode);
    bool PerformArc(uint16_t opcode);
    bool PerformPolygon(uint16_t opcode);
    bool PerformRegion(uint16_t opcode);
    bool PerformBits(uint16_t opcode);
    bool SkipOpcodeData(uint16_t opcode);

    bool ReadByte(uint8_t* value);
    bool ReadShort(int16_t* value);
    bool ReadPoint(VPoint* point);
    bool ReadRect(VRect* rect);
    bool ReadColor(VPictColor* color);
    bool ReadPattern(uint8_t pattern[8], bool* changed);
    // Passes a length-prefixed block; `lengthIsLong` for a 32-bit length.
    bool SkipCounted(bool lengthIsLong);
    // Passes a region or a clip: a size word, then size - 2 bytes.
    bool SkipRegion();
    bool ReadPixmapFields(VPictBitsInfo& info);
    // Reads a colour table into `storage` (8 bytes an entry); `drawable` is
    // cleared for a table too large to use or a block that cannot be had.
    bool ReadColorTable(VPictColorTable& table, VMemoryHandle& storage, bool& drawable);
    // Reads one row, into `row` when given, else past it.
    bool ReadRow(uint8_t* row, uint32_t rowBytes, bool packed);

    uint8_t classes_[256];
    std::vector<uint8_t> packedRow_; // one packed row while it is unpacked
};
