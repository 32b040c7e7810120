/*
 * Decodes a picture stream and turns it into calls on virtual drawing functions. Play reads the
 * header first, because the version decides how opcodes are read, then takes one opcode at a time;
 * PerformOpcode looks up its class in classes_ and passes it to the function that reads its
 * operands. Later opcodes depend on what earlier ones left in state_, such as the pen, the
 * location and the last rectangle. A false from a reader or a drawing function inside an opcode
 * ends the picture.
 */
#include "foundation/VPictInterpreter.h"

#include "foundation/VMemoryHandle.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint16_t kEndOfPicture = 0x00FF;
constexpr uint16_t kHeaderOp = 0x0C00;
constexpr uint8_t kVersionOp = 0x11;
constexpr int16_t kInvisiblePenMode = 23;
constexpr int kMaxColorEntries = 256;

bool IsDrawablePixelSize(int16_t size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// Rescales the distance from start to end to 72 dots per inch and returns the new end. With start
// 100, end 400 and 300 dpi (0x012C0000), 300 * 72 / 300 = 72 and the result is 172. A resolution
// below 1 dpi leaves the end alone, which also avoids a division by zero.
int16_t ScaleByResolution(int16_t start, int16_t end, int32_t resolution)
{
    const int32_t dpi = resolution >> 16; // the integer part of 16.16
    if (dpi <= 0)
        return end;
    const int32_t scaled = int32_t(start) + (int32_t(end) - start) * 72 / dpi;
    return int16_t(std::max<int32_t>(-32768, std::min<int32_t>(32767, scaled)));
}

} // namespace

VPictInterpreter::VPictInterpreter()
{
    // Every opcode starts as skipped and the ranges below then claim theirs, so this has to come
    // first. Gaps such as 0x24 to 0x27 stay with SkipOpcodeData.
    std::memset(classes_, kSkipClass, sizeof classes_);
    auto set = [this](int first, int last, OpcodeClass opcodeClass) {
        for (int opcode = first; opcode <= last; ++opcode)
            classes_[opcode] = opcodeClass;
    };
    set(0x01, 0x1F, kStateClass);
    set(0x20, 0x23, kLineClass);
    set(0x28, 0x2B, kTextClass);
    set(0x30, 0x3F, kRectClass);
    set(0x40, 0x4F, kRoundRectClass);
    set(0x50, 0x5F, kOvalClass);
    set(0x60, 0x6F, kArcClass);
    set(0x70, 0x7F, kPolygonClass);
    set(0x80, 0x8F, kRegionClass);
    set(0x90, 0x99, kBitsClass);
}

// ---- The subclass's operations: nothing here --------------------------------

bool VPictInterpreter::ReadBytes(void*, uint32_t) { return false; }
bool VPictInterpreter::Skip(uint32_t) { return false; }
bool VPictInterpreter::ReadWord(uint16_t*) { return false; }
bool VPictInterpreter::ReadAlignedWord(uint16_t*) { return false; }
bool VPictInterpreter::ReadLong(uint32_t*) { return false; }
// The drawing defaults return true because false would end the picture; a subclass can override
// just the operations it draws.
bool VPictInterpreter::DrawLine(VPoint, VPoint) { return true; }
bool VPictInterpreter::DrawRect(int, const VRect&) { return true; }
bool VPictInterpreter::DrawRoundRect(int, const VRect&, int16_t, int16_t) { return true; }
bool VPictInterpreter::DrawOval(int, const VRect&) { return true; }
bool VPictInterpreter::DrawArc(int, const VRect&, int16_t, int16_t) { return true; }
bool VPictInterpreter::DrawPoly(int, const VPoint*, int) { return true; }
bool VPictInterpreter::DrawText(const char*, int, VPoint) { return true; }
bool VPictInterpreter::DrawBitmap(const VPictBitsInfo&, const uint8_t*) { return true; }
bool VPictInterpreter::DrawPixmap(const VPictBitsInfo&, const VPictColorTable&, const uint8_t*) { return true; }

// ---- Playing ------------------------------------------------------------------

bool VPictInterpreter::Play()
{
    if (!ReadHeader())
        return false;
    // Running out of data where an opcode should start leaves this true; after a good header, only
    // a failed opcode makes Play return false.
    bool result = true;
    uint16_t opcode = 0;
    // Every opcode consumes data and no read moves backward, so the loop
    // ends at the latest when the data runs out.
    while (ReadOpcode(&opcode) && opcode != kEndOfPicture) {
        result = PerformOpcode(opcode);
        if (!result)
            break;
    }
    return result;
}

