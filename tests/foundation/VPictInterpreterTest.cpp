// The picture interpreter, checked through a subclass that reads a byte array
// and records every drawing call as a line of text.
#include <gtest/gtest.h>

#include "foundation/VPictInterpreter.h"
#include "support/PictBytes.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Vertical comes first here, as in the Point operands of the pictures below, so v 20, h 30 prints
// as "20,30".
std::string Pt(VPoint p)
{
    return std::to_string(p.v) + "," + std::to_string(p.h);
}

std::string Rc(const VRect& r)
{
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

std::string Hex(const uint8_t* bytes, size_t count)
{
    std::string out;
    char buffer[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
        out += buffer;
    }
    return out;
}

// Feeds the interpreter from memory and stands in for the drawing side. The read overrides move
// position through the data, and the drawing overrides turn their arguments into text for calls,
// which a test compares after Play.
class RecordingInterpreter : public VPictInterpreter {
public:
    explicit RecordingInterpreter(const std::vector<uint8_t>& data) : data_(data) {}

    bool ReadBytes(void* destination, uint32_t n) override
    {
        // Ends a play that would otherwise keep reading: past the limit each read fails. Skip
        // raises the same counter but does not refuse by itself.
        if (++operations > kOperationLimit)
            return false;
        // Cannot wrap below zero, because every step that moves position stops at the size of the
        // data.
        const uint32_t left = uint32_t(data_.size()) - position;
        const uint32_t count = n < left ? n : left;
        // With nothing left to copy, memcpy is not called, since an empty vector may hand out a
        // null pointer.
        if (count)
            std::memcpy(destination, data_.data() + position, count);
        // A short read still uses up what is left before it fails. Asking for 2 bytes with 1 left
        // puts position at the end.
        position += count;
        return count == n;
    }
    bool Skip(uint32_t n) override
    {
        ++operations;
        const uint32_t left = uint32_t(data_.size()) - position;
        // Comparing with the bytes left, rather than adding n to position, keeps a huge length
        // from wrapping round to a small offset.
        if (n > left) {
            position = uint32_t(data_.size());
            return false;
        }
        position += n;
        return true;
    }
    bool ReadWord(uint16_t* value) override
    {
        // Words are stored high byte first: 0x12 0x34 becomes 0x1234 whatever the byte order of
        // the machine. On failure *value is left as it was.
        uint8_t b[2];
        if (!ReadBytes(b, 2))
            return false;
        *value = uint16_t(b[0] << 8 | b[1]);
        return true;
    }
    bool ReadAlignedWord(uint16_t* value) override
    {
        // An odd position means a padding byte comes first. At the end of the data position stays
        // put, so it cannot pass the size and the read that follows simply fails.
        if ((position & 1) && position < data_.size())
            ++position;
        return ReadWord(value);
    }
    bool ReadLong(uint32_t* value) override
    {
        // The high word comes first, and *value is written after both halves have been read. One
        // long therefore counts as two operations.
        uint16_t high = 0, low = 0;
        if (!ReadWord(&high) || !ReadWord(&low))
            return false;
        *value = uint32_t(high) << 16 | low;
        return true;
    }

    // Like the other drawing overrides, this returns true through Record, so a false result from
    // Play does not come from the drawing side.
    bool DrawLine(VPoint from, VPoint to) override { return Record("Line " + Pt(from) + " " + Pt(to)); }
    // The verb is recorded as a plain number. In the cases below it equals the low three bits of
    // the opcode: 0x39 gives "Rect 1" and 0x5C gives "Oval 4".
    bool DrawRect(int verb, const VRect& r) override { return Record("Rect " + std::to_string(verb) + " " + Rc(r)); }
    bool DrawRoundRect(int verb, const VRect& r, int16_t w, int16_t h) override
    {
        // Width is printed before height, although the operand holds them the other way round:
        // Point(6, 8) after opcode 0x0B is recorded as "8x6".
        return Record("RoundRect " + std::to_string(verb) + " " + Rc(r) + " " + std::to_string(w) + "x" +
                      std::to_string(h));
    }
    bool DrawOval(int verb, const VRect& r) override { return Record("Oval " + std::to_string(verb) + " " + Rc(r)); }
    bool DrawArc(int verb, const VRect& r, int16_t start, int16_t arc) override
    {
        return Record("Arc " + std::to_string(verb) + " " + Rc(r) + " " + std::to_string(start) + " " +
                      std::to_string(arc));
    }
    bool DrawPoly(int verb, const VPoint* points, int count) override
    {
        std::string line = "Poly " + std::to_string(verb);
        for (int i = 0; i < count; ++i)
            line += " " + Pt(points[i]);
        return Record(line);
    }
    bool DrawText(const char* text, int count, VPoint at) override
    {
        // The length comes from count, so the text need not end in a zero byte.
        return Record("Text " + std::string(text, size_t(count)) + " " + Pt(at));
    }
    bool DrawBitmap(const VPictBitsInfo& info, const uint8_t* bits) override
    {
        // Dumps whole rows, padding included, so an expected string has stride x rows x 2 hex
        // digits. The cast makes the product a size_t.
        return Record("Bitmap " + Rc(info.bounds) + " " + Rc(info.destination) + " " +
                      Hex(bits, size_t(info.stride) * info.rows));
    }
    bool DrawPixmap(const VPictBitsInfo& info, const VPictColorTable& colors, const uint8_t* bits) override
    {
        std::string line = "Pixmap " + std::to_string(info.pixelSize) + " " + Rc(info.destination) + " colours";
        for (int i = 0; i < colors.count; ++i)
        {
            // The high byte of red is enough to tell the entries of Pixmap() apart: its second
            // entry, 0x1100, prints as "11".
            const uint8_t red = uint8_t(colors.entries[i].red >> 8);
            line += " " + Hex(&red, 1);
        }
        return Record(line + " " + Hex(bits, size_t(info.stride) * info.rows));
    }

    bool Record(std::string call)
    {
        calls.push_back(std::move(call));
        return true;
    }

    // Far above what the small pictures here need, so reaching it means that a play did not come
    // to an end.
    static constexpr uint32_t kOperationLimit = 10000000;
    std::vector<std::string> calls;
    uint32_t position = 0;
    uint32_t operations = 0;

private:
    // A reference, not a copy: the vector has to outlive the interpreter, and the tests finish
    // changing their bytes before they construct one.
    const std::vector<uint8_t>& data_;
};

// One picture with the result Play must return and the exact calls it must make. A failing case
// may still list calls, namely those made before the failure.
struct PlayCase {
    const char* name;
    PictBytes picture;
    bool result;
    std::vector<std::string> calls;
};

// A line from (10, 10) to (20, 30) in either version.
PictBytes& Line(PictBytes& p)
{
    return p.Op(0x20).Point(10, 10).Point(20, 30);
}

PictBytes Picture1()
{
    return PictBytes::Version1(0, 0, 100, 100);
}

PictBytes Picture2()
{
    return PictBytes::Version2(0, 0, 100, 100);
}

// A version 2 PackBitsRect of an 8-bit pixel map, 4 x 2 pixels, rows of 8
// bytes, two colours, at `dpi`.
PictBytes Pixmap(int16_t pixelSize, int16_t tableSize, uint16_t rowBytes, int dpi)
{
    PictBytes p = Picture2();
    // The high bit of the row bytes marks a pixel map; without it the same opcode carries a plain
    // one-bit bitmap, as in PackBitsRunOfThree.
    p.Op(0x98).Word(uint16_t(0x8000 | rowBytes)).Rect(0, 0, 2, 4);
    // The two resolutions are 16.16 fixed point, so 72 dpi is written as 0x00480000.
    p.Word(0).Word(0).Long(0).Long(uint32_t(dpi) << 16).Long(uint32_t(dpi) << 16);
    p.Word(0).Word(uint16_t(pixelSize)).Word(1).Word(uint16_t(pixelSize)).Long(0).Long(0).Long(0);
    p.Long(0).Word(0).Word(uint16_t(tableSize));
    // The table size holds the last index, not the count, hence the <=: a tableSize of 1 writes
    // two entries of four words each.
    for (int i = 0; i <= tableSize; ++i)
        p.Word(uint16_t(i)).Word(uint16_t(i * 0x1100)).Word(0).Word(0);
    p.Rect(0, 0, 2, 4).Rect(10, 20, 12, 24).Word(0);
    // Rows: "0x01 0x02 0x03 0x04" and "0x05 0x06 0x07 0x08" as literals.
    p.Byte(5).Bytes({0x03, 0x01, 0x02, 0x03, 0x04});
    // 5 is the packed length of the row and 0x03 announces a literal of 3 + 1 bytes. That fills 4
    // of the 8 row bytes, and the expected strings show zeros for the rest.
    p.Byte(5).Bytes({0x03, 0x05, 0x06, 0x07, 0x08});
    return p;
}

// Builds the table for PlayTest. Each block is independent and adds one case; the cases that must
// play to the end come first, then those that must fail.
std::vector<PlayCase> PlayCases()
{
    std::vector<PlayCase> cases;
    {
        PictBytes p = Picture2();
        Line(p).End();
        cases.push_back({"Version2HeaderOpIsSkipped", p, true, {"Line 10,10 20,30"}});
    }
    {
        PictBytes p = Picture1();
        // There is no End here, yet true is expected: running out of data between opcodes is a
        // normal end, while running out inside an operand is not, see TruncatedOperandFails.
        Line(p);
        cases.push_back({"EndsWhenNoOpcodeIsLeft", p, true, {"Line 10,10 20,30"}});
    }
    {
        PictBytes p = Picture1();
        // Mode 23 hides the pen, so the frame 0x30 records nothing. Its rectangle is still
        // remembered, and 0x39, which has no operand, paints it.
        p.Op(0x08).Word(23).Op(0x30).Rect(5, 6, 7, 8).Op(0x39).End();
        cases.push_back({"HiddenPenFramesNothingButKeepsTheRectangle", p, true, {"Rect 1 5,6,7,8"}});
    }
    {
        PictBytes p = Picture1();
        // The offsets are signed, horizontal first. 0xFF is -1, so the line goes from 10,10 to
        // 10,9; then 2 and 3 lead to v 10 + 3, h 9 + 2.
        p.Op(0x22).Point(10, 10).Byte(0xFF).Byte(0x00).Op(0x23).Byte(2).Byte(3).End();
        cases.push_back({"ShortLinesAddSignedBytes", p, true, {"Line 10,10 10,9", "Line 10,9 13,11"}});
    }
    {
        PictBytes p = Picture1();
        // Text offsets are unsigned, so 200 moves h from 20 to 220 and not back by 56. They add to
        // the start of the previous text, not to its end.
        p.Op(0x28).Point(50, 20).Byte(1).Byte('A').Op(0x29).Byte(200).Byte(2).Bytes({'B', 'C'});
        p.Op(0x2A).Byte(12).Byte(1).Byte('D').End();
        cases.push_back({"TextMovesTheLocation", p, true, {"Text A 50,20", "Text BC 50,220", "Text D 62,220"}});
    }
    {
        PictBytes p = Picture1();
        p.Op(0x98).Word(8).Rect(0, 0, 1, 64).Rect(0, 0, 1, 64).Rect(0, 0, 1, 64).Word(0);
        // 0xFE is a run of 257 - 254 = 3 bytes of 0xAA. Bitmaps are handed over inverted, so these
        // come out as 0x55 and the five unfilled bytes as 0xFF.
        p.Byte(2).Bytes({0xFE, 0xAA}).End();
        cases.push_back({"PackBitsRunOfThree", p, true, {"Bitmap 0,0,1,64 0,0,1,64 555555FFFFFFFFFF"}});
    }
    {
        PictBytes p = Picture2();
        p.Op(0x00A1).Word(100).Word(6).Bytes({1, 2, 3, 4, 5, 6});
        Line(p).End();
        cases.push_back({"LongCommentSkipsKindLengthAndData", p, true, {"Line 10,10 20,30"}});
    }
    {
        PictBytes p = Picture1();
        p.Op(0x90).Word(2).Rect(0, 0, 1, 16).Rect(0, 0, 1, 16).Rect(0, 0, 1, 16).Word(0);
        p.Bytes({0x80, 0x00}).End();
        cases.push_back({"BitmapBitsAreInverted", p, true, {"Bitmap 0,0,1,16 0,0,1,16 7FFF"}});
    }
    {
        PictBytes p = Picture1();
        p.Op(0x90).Word(8).Rect(0, 0, 1, 64).Rect(0, 0, 1, 64).Rect(0, 0, 1, 64).Word(0);
        // The same 0xFE 0xAA as in the packed case, but opcode 0x90 takes them as plain pixels,
        // inverted to 01 55.
        p.Bytes({0xFE, 0xAA, 0, 0, 0, 0, 0, 0}).End();
        cases.push_back({"BitsRectRowsAreNeverPacked", p, true, {"Bitmap 0,0,1,64 0,0,1,64 0155FFFFFFFFFFFF"}});
    }
    {
        PictBytes p = Picture1();
        p.Op(0x0B).Point(6, 8).Op(0x40).Rect(1, 2, 3, 4).Op(0x51).Rect(5, 6, 7, 8).Op(0x5C);
        // 0x6C reuses the rectangle but still reads its own two angles, here 10 and -20, so the
        // second word has to be taken as signed.
        p.Op(0x61).Rect(0, 0, 40, 40).Word(0).Word(90).Op(0x6C).Word(10).Word(uint16_t(-20)).End();
        cases.push_back({"ShapesAndArcsKeepTheLastRectangle", p, true,
                         {"RoundRect 0 1,2,3,4 8x6", "Oval 1 5,6,7,8", "Oval 4 5,6,7,8", "Arc 1 0,0,40,40 0 90",
                          "Arc 4 0,0,40,40 10 -20"}});
    }
    {
        PictBytes p = Picture1();
        // Both reserved opcodes must use up their operands for 0x38 to be found. It frames
        // 3,3,4,4, which shows that the arc's rectangle is shared with the rectangle opcodes.
        p.Op(0x35).Rect(1, 1, 2, 2).Op(0x65).Rect(3, 3, 4, 4).Word(0).Word(0).Op(0x38);
        cases.push_back({"ReservedShapeOpcodesReadButDrawNothing", p, true, {"Rect 0 3,3,4,4"}});
    }
    {
        PictBytes p = Picture1();
        // The pen is 0 high and 1 wide; one zero side is enough to hide frames and lines. The fill
        // 0x34 does not use the pen and is still drawn.
        p.Op(0x07).Point(0, 1).Op(0x30).Rect(1, 1, 2, 2);
        Line(p).Op(0x34).Rect(1, 1, 2, 2).End();
        cases.push_back({"EmptyPenHidesFramesAndLinesOnly", p, true, {"Rect 4 1,1,2,2"}});
    }
    {
        PictBytes p = Picture1();
        // The size word counts itself: 2 bytes, plus 8 for the rectangle, plus 4 for each of the
        // two points, makes 18.
        p.Op(0x71).Word(18).Rect(0, 0, 10, 10).Point(0, 0).Point(10, 10).End();
        cases.push_back({"PolygonPoints", p, true, {"Poly 1 0,0 10,10"}});
    }
    {
        PictBytes p = Picture2();
        // The origin moves by 11 and -3 in all, yet the line below is recorded at its own
        // coordinates: the interpreter keeps the origin as state and does not add it to the
        // points.
        p.Op(0x0C).Word(10).Word(uint16_t(-4)).Op(0x0C).Word(1).Word(1);
        p.Op(0x01).Word(10).Bytes({0, 0, 0, 0, 0, 0, 0, 0}).Op(0x81).Word(4).Word(0).Op(0x88);
        // The data of 0x2E has an odd length, so the opcode after it is found only if reading
        // returns to a word boundary.
        p.Op(0x0E).Long(0).Op(0x1C).Op(0x2E).Word(3).Bytes({1, 2, 3});
        // From 0x0100 to 0x7F00 the high byte gives the operand length in words: 2 bytes for
        // 0x0100, 4 for 0x0200 and 254 for 0x7F00.
        p.Op(0x0100).Word(0).Op(0x0200).Long(0).Op(0x8000).Op(0xB0).Op(0xA0).Word(4);
        // 0x8201 carries a length of -5, which must count as no data. Taken as unsigned, it would
        // run far past the end.
        p.Op(0xD0).Long(2).Word(0).Op(0x8201).Long(uint32_t(-5)).Op(0x7F00);
        for (int i = 0; i < 254; ++i)
            p.Byte(0xFF);
        Line(p).End();
        cases.push_back({"SkipRulesLandOnTheNextOpcode", p, true, {"Line 10,10 20,30"}});
    }
    {
        PictBytes p = Pixmap(8, 1, 8, 72);
        p.End();
        cases.push_back(
            {"PixmapRowsGoBottomUp", p, true, {"Pixmap 8 10,20,12,24 colours 00 11 05060708000000000102030400000000"}});
    }
    {
        // At 36 dpi a pixel covers 72 / 36 = 2 units, so the 2 x 4 rectangle grows to 4 x 8 from
        // its fixed top left corner, 10,20.
        PictBytes p = Pixmap(8, 1, 8, 36);
        p.End();
        cases.push_back({"PixmapAtLowResolutionGrows", p, true,
                         {"Pixmap 8 10,20,14,28 colours 00 11 05060708000000000102030400000000"}});
    }
    {
        // A resolution of zero cannot be divided by, so the rectangle stays as it is.
        PictBytes p = Pixmap(8, 1, 8, 0);
        p.End();
        cases.push_back({"PixmapWithoutResolutionKeepsItsRectangle", p, true,
                         {"Pixmap 8 10,20,12,24 colours 00 11 05060708000000000102030400000000"}});
    }
    {
        PictBytes p = Pixmap(16, 1, 8, 72);
        Line(p).End();
        cases.push_back({"SixteenBitPixmapIsReadPast", p, true, {"Line 10,10 20,30"}});
    }
    {
        // 300 means 301 entries, more than 8-bit pixels can address. The map is dropped, but its
        // table and rows must be skipped exactly for the line to be found.
        PictBytes p = Pixmap(8, 300, 8, 72);
        Line(p).End();
        cases.push_back({"HugeColourTableIsReadPast", p, true, {"Line 10,10 20,30"}});
    }
    {
        // Four 8-bit pixels do not fit in rows of 2 bytes.
        PictBytes p = Picture2();
        p.Op(0x98).Word(0x8002).Rect(0, 0, 1, 4);
        p.Word(0).Word(0).Long(0).Long(72 << 16).Long(72 << 16).Word(0).Word(8).Word(1).Word(8);
        p.Long(0).Long(0).Long(0).Long(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0);
        p.Rect(0, 0, 1, 4).Rect(0, 0, 1, 4).Word(0).Bytes({1, 2});
        Line(p).End();
        cases.push_back({"RowsTooShortForTheBoundsAreReadPast", p, true, {"Line 10,10 20,30"}});
    }
    // Failures.
    {
        PictBytes p = Picture1();
        // Play stops at 0x12: the line before it stays recorded and the rectangle after it is not
        // reached.
        Line(p).Op(0x12).Bytes({0, 0}).Op(0x30).Rect(0, 0, 1, 1);
        cases.push_back({"PixelPatternFails", p, false, {"Line 10,10 20,30"}});
    }
    {
        PictBytes p = Picture1();
        p.Op(0x78);
        cases.push_back({"SamePolygonFails", p, false, {}});
    }
    {
        PictBytes p = Picture1();
        // 13 leaves 13 - 2 - 8 = 3 bytes for points, less than the 4 that one point takes.
        p.Op(0x70).Word(13).Rect(0, 0, 1, 1).Bytes({0, 0, 0});
        cases.push_back({"PolygonWithoutPointsFails", p, false, {}});
    }
    {
        PictBytes p = Picture1();
        // The size includes its own two bytes, so 1 is impossible. Subtracting 2 from it without a
        // check would give a negative or huge length.
        p.Op(0x01).Word(1);
        cases.push_back({"ClipShorterThanItsSizeWordFails", p, false, {}});
    }
    {
        PictBytes p = Picture2();
        p.Op(0xD0).Long(1000);
        Line(p).End();
        cases.push_back({"LengthPastTheDataFails", p, false, {}});
    }
    {
        PictBytes p = Picture1();
        // The bottom, 0, lies above the top, 4, which makes a height of -4.
        p.Op(0x90).Word(2).Rect(4, 0, 0, 16).Rect(0, 0, 1, 16).Rect(0, 0, 1, 16).Word(0).Bytes({0, 0});
        cases.push_back({"NegativeBoundsFail", p, false, {}});
    }
    {
        PictBytes p = Picture1();
        p.Op(0x20).Point(1, 1);
        cases.push_back({"TruncatedOperandFails", p, false, {}});
    }
    return cases;
}

class PlayTest : public ::testing::TestWithParam<PlayCase> {};

// Supplies the test name shown by gtest, which accepts only letters, digits and underscores and
// needs each name to be unique within the suite.
std::string CaseName(const ::testing::TestParamInfo<PlayCase>& info)
{
    return info.param.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Pictures, PlayTest, ::testing::ValuesIn(PlayCases()), CaseName);

TEST_P(PlayTest, RecordsTheDrawingCalls)
{
    const PlayCase& c = GetParam();
    RecordingInterpreter interpreter(c.picture.Data());
    EXPECT_EQ(c.result, interpreter.Play());
    // Compares the whole list, so an extra, missing or reordered call fails as well as a wrong
    // one.
    EXPECT_EQ(c.calls, interpreter.calls);
}

TEST(PictInterpreterTest, HeaderOtherThanAVersionOpcodeIsRefused)
{
    std::vector<uint8_t> bytes = PictBytes::Version1(0, 0, 1, 1).Data();
    // Byte 10 is the first one after the size word and the 8-byte frame, where the version opcode
    // stands.
    bytes[10] = 0x12;
    RecordingInterpreter interpreter(bytes);
    EXPECT_FALSE(interpreter.Play());
    std::vector<uint8_t> empty;
    RecordingInterpreter nothing(empty);
    EXPECT_FALSE(nothing.Play());
}

TEST(PictInterpreterTest, StateOpcodesSetTheState)
{
    PictBytes p = PictBytes::Version2(0, 0, 10, 10);
    // The single byte after 0x04 leaves an odd position, so the opcodes that follow also depend on
    // alignment.
    p.Op(0x03).Word(21).Op(0x04).Byte(3).Op(0x0D).Word(18).Op(0x09).Pattern(0xAA);
    p.Op(0x1A).Color(0x1234, 0x5678, 0x9ABC).Op(0x1B).Color(1, 2, 3).Op(0x07).Point(3, 2).Op(0x0C).Word(5).Word(7);
    p.Op(0x20).Point(1, 1).Point(4, 4).End();
    RecordingInterpreter interpreter(p.Data());
    ASSERT_TRUE(interpreter.Play());
    const VPictInterpreter::State& s = interpreter.PictureState();
    EXPECT_EQ(2, s.version);
    EXPECT_EQ(VRect(0, 0, 10, 10), s.frame);
    EXPECT_EQ(21, s.textFont);
    EXPECT_EQ(3, s.textFace);
    EXPECT_EQ(18, s.textSize);
    // Looks at the last of the eight bytes, which holds 0xAA only if the pattern was read to its
    // end.
    EXPECT_EQ(0xAA, s.penPattern[7]);
    EXPECT_TRUE(s.penPatternChanged);
    EXPECT_EQ((VPictColor{0x1234, 0x5678, 0x9ABC}), s.foreground);
    EXPECT_EQ((VPictColor{1, 2, 3}), s.background);
    EXPECT_EQ(VPoint(3, 2), s.penSize);
    // The operand is horizontal first, 5 then 7, while VPoint takes the vertical value first.
    EXPECT_EQ(VPoint(7, 5), s.origin);
    EXPECT_EQ(VPoint(4, 4), s.location);
}

TEST(PictInterpreterTest, UnpackBitsStaysInsideItsRowAndItsData)
{
    struct Case {
        std::vector<uint8_t> packed;
        uint32_t rowBytes;
        std::string row;
    };
    // A first byte n below 0x80 copies n + 1 bytes, one above it repeats the next byte 257 - n
    // times, and 0x80 does nothing. In the second case 0x02 copies 1 2 3, 0xFF doubles the 9, and
    // the last byte of the row stays 0.
    const Case cases[] = {
        {{0xFE, 0xAA}, 4, "AAAAAA00"},
        {{0x02, 1, 2, 3, 0xFF, 9}, 6, "010203090900"},
        {{0x80, 0x00, 7}, 2, "0700"},
        {{0x05, 1, 2}, 4, "01020000"},             // literal cut short by the data
        {{0x81, 0x55}, 4, "55555555"},             // a run of 128 cut to the row
        {{0x03, 1, 2, 3, 4, 0x01, 5, 6}, 3, "010203"}, // a literal cut to the row
        {{0xFD}, 2, "0000"},                      // a run without its byte
    };
    for (const Case& c : cases) {
        // Four zero bytes behind the row act as a guard: the last check below finds them changed
        // if a run or literal spills over.
        std::vector<uint8_t> row(c.rowBytes + 4, 0);
        VPictInterpreter::UnpackBits(c.packed.data(), uint32_t(c.packed.size()), row.data(), c.rowBytes);
        EXPECT_EQ(c.row, Hex(row.data(), c.rowBytes));
        EXPECT_EQ(std::vector<uint8_t>(4, 0), std::vector<uint8_t>(row.begin() + c.rowBytes, row.end()));
    }
}

// Damaged pictures: flipped bytes and truncations of a picture that uses
// every kind of opcode. Each play must end without reading past the data.
TEST(PictInterpreterTest, DamagedPicturesEnd)
{
    PictBytes p = Pixmap(8, 1, 8, 72);
    p.Op(0x98).Word(8).Rect(0, 0, 1, 64).Rect(0, 0, 1, 64).Rect(0, 0, 1, 64).Word(0).Byte(2).Bytes({0xFE, 0xAA});
    p.Op(0x71).Word(18).Rect(0, 0, 10, 10).Point(0, 0).Point(10, 10);
    p.Op(0x28).Point(50, 20).Byte(1).Byte('A').Op(0x00A1).Word(100).Word(2).Word(0);
    p.Op(0x01).Word(10).Bytes({0, 0, 0, 0, 0, 0, 0, 0}).Op(0x61).Rect(0, 0, 40, 40).Word(0).Word(90);
    p.Op(0x09).Pattern(0x55).Op(0x07).Point(2, 2);
    Line(p).End();
    const std::vector<uint8_t> original = p.Data();
    {
        RecordingInterpreter whole(original);
        ASSERT_TRUE(whole.Play());
        // The pixel map, bitmap, polygon, text, arc and line. If the undamaged picture stopped
        // early, the damage further on would test nothing.
        ASSERT_EQ(6u, whole.calls.size());
    }
    // The fixed seed repeats the same sequence on every run, so the round number in a message is
    // enough to find the bytes again.
    std::mt19937 random(28);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = original;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = uint8_t(random());
        // The remainder is smaller than the size, so the picture gets shorter by at least one byte
        // and may become empty.
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        RecordingInterpreter interpreter(bytes);
        // The result is ignored, since a damaged picture may still be a valid one. What counts is
        // that play ends and position stays within the data.
        interpreter.Play();
        EXPECT_LE(interpreter.position, bytes.size());
        EXPECT_LT(interpreter.operations, RecordingInterpreter::kOperationLimit) << "round " << round;
    }
    for (int round = 0; round < 300; ++round) {
        // The random bytes follow a valid header, so that play gets as far as reading them as
        // opcodes.
        std::vector<uint8_t> bytes = PictBytes::Version2(0, 0, 100, 100).Data();
        const size_t extra = random() % 400;
        for (size_t i = 0; i < extra; ++i)
            bytes.push_back(uint8_t(random()));
        RecordingInterpreter interpreter(bytes);
        interpreter.Play();
        EXPECT_LT(interpreter.operations, RecordingInterpreter::kOperationLimit) << "random " << round;
    }
}
