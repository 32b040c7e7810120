// What the hand-laid files of the two older single-stream formats share:
// big-endian and Windows-order fields, the output that lists where each
// count, length, offset and index field was written (so that tests can
// damage them), a line's point, line and end records, the font table, the
// Macintosh text record of an object, and writing the bytes to a file.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace flatfile {

inline void Put16(uint8_t* at, int32_t value)
{
    at[0] = uint8_t(uint32_t(value) >> 8);
    at[1] = uint8_t(value);
}

inline void Put32(uint8_t* at, int32_t value)
{
    Put16(at, int32_t(uint32_t(value) >> 16));
    Put16(at + 2, value);
}

inline void Append16(std::vector<uint8_t>& out, int32_t value)
{
    out.push_back(uint8_t(uint32_t(value) >> 8));
    out.push_back(uint8_t(value));
}

inline void Append32(std::vector<uint8_t>& out, int32_t value)
{
    Append16(out, int32_t(uint32_t(value) >> 16));
    Append16(out, value);
}

inline void AppendLittle16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void AppendLittle32(std::vector<uint8_t>& out, uint32_t value)
{
    AppendLittle16(out, value & 0xFFFF);
    AppendLittle16(out, value >> 16);
}

struct Field {
    uint32_t offset;
    uint32_t width;       // 1, 2 or 4
    bool little = false;  // in Windows byte order
};

// The file's bytes as they are laid, and the fields marked in them.
class FieldOut {
public:
    explicit FieldOut(std::vector<Field>* fields) : fields_(fields) {}
    std::vector<uint8_t> bytes;
    void Mark(uint32_t offset, uint32_t width, bool little = false)
    {
        if (fields_)
            fields_->push_back({offset, width, little});
    }
    void Put(const uint8_t* data, size_t size) { bytes.insert(bytes.end(), data, data + size); }
    uint32_t At() const { return uint32_t(bytes.size()); }

private:
    std::vector<Field>* fields_;
};

struct Font {
    int32_t number;
    std::string name;  // stored with its length byte
};

// Appends a font table of `type` (an 8-byte head with the count at 6, then
// 14-byte entries with the number at 2 and the name's offset at 10, then
// the names), in Windows order when `little`, and marks its count and name
// offsets. Returns where it starts.
inline uint32_t PutFontTable(FieldOut& out, const std::string& type, const std::vector<Font>& fonts, bool little)
{
    auto put16 = [little](std::vector<uint8_t>& to, int32_t value) {
        if (little)
            AppendLittle16(to, uint32_t(value));
        else
            Append16(to, value);
    };
    auto put32 = [little](std::vector<uint8_t>& to, int32_t value) {
        if (little)
            AppendLittle32(to, uint32_t(value));
        else
            Append32(to, value);
    };
    std::vector<uint8_t> table(type.begin(), type.end());
    table.resize(6, 0);
    put16(table, int32_t(fonts.size()));
    const uint32_t nameAt = 8 + 14 * uint32_t(fonts.size());
    std::vector<uint8_t> names;
    for (const Font& font : fonts) {
        put16(table, 0);
        put32(table, font.number);
        put32(table, 0);
        put32(table, int32_t(nameAt + names.size()));
        names.push_back(uint8_t(font.name.size()));
        names.insert(names.end(), font.name.begin(), font.name.end());
    }
    table.insert(table.end(), names.begin(), names.end());
    const uint32_t at = out.At();
    out.Mark(at + 6, 2, little);
    for (size_t k = 0; k < fonts.size(); ++k)
        out.Mark(uint32_t(at + 8 + 14 * k + 10), 4, little);
    out.Put(table.data(), table.size());
    return at;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// The Macintosh text record of an object: the section lengths, three
// items, the sections; big-endian.
inline std::vector<uint8_t> TextRecord(const std::string& text, const std::string& symbolNumber = "",
                                       const std::string& notecard = "", const std::string& notecardTitle = "")
{
    std::vector<std::string> sections(10);
    sections[0] = text;
    sections[2] = notecard;
    if (!symbolNumber.empty())
        sections[6] = std::string(1, char(symbolNumber.size())) + symbolNumber;
    if (!notecardTitle.empty())
        sections[7] = std::string(1, char(notecardTitle.size())) + notecardTitle;
    std::vector<uint8_t> out;
    for (const std::string& section : sections)
        Append16(out, int32_t(section.size()));
    out.resize(out.size() + 36, 0);
    for (const std::string& section : sections)
        out.insert(out.end(), section.begin(), section.end());
    return out;
}

// Adds a line from the symbol `from` to `to` through the points of `path`
// to a drawing's points, lines and ends: its start end, then its end end
// with an arrowhead. Returns the end end.
template <class Drawing>
auto& AddLineRecords(Drawing& drawing, int16_t from, int16_t to, const std::vector<std::pair<int16_t, int16_t>>& path)
{
    auto& points = drawing.points;
    typename std::decay_t<decltype(drawing.lines)>::value_type line;
    line.firstPoint = path.empty() ? 0 : int16_t(points.size() + 1);
    for (size_t k = 0; k < path.size(); ++k) {
        typename std::decay_t<decltype(points)>::value_type point;
        point.v = path[k].first;
        point.h = path[k].second;
        point.next = k + 1 < path.size() ? int16_t(points.size() + 2) : 0;
        points.push_back(point);
    }
    const int16_t index = int16_t(drawing.lines.size());
    drawing.lines.push_back(line);
    const int16_t startEnd = int16_t(drawing.ends.size());
    typename std::decay_t<decltype(drawing.ends)>::value_type start, end;
    start.lineIndexPlusOne = int16_t(index + 1);
    start.symbol = from;
    start.partnerPlusOne = int16_t(startEnd + 2);
    start.point = line.firstPoint;
    end.lineIndexPlusOne = int16_t(index + 1);
    end.symbol = to;
    end.partnerPlusOne = int16_t(startEnd + 1);
    end.point = int16_t(points.size());
    end.arrowhead = 1;
    drawing.ends.push_back(start);
    drawing.ends.push_back(end);
    return drawing.ends.back();
}

}  // namespace flatfile