// Passes a leading word, reads the frame and tells the versions apart by the bytes that follow: 11
// 01 is version 1 and 00 11 02 FF version 2. What comes after the 0x11 is passed without being
// compared.
bool VPictInterpreter::ReadHeader()
{
    uint8_t byte = 0;
    if (!Skip(2) || !ReadRect(&state_.frame) || !ReadByte(&byte))
        return false;
    if (byte == kVersionOp) {
        state_.version = 1;
        return Skip(1);
    }
    if (byte == 0 && ReadByte(&byte) && byte == kVersionOp) {
        state_.version = 2;
        return Skip(2);
    }
    return false;
}

// Version 1 opcodes are single bytes, version 2 opcodes are words at even offsets. An operand of
// odd length, such as the one byte of 0x04, has a pad byte after it in version 2, which the
// aligned read steps over.
bool VPictInterpreter::ReadOpcode(uint16_t* opcode)
{
    if (state_.version == 2)
        return ReadAlignedWord(opcode);
    uint8_t byte = 0;
    if (!ReadByte(&byte))
        return false;
    *opcode = byte;
    return true;
}

bool VPictInterpreter::PerformOpcode(uint16_t opcode)
{
    if (opcode == 0)
        return true;
    if (opcode > 0xFF)
        return state_.version == 2 && SkipOpcodeData(opcode);
    switch (classes_[opcode]) {
    case kStateClass:
        return PerformState(opcode);
    case kLineClass:
        return PerformLine(opcode);
    case kTextClass:
        return PerformText(opcode);
    case kRectClass:
    case kRoundRectClass:
    case kOvalClass:
        return PerformShape(opcode);
    case kArcClass:
        return PerformArc(opcode);
    case kPolygonClass:
        return PerformPolygon(opcode);
    case kRegionClass:
        return PerformRegion(opcode);
    case kBitsClass:
        return PerformBits(opcode);
    default:
        return SkipOpcodeData(opcode);
    }
}

// A wrong length here would make the next read take operand bytes for an opcode. Single opcodes
// are tested before the ranges that contain them: 0xA0 and 0xA1 before 0x9A to 0xAF, and 0x0C00
// before the range up to 0x7EFF.
bool VPictInterpreter::SkipOpcodeData(uint16_t opcode)
{
    if (opcode == 0)
        return true;
    if ((opcode >= 0x24 && opcode <= 0x27) || (opcode >= 0x2C && opcode <= 0x2F))
        return SkipCounted(false);
    if (opcode == 0xA0) // ShortComment: its kind
        return Skip(2);
    if (opcode == 0xA1) // LongComment: its kind, then the counted data
        return Skip(2) && SkipCounted(false);
    if (opcode == kHeaderOp)
        return Skip(24);
    if (opcode >= 0x9A && opcode <= 0xAF)
        return SkipCounted(false);
    if ((opcode >= 0xD0 && opcode <= 0xFE) || opcode >= 0x8100)
        return SkipCounted(true);
    if (opcode < 0x100)
        return true;
    if (opcode <= 0x01FF)
        return Skip(2);
    if (opcode <= 0x7EFF)
        return Skip(4);
    if (opcode <= 0x7FFF)
        return Skip(254);
    return true; // 0x8000 to 0x80FF have no data
}

