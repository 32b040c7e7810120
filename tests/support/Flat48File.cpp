/*
 * Turns the drawings, objects, lines and fonts set up by a test into the bytes of one document.
 * Bytes() lays the header, the preferences and all drawing records first, then follows the next
 * index in the finished records to choose whose blocks come next. Counts and lengths go into
 * copies of the records, so a File stays as the test built it and can be written again. A record's
 * start is noted before the record is appended, because its marked fields are given as offsets
 * from that start.
 */
#include "support/Flat48File.h"

#include <algorithm>
#include <cstring>

namespace flat48 {

void PutRgb(uint8_t* at, uint16_t red, uint16_t green, uint16_t blue)
{
    Put16(at, red);
    Put16(at + 2, green);
    Put16(at + 4, blue);
}

// The type stored at 10 is read back by Bytes() to choose which fields of the data it marks. Later
// Set8 and Set16 calls can replace the defaults set here.
Object::Object(int16_t type, int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    Set16(0, top).Set16(2, left).Set16(4, bottom).Set16(6, right).Set16(10, type);
    Set8(35, 1);       // listed
    Set8(39, 1);       // pen pattern: none
    Set8(42, 2);       // fill pattern: white
    Set8(31, 5);       // centred
    PutRgb(r.data() + 12, 0, 0, 0);
    PutRgb(r.data() + 18, 0xFFFF, 0xFFFF, 0xFFFF);
}

Drawing::Drawing(int16_t height, int16_t width)
{
    Set16(88, height).Set16(90, width);
    PutRgb(r.data() + 102, 0xFFFF, 0xFFFF, 0xFFFF);
    Set16(10, 1);
}

// AddLineRecords returns the second of the two ends it adds, and the text goes there. On an empty
// drawing a path of two points gives firstPoint 1, points whose next is 2 and then 0, and ends
// with partners 2 and 1. Path pairs are vertical first, then horizontal.
void Drawing::AddLine(int16_t from, int16_t to, const std::vector<std::pair<int16_t, int16_t>>& path, int16_t textAtEnd)
{
    flatfile::AddLineRecords(*this, from, to, path).text = textAtEnd;
}

File::File()
{
    // Two drawings besides the master page: the shape library, the master
    // page and one chart drawing.
    drawings.emplace_back(0, 0);
    drawings.emplace_back(792, 612);
    drawings.emplace_back(792, 612);
    preferences[14] = 1;              // numbers shown
    Put16(preferences.data() + 40, 12);  // text size
    Put16(preferences.data() + 38, 1);   // text font
}

// `fields` may be null; otherwise the marks are added after whatever the vector already holds.
std::vector<uint8_t> File::Bytes(std::vector<Field>* fields) const
{
    flatfile::FieldOut out(fields);
    // The library and the master page are not counted in n. In the chain the master page goes by
    // position n + 2, although its record is at index 1. With the three default entries n is 1 and
    // master is 3.
    const int32_t n = int32_t(drawings.size()) - 2;
    const int32_t master = n + 2;
    uint8_t header[48] = {};
    Put16(header + 4, n);
    const int32_t shapeCount = shapes.empty() ? shapeRecordCount : int32_t(shapes.size());
    Put16(header + 12, shapeCount);
    Put16(header + 14, n);
    Put16(header + 16, 2);
    // A signature shorter than four characters leaves the remaining bytes zero.
    std::memcpy(header + 22, signature.data(), std::min<size_t>(4, signature.size()));
    out.Put(header, 48);
    out.Mark(4, 2);
    out.Mark(12, 2);
    out.Mark(14, 2);
    out.Mark(16, 2);

    std::array<uint8_t, 324> prefs = preferences;
    const size_t prefsAt = out.bytes.size();
    out.Put(prefs.data(), prefs.size());

    std::vector<std::array<uint8_t, 144>> records;
    for (size_t i = 0; i < drawings.size(); ++i) {
        const Drawing& d = drawings[i];
        std::array<uint8_t, 144> r = d.r;
        // A number the test has set is kept; only a zero is replaced by the index.
        if (i >= 2 && r[0] == 0 && r[1] == 0)
            Put16(r.data(), int32_t(i));
        if (i == 1)
            Put16(r.data(), 1);
        // The library's record is the head of the chain. Left at zero, its next index would end
        // the walk below before any drawing.
        if (i == 0 && r[142] == 0 && r[143] == 0)
            Put16(r.data() + 142, 2);
        // These counts replace whatever the test set at the same offsets. A wrong count has to be
        // put into the returned bytes, at the marked place.
        Put16(r.data() + 16, int32_t(d.objects.size()));
        Put16(r.data() + 34, int32_t(d.ends.size()));
        Put16(r.data() + 48, int32_t(d.lines.size()));
        Put16(r.data() + 62, int32_t(d.points.size()));
        // The stored length includes the title's own length byte: "Plan" gives 5. An empty title
        // gives 0, and no length byte is written for it later.
        r[7] = d.title.empty() ? 0 : uint8_t(d.title.size() + 1);
        if (d.linkInOrder) {
            // First and last object as 1-based indexes, both 0 when the drawing has none.
            Put16(r.data() + 22, d.objects.empty() ? 0 : 1);
            Put16(r.data() + 24, int32_t(d.objects.size()));
        }
        records.push_back(r);
        const uint32_t at = uint32_t(out.bytes.size());
        out.Put(r.data(), r.size());
        for (uint32_t offset : {0u, 16u, 22u, 24u, 34u, 48u, 62u, 138u, 142u})
            out.Mark(at + offset, 2);
        out.Mark(at + 7, 1);
    }

    // Blocks in chain order, from the shape library's record.
    std::vector<size_t> order{0};
    // With the default entries the walk goes from 2 to 3, so the order is 0, 2, 1. An index below
    // 2 or above master ends the walk, and the step limit ends one whose links form a loop. A
    // drawing the walk does not reach has a record but no blocks.
    for (int32_t position = int16_t((records[0][142] << 8) | records[0][143]), steps = 0;
         position >= 2 && position <= master && steps <= master; ++steps) {
        const size_t index = position == master ? 1 : size_t(position);
        order.push_back(index);
        if (index == 1)
            break;
        const int32_t next = int16_t((records[index][142] << 8) | records[index][143]);
        position = next == 0 ? master : next;
    }
    for (size_t index : order) {
        const Drawing& d = drawings[index];
        for (size_t k = 0; k < d.objects.size(); ++k) {
            std::array<uint8_t, 102> r = d.objects[k].r;
            if (r[8] == 0 && r[9] == 0)
                Put16(r.data() + 8, int32_t(k + 1));
            Put32(r.data() + 64, int32_t(d.objects[k].data.size()));
            if (d.linkInOrder) {
                // Previous and next object, 1-based, with 0 for none. Three objects get the pairs
                // 0 and 2, 1 and 3, 2 and 0.
                Put16(r.data() + 76, int32_t(k));
                Put16(r.data() + 78, k + 1 < d.objects.size() ? int32_t(k + 2) : 0);
            }
            const uint32_t at = uint32_t(out.bytes.size());
            out.Put(r.data(), r.size());
            for (uint32_t offset : {8u, 72u, 76u, 78u, 98u})
                out.Mark(at + offset, 2);
            out.Mark(at + 64, 4);
        }
        // The library has one zeroed 212-byte record ahead of its shape records, present even when
        // there are no shapes, and takes no line ends or lines. A negative shapeRecordCount
        // reaches the header unchanged but adds no records here.
        if (index == 0) {
            out.bytes.resize(out.bytes.size() + 212, 0);
            if (shapes.empty())
                out.bytes.resize(out.bytes.size() + 212 * size_t(std::max<int16_t>(0, shapeRecordCount)), 0);
            for (const auto& shape : shapes) {
                const uint32_t at = uint32_t(out.bytes.size());
                out.Put(shape.data(), shape.size());
                out.Mark(at + 120, 2);
                out.Mark(at + 122, 2);
                out.Mark(at + 48, 1);
            }
        } else {
            for (const LineEnd& e : d.ends) {
                uint8_t r[22] = {};
                Put16(r + 0, e.lineIndexPlusOne);
                Put16(r + 4, e.symbol);
                Put16(r + 6, e.partnerPlusOne);
                Put16(r + 8, e.point);
                Put16(r + 10, e.arrowhead);
                Put16(r + 16, e.text);
                const uint32_t at = uint32_t(out.bytes.size());
                out.Put(r, sizeof r);
                for (uint32_t offset : {0u, 4u, 6u, 8u, 16u})
                    out.Mark(at + offset, 2);
            }
            for (const Line& l : d.lines) {
                uint8_t r[34] = {};
                Put16(r + 0, l.firstPoint);
                r[14] = l.penWidth;
                r[15] = l.flags;
                r[16] = l.pattern;
                r[27] = 1;
                const uint32_t at = uint32_t(out.bytes.size());
                out.Put(r, sizeof r);
                out.Mark(at, 2);
            }
        }
        for (const Point& p : d.points) {
            uint8_t r[14] = {};
            Put16(r + 0, p.v);
            Put16(r + 2, p.h);
            r[8] = p.curve;
            Put16(r + 10, p.next);
            const uint32_t at = uint32_t(out.bytes.size());
            out.Put(r, sizeof r);
            out.Mark(at + 10, 2);
        }
        if (!d.title.empty()) {
            out.bytes.push_back(uint8_t(d.title.size()));
            out.Put(reinterpret_cast<const uint8_t*>(d.title.data()), d.title.size());
        }
        // Variable data follows in the order of the object records, with no padding, so a reader
        // finds each piece by adding up the lengths stored at 64.
        for (const Object& o : d.objects) {
            const uint32_t at = uint32_t(out.bytes.size());
            out.Put(o.data.data(), o.data.size());
            const int16_t type = int16_t((o.r[10] << 8) | o.r[11]);
            // Entries start at 10 and only whole ones are marked: 30 bytes of data give marks at
            // 10 and 20.
            if (type == 17) {
                // A group's member indexes.
                for (uint32_t entry = 10; entry + 10 <= o.data.size(); entry += 10)
                    out.Mark(at + entry, 2);
            } else if (type == 20) {
                // A picture's width and height.
                if (o.r[32] == 10 && o.data.size() >= 16) {
                    out.Mark(at + 6, 2);
                    out.Mark(at + 8, 2);
                }
            } else if (o.data.size() >= 56) {
                // A text record's section lengths.
                for (uint32_t k = 0; k < 10; ++k)
                    out.Mark(at + 2 * k, 2);
            }
        }
    }

    if (!fonts.empty()) {
        const uint32_t at = flatfile::PutFontTable(out, fontTableType, fonts, false);
        // The table's offset and length are known only once it has been appended, so they are
        // patched into the preferences already laid. The pointer is taken afresh because appending
        // may have moved the bytes.
        std::memcpy(out.bytes.data() + prefsAt + 250, "FONT", 4);
        Put32(out.bytes.data() + prefsAt + 254, int32_t(at));
        Put32(out.bytes.data() + prefsAt + 258, int32_t(out.At() - at));
        out.Mark(uint32_t(prefsAt + 254), 4);
        out.Mark(uint32_t(prefsAt + 258), 4);
    }
    return out.bytes;
}

// The fields are filled in even when the file cannot be written, since the bytes are laid first.
bool File::Write(const std::string& path, std::vector<Field>* fields) const
{
    return flatfile::WriteFile(path, Bytes(fields));
}

}  // namespace flat48
