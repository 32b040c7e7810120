// Lays out a document file of the older 48-byte-header format by hand,
// big-endian: header, preferences, drawing records, each drawing's blocks in
// chain order and an optional font table. The counts and lengths are taken
// from what was added; Bytes() also lists where each count, length, offset
// and index field was written, so that tests can damage them.
#pragma once

#include "support/FlatFileWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace flat48 {

using flatfile::Append16;
using flatfile::Append32;
using flatfile::Field;
using flatfile::Font;
using flatfile::Put16;
using flatfile::Put32;
using flatfile::TextRecord;
void PutRgb(uint8_t* at, uint16_t red, uint16_t green, uint16_t blue);

struct Object {
    std::array<uint8_t, 102> r{};
    std::vector<uint8_t> data;  // variable data as stored
    // Old type code and rectangle (top, left, bottom, right).
    Object(int16_t type, int16_t top, int16_t left, int16_t bottom, int16_t right);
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
};

struct LineEnd {
    int16_t lineIndexPlusOne = 0;
    int16_t symbol = 0;
    int16_t partnerPlusOne = 0;
    int16_t point = 0;
    int16_t arrowhead = 0;
    int16_t text = 0;
};

struct Line {
    int16_t firstPoint = 0;
    uint8_t penWidth = 0;
    uint8_t flags = 0;
    uint8_t pattern = 1;
};

struct Point {
    int16_t v = 0;
    int16_t h = 0;
    uint8_t curve = 0;
    int16_t next = 0;  // 1-based, 0 ends
};

struct Drawing {
    std::array<uint8_t, 144> r{};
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
    void AddLine(int16_t from, int16_t to, const std::vector<std::pair<int16_t, int16_t>>& path, int16_t textAtEnd = 0);
};

class File {
public:
    File();
    std::string signature = "ORVA";
    std::array<uint8_t, 324> preferences{};
    int16_t shapeRecordCount = 0;
    // Shape records of the shape library; when given, their count is the
    // header's shape-record count.
    std::vector<std::array<uint8_t, 212>> shapes;
    // File order: 0 the shape library, 1 the master page, then the
    // drawings; positions 2 and up chain in order unless a record's next
    // index (142) says otherwise.
    std::vector<Drawing> drawings;
    std::vector<Font> fonts;
    std::string fontTableType = "FCen";

    std::vector<uint8_t> Bytes(std::vector<Field>* fields = nullptr) const;
    bool Write(const std::string& path, std::vector<Field>* fields = nullptr) const;
};

}  // namespace flat48