bool VPictInterpreter::PerformState(uint16_t opcode)
{
    bool ok = true;
    uint32_t longValue = 0;
    switch (opcode) {
    case 0x01: // clip region
        ok = SkipRegion();
        break;
    case 0x02:
        ok = ReadPattern(state_.backPattern, &state_.backPatternChanged);
        break;
    case 0x03:
        ok = ReadShort(&state_.textFont);
        break;
    case 0x04:
        ok = ReadByte(&state_.textFace);
        break;
    case 0x05:
        ok = ReadShort(&state_.textMode);
        break;
    case 0x06:
        ok = ReadLong(&longValue);
        if (ok)
            state_.spaceExtra = int32_t(longValue);
        break;
    case 0x07:
        ok = ReadPoint(&state_.penSize);
        break;
    case 0x08:
        ok = ReadShort(&state_.penMode);
        break;
    case 0x09:
        ok = ReadPattern(state_.penPattern, &state_.penPatternChanged);
        break;
    case 0x0A:
        ok = ReadPattern(state_.fillPattern, &state_.fillPatternChanged);
        break;
    case 0x0B:
        ok = ReadPoint(&state_.ovalSize);
        break;
    case 0x0C: { // Origin: dh, then dv
        int16_t dh = 0, dv = 0;
        // Origins add up: from v 10, h 20, the operands dh 5 and dv -3 give v 7, h 25. The sum is
        // only recorded; no coordinate is shifted by it in this class.
        ok = ReadShort(&dh) && ReadShort(&dv);
        if (ok)
            state_.origin = VPoint(int16_t(state_.origin.v + dv), int16_t(state_.origin.h + dh));
        break;
    }
    case 0x0D:
        ok = ReadShort(&state_.textSize);
        break;
    case 0x0E: // the old eight-colour foreground and background
    case 0x0F:
        ok = Skip(4);
        break;
    case 0x10:
        ok = ReadPoint(&state_.textRatioNumerator) && ReadPoint(&state_.textRatioDenominator);
        break;
    case 0x11:
        ok = Skip(1);
        break;
    case 0x15:
        ok = ReadShort(&state_.penLocFraction);
        break;
    case 0x16:
        ok = ReadShort(&state_.charExtra);
        break;
    case 0x1A:
        ok = ReadColor(&state_.foreground);
        break;
    case 0x1B:
        ok = ReadColor(&state_.background);
        break;
    case 0x1C:
        state_.highlightMode = true;
        break;
    case 0x1D:
        ok = ReadColor(&state_.highlight);
        break;
    case 0x1E:
        state_.highlightMode = false;
        break;
    case 0x1F:
        ok = ReadColor(&state_.operation);
        break;
    default: // pixel patterns and the reserved state opcodes
        ok = false;
        break;
    }
    // Worked out after every state opcode, so a change of either pen mode or pen size is seen. A
    // hidden pen holds back lines and framed shapes, but not paint, erase, invert or fill.
    state_.penVisible =
        state_.penMode != kInvisiblePenMode && state_.penSize.v >= 1 && state_.penSize.h >= 1;
    return ok;
}

bool VPictInterpreter::PerformLine(uint16_t opcode)
{
    VPoint from = state_.location;
    VPoint to;
    uint8_t dh = 0, dv = 0;
    bool ok = false;
    switch (opcode) {
    case 0x20:
        ok = ReadPoint(&from) && ReadPoint(&to);
        break;
    case 0x21:
        ok = ReadPoint(&to);
        break;
    case 0x22:
        ok = ReadPoint(&from) && ReadByte(&dh) && ReadByte(&dv);
        // The offsets are signed bytes, so a line can run up or left: from h 100, a dh byte of
        // 0xFB is -5 and gives h 95.
        to = VPoint(int16_t(from.v + int8_t(dv)), int16_t(from.h + int8_t(dh)));
        break;
    default: // 0x23
        ok = ReadByte(&dh) && ReadByte(&dv);
        to = VPoint(int16_t(from.v + int8_t(dv)), int16_t(from.h + int8_t(dh)));
        break;
    }
    if (!ok)
        return false;
    if (!state_.penVisible)
        return true;
    const bool drawn = DrawLine(from, to);
    state_.location = to;
    return drawn;
}

bool VPictInterpreter::PerformText(uint16_t opcode)
{
    VPoint location = state_.location;
    uint8_t dh = 0, dv = 0;
    bool ok = true;
    if (opcode == 0x28)
        ok = ReadPoint(&location);
    if (opcode == 0x29 || opcode == 0x2B)
        ok = ReadByte(&dh);
    if (ok && (opcode == 0x2A || opcode == 0x2B))
        ok = ReadByte(&dv);
    // Unlike the line offsets, these bytes are unsigned, 0 to 255. The new location is the start
    // of this text, not its end, and the next offset counts from there.
    location = VPoint(int16_t(location.v + dv), int16_t(location.h + dh));
    uint8_t count = 0;
    char text[256];
    // The count is one byte, so at most 255 characters go into the buffer. No terminator is added,
    // and DrawText must go by the count.
    if (!ok || !ReadByte(&count) || !ReadBytes(text, count))
        return false;
    const bool drawn = DrawText(text, count, location);
    state_.location = location;
    return drawn;
}

