// Lays out a document file of the older 140-byte-header format by hand,
// big-endian: header, preferences, icons, drawing records, each drawing's
// blocks in chain order, and an optional font table, reached from the
// preferences or through a Windows-order directory. The counts and lengths
// are taken from what was added; Bytes() also lists where each count,
// length, offset and index field was written, so that tests can damage
// them.
#pragma once

#include "support/FlatFileWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace flat140 {

using flatfile::Field;
using flatfile::Font;
using flatfile::Put16;
using flatfile::Put32;
using flatfile::TextRecord;

// Colour codes of the format.
constexpr int32_t kBlack = 1;
constexpr int32_t kWhite = 2;
constexpr int32_t kRed = 3;

struct Object {
    std::array<uint8_t, 74> r{};
    std::vector<uint8_t> data;  // variable data as stored
    // Old type code and rectangle (top, left, bottom, right).
    Object(uint8_t type, int16_t top, int16_t left, int16_t bottom, int16_t right);
    Object& Set8(uint32_t offset, uint8_t value)
    {
        r[offset] = value;
        return *this;
    }
    Object& Set16(uint32_t offset, int32_t value)
    {
        Put16(r.data() + offset, value);
        return *this;
    }
    Object& Set32(uint32_t offset, int32_t value)
    {
        Put32(r.data() + offset, value);
        return *this;
    }
};

struct LineEnd {
    int16_t lineIndexPlusOne = 0;
    int16_t symbol = 0;
    int16_t partnerPlusOne = 0;
    int16_t point = 0;
    uint8_t arrowhead = 0;
};

struct Line {
    int16_t firstPoint = 0;
    uint8_t flags = 1;  // pen width 1
    uint8_t pattern = 1;
    int32_t colour = kBlack;
};

struct Point {
    int16_t v = 0;
    int16_t h = 0;
    int16_t next = 0;  // 1-based, 0 ends
};

struct Drawing {
    std::array<uint8_t, 118> r{};
    std::vector<Object> objects;
    std::vector<LineEnd> ends;
    std::vector<Line> lines;
    std::vector<Point> points;
    std::string title;
    // Stacking from the first object to the last in the order added.
    bool linkInOrder = true;
    Drawing(int16_t height, int16_t width);
    Drawing& Set16(uint32_t offset, int32_t value)
    {
        Put16(r.data() + offset, value);
        return *this;
    }
    // A line from the symbol `from` to `to` through the points given.
    void AddLine(int16_t from, int16_t to, const std::vector<std::pair<int16_t, int16_t>>& path);
};

// A shape record of the shape library.
std::array<uint8_t, 44> ShapeRecord(const std::string& name, int16_t firstElement, int16_t lastElement);

class File {
public:
    File();
    std::string signature = "ORVA";
    std::array<uint8_t, 286> preferences{};
    std::array<uint8_t, 3072> icons{};
    // Up to 48 shape records; the rest of the 48 are zero.
    std::vector<std::array<uint8_t, 44>> shapes;
    // File order: 0 the shape library, 1 unused, then the drawings;
    // positions 2 and up chain in order unless a record's next index (116)
    // says otherwise.
    std::vector<Drawing> drawings;
    std::vector<Font> fonts;
    std::string fontTableType = "FCen";
    // The font table reached through a Windows-order directory (and itself
    // in Windows order), the preferences' own offset and length left 0.
    bool fontDirectory = false;

    std::vector<uint8_t> Bytes(std::vector<Field>* fields = nullptr) const;
    bool Write(const std::string& path, std::vector<Field>* fields = nullptr) const;
};

}  // namespace flat140