// The low four bits tell whether a rectangle follows (0 to 7) or the last one is used again (8 and
// up). So 0x31 reads a rectangle and paints it, and 0x39 paints the same one again. lastRect is
// shared with the arcs and is stored even when a hidden pen stops the frame.
bool VPictInterpreter::PerformShape(uint16_t opcode)
{
    const int index = opcode & 0x0F;
    const int verb = opcode & 0x07;
    if (index < 8) {
        if (!ReadRect(&state_.lastRect))
            return false;
        if (index >= 5)
            return true; // reserved
    }
    if (verb == kFrame && !state_.penVisible)
        return true;
    switch (classes_[opcode]) {
    case kRectClass:
        return DrawRect(verb, state_.lastRect);
    case kRoundRectClass:
        return DrawRoundRect(verb, state_.lastRect, state_.ovalSize.h, state_.ovalSize.v);
    default:
        return DrawOval(verb, state_.lastRect);
    }
}

bool VPictInterpreter::PerformArc(uint16_t opcode)
{
    const int index = opcode & 0x0F;
    const int verb = opcode & 0x07;
    int16_t start = 0, arc = 0;
    if (index < 8 && !ReadRect(&state_.lastRect))
        return false;
    // Both angles follow in the same-rectangle form too, and they are read before the early
    // returns so that the stream stands at the next opcode.
    if (!ReadShort(&start) || !ReadShort(&arc))
        return false;
    if (index >= 5 && index < 8)
        return true; // reserved
    if (verb == kFrame && !state_.penVisible)
        return true;
    return DrawArc(verb, state_.lastRect, start, arc);
}

bool VPictInterpreter::PerformPolygon(uint16_t opcode)
{
    if (opcode >= 0x78) // the "same polygon" opcodes: no polygon is kept
        return false;
    int16_t size = 0;
    VRect box;
    if (!ReadShort(&size) || !ReadRect(&box))
        return false;
    // The size counts its own 2 bytes, the 8 of the box and 4 for each point: 26 gives (26 - 10) /
    // 4 = 4 points. A size without room for one point ends the picture.
    const int count = (int(size) - 10) / 4;
    if (count < 1)
        return false;
    VMemoryHandle block;
    VPoint* points = nullptr;
    if (block.Init(uint32_t(count) * sizeof(VPoint), false))
        points = static_cast<VPoint*>(block.Lock());
    // Without memory the polygon is dropped but its points are passed, so the picture goes on.
    if (!points)
        return Skip(uint32_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        if (!ReadPoint(&points[i])) {
            block.Unlock();
            return false;
        }
    }
    const int verb = opcode & 0x07;
    bool result = true;
    if (verb != kFrame || state_.penVisible)
        result = DrawPoly(verb, points, count);
    block.Unlock();
    return result;
}

bool VPictInterpreter::PerformRegion(uint16_t opcode)
{
    if (opcode <= 0x87)
        return SkipRegion();
    return true; // the "same region" opcodes
}

bool VPictInterpreter::ReadPixmapFields(VPictBitsInfo& info)
{
    uint32_t packSize = 0, hRes = 0, vRes = 0, planeBytes = 0, table = 0, reserved = 0;
    const bool ok = ReadShort(&info.pixmapVersion) && ReadShort(&info.packType) && ReadLong(&packSize) &&
                    ReadLong(&hRes) && ReadLong(&vRes) && ReadShort(&info.pixelType) &&
                    ReadShort(&info.pixelSize) && ReadShort(&info.componentCount) &&
                    ReadShort(&info.componentSize) && ReadLong(&planeBytes) && ReadLong(&table) &&
                    ReadLong(&reserved);
    info.packSize = int32_t(packSize);
    info.horizontalResolution = int32_t(hRes);
    info.verticalResolution = int32_t(vRes);
    info.planeBytes = int32_t(planeBytes);
    info.colorTableHandle = int32_t(table);
    info.reserved = int32_t(reserved);
    return ok;
}

bool VPictInterpreter::ReadColorTable(VPictColorTable& table, VMemoryHandle& storage, bool& drawable)
{
    uint32_t seed = 0;
    int16_t size = 0;
    if (!ReadLong(&seed) || !ReadWord(&table.flags) || !ReadShort(&size))
        return false;
    table.seed = int32_t(seed);
    // The stored size is the count less one: 255 means 256 entries and -1 an empty table. An empty
    // table leaves `drawable` set, so DrawPixmap can be given a count of 0 and null entries.
    const int entries = std::max(0, int(size) + 1);
    if (entries == 0)
        return true;
    VPictColorEntry* stored = nullptr;
    if (entries <= kMaxColorEntries && storage.Init(uint32_t(entries) * sizeof(VPictColorEntry), true))
        stored = static_cast<VPictColorEntry*>(storage.Lock());
    if (!stored) {
        drawable = false;
        return Skip(uint32_t(entries) * sizeof(VPictColorEntry));
    }
    for (int i = 0; i < entries; ++i) {
        VPictColorEntry& entry = stored[i];
        if (!ReadWord(&entry.value) || !ReadWord(&entry.red) || !ReadWord(&entry.green) ||
            !ReadWord(&entry.blue))
            return false;
    }
    table.count = entries;
    // The table points into `storage`, which therefore has to outlive every use of the table.
    table.entries = stored;
    return true;
}

bool VPictInterpreter::ReadRow(uint8_t* row, uint32_t rowBytes, bool packed)
{
    if (!packed)
        return row ? ReadBytes(row, rowBytes) : Skip(rowBytes);
    uint32_t length = 0;
    // A packed row starts with its packed length, one byte for up to 250 row bytes and a word
    // above that. Without a destination, the length alone is enough to pass the row.
    if (rowBytes > 250) {
        uint16_t word = 0;
        if (!ReadWord(&word))
            return false;
        length = word;
    } else {
        uint8_t byte = 0;
        if (!ReadByte(&byte))
            return false;
        length = byte;
    }
    if (!row)
        return Skip(length);
    try {
        packedRow_.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (length && !ReadBytes(packedRow_.data(), length))
        return false;
    UnpackBits(packedRow_.data(), length, row, rowBytes);
    return true;
}

// Each run starts with a signed count byte: 0 to 127 copies the next count + 1 bytes, -1 to -127
// repeats the next byte 1 - count times, and -128 does nothing. FD 11 01 22 33 gives four bytes of
// 11, then 22 33.
void VPictInterpreter::UnpackBits(const uint8_t* packed, uint32_t packedLength, uint8_t* row, uint32_t rowBytes)
{
    uint32_t in = 0, out = 0;
    while (in < packedLength && out < rowBytes) {
        const int count = int8_t(packed[in++]);
        if (count >= 0) {
            // The copy stops at the end of the input or of the row, whichever is nearer; a run cut
            // short this way also ends the loop.
            const uint32_t literal =
                std::min({uint32_t(count) + 1, packedLength - in, rowBytes - out});
            std::memcpy(row + out, packed + in, literal);
            in += uint32_t(count) + 1;
            out += literal;
        } else if (count != -128) {
            if (in >= packedLength)
                break;
            const uint8_t value = packed[in++];
            const uint32_t repeat = std::min(uint32_t(1 - count), rowBytes - out);
            std::memset(row + out, value, repeat);
            out += repeat;
        }
    }
}

// Operands are read strictly in stream order. Most things that rule out drawing clear `drawable`
// instead of returning, because the rows must still be read to reach the next opcode.
bool VPictInterpreter::PerformBits(uint16_t opcode)
{
    if (opcode >= 0x92 && opcode <= 0x97)
        return SkipCounted(false);

    VPictBitsInfo info;
    uint16_t rowWord = 0;
    if (!ReadWord(&rowWord) || !ReadRect(&info.bounds))
        return false;
    // The top bit of the row word marks a pixel map, whose row size is the low 14 bits: 0x8040 is
    // a pixel map with 64 bytes a row.
    info.isPixmap = (rowWord & 0x8000) != 0;
    info.rowBytes = info.isPixmap ? uint16_t(rowWord & 0x3FFF) : rowWord;

    bool drawable = true;
    VMemoryHandle tableBlock;
    VPictColorTable table;
    if (info.isPixmap && (!ReadPixmapFields(info) || !ReadColorTable(table, tableBlock, drawable)))
        return false;
    int16_t mode = 0;
    if (!ReadRect(&info.source) || !ReadRect(&info.destination) || !ReadShort(&mode))
        return false;
    info.transferMode = mode;
    if (info.isPixmap) {
        info.destination.right =
            ScaleByResolution(info.destination.left, info.destination.right, info.horizontalResolution);
        info.destination.bottom =
            ScaleByResolution(info.destination.top, info.destination.bottom, info.verticalResolution);
    }
    if ((opcode == 0x91 || opcode == 0x99) && !SkipRegion())
        return false;

    const int height = info.bounds.Height();
    const int width = info.bounds.Width();
    if (height < 0 || width < 0)
        return false; // no way to know how much data follows
    info.rows = uint32_t(height);
    const uint32_t rowBytes = info.rowBytes;
    // BitsRect and BitsRgn store their rows as they are.
    const bool packed = opcode >= 0x98 && rowBytes >= 8;
    uint32_t pixelsPerRow = rowBytes * 8;
    if (info.isPixmap) {
        info.stride = (rowBytes + 3) & ~3u;
        if (IsDrawablePixelSize(info.pixelSize))
            pixelsPerRow = rowBytes * 8 / uint32_t(info.pixelSize);
        else
            drawable = false;
    } else {
        info.stride = rowBytes;
    }
    const uint64_t total = uint64_t(info.stride) * info.rows;
    // Rows too short for the width would let a drawing function read past their end: 10 bytes at 4
    // bits a pixel hold 20 pixels, too few for a width of 24.
    if (width == 0 || height == 0 || pixelsPerRow < uint32_t(width) || total > kMaxImageBytes)
        drawable = false;

    VMemoryHandle image;
    uint8_t* bits = nullptr;
    if (drawable && image.Init(uint32_t(total), true))
        bits = static_cast<uint8_t*>(image.Lock());
    for (uint32_t row = 0; row < info.rows; ++row) {
        uint8_t* destination = nullptr;
        // Pixel map rows are stored last row first: of 3 rows, row 0 goes to index 2. Bitmap rows
        // keep their order.
        if (bits)
            destination = bits + uint64_t(info.isPixmap ? info.rows - 1 - row : row) * info.stride;
        if (!ReadRow(destination, rowBytes, packed)) {
            if (bits)
                image.Unlock();
            return false;
        }
    }
    if (!bits)
        return true;
    bool result;
    if (info.isPixmap) {
        result = DrawPixmap(info, table, bits);
    } else {
        // In the picture a set bit is the foreground, but DrawBitmap is promised the opposite, so
        // every bit is flipped: 0xF0 becomes 0x0F.
        for (uint64_t i = 0; i < total; ++i)
            bits[i] = uint8_t(~bits[i]);
        result = DrawBitmap(info, bits);
    }
    image.Unlock();
    return result;
}

// ---- Operands -------------------------------------------------------------------

bool VPictInterpreter::ReadByte(uint8_t* value)
{
    return ReadBytes(value, 1);
}

bool VPictInterpreter::ReadShort(int16_t* value)
{
    uint16_t word = 0;
    if (!ReadWord(&word))
        return false;
    *value = int16_t(word);
    return true;
}

bool VPictInterpreter::ReadPoint(VPoint* point)
{
    return ReadShort(&point->v) && ReadShort(&point->h);
}

bool VPictInterpreter::ReadRect(VRect* rect)
{
    return ReadShort(&rect->top) && ReadShort(&rect->left) && ReadShort(&rect->bottom) &&
           ReadShort(&rect->right);
}

bool VPictInterpreter::ReadColor(VPictColor* color)
{
    return ReadWord(&color->red) && ReadWord(&color->green) && ReadWord(&color->blue);
}

bool VPictInterpreter::ReadPattern(uint8_t pattern[8], bool* changed)
{
    if (!ReadBytes(pattern, 8))
        return false;
    *changed = true;
    return true;
}

bool VPictInterpreter::SkipCounted(bool lengthIsLong)
{
    int32_t length = 0;
    if (lengthIsLong) {
        uint32_t value = 0;
        if (!ReadLong(&value))
            return false;
        length = int32_t(value);
    } else {
        int16_t value = 0;
        if (!ReadShort(&value))
            return false;
        length = value;
    }
    // A zero or negative length passes nothing and is no error; testing it before the cast keeps
    // -1 from becoming a skip of about 4 billion bytes.
    return length <= 0 || Skip(uint32_t(length));
}

bool VPictInterpreter::SkipRegion()
{
    int16_t size = 0;
    // The size includes its own 2 bytes, so a region of size 10 has 8 bytes left to pass. Below 2
    // the subtraction would go negative and the cast would make it a huge skip.
    if (!ReadShort(&size) || size < 2)
        return false;
    return Skip(uint32_t(size - 2));
}
