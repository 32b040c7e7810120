/*
 * Bytes() lays the file out front to back in one buffer: header, preferences, icons, all drawing
 * records, then the blocks of the chained drawings and last the fonts. Counts and lengths are
 * computed from the vectors, while several indexes are filled in only where the test left them
 * zero, so a test can preset a bad link. As fields are put, their positions are marked in
 * FieldOut, which was given the caller's list. Offsets known only at the end are patched into the
 * preferences already in the buffer.
 */
#include "support/Flat140File.h"

#include <algorithm>
#include <cstring>

namespace flat140 {

namespace {

// The cast keeps the sign: bytes FF FF give -1, which the chain walk in Bytes() rejects as below
// 2.
int16_t Get16(const uint8_t* at) { return int16_t((at[0] << 8) | at[1]); }

using flatfile::AppendLittle16;
using flatfile::AppendLittle32;

}  // namespace

Object::Object(uint8_t type, int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    // The setters return the object, so calls chain, and a test can override any of these defaults
    // after construction.
    Set16(0, top).Set16(2, left).Set16(4, bottom).Set16(6, right);
    r[10] = type;
    Set8(14, 1);   // listed
    Set8(16, 1);   // pen width 1
    Set8(17, 1);   // pen pattern: none
    Set8(23, 2);   // fill pattern: white
    Set32(18, kBlack);
    Set32(24, kWhite);
    Set32(28, kBlack);
}

Drawing::Drawing(int16_t height, int16_t width)
{
    Set16(88, height).Set16(90, width);
    Set16(10, 1);
}

void Drawing::AddLine(int16_t from, int16_t to, const std::vector<std::pair<int16_t, int16_t>>& path)
{
    flatfile::AddLineRecords(*this, from, to, path);
}

std::array<uint8_t, 44> ShapeRecord(const std::string& name, int16_t firstElement, int16_t lastElement)
{
    std::array<uint8_t, 44> shape{};
    // The length byte at 16 and at most 15 characters from 17 end at 31, just before the element
    // index at 32. Longer names are cut.
    shape[16] = uint8_t(std::min<size_t>(name.size(), 15));
    std::memcpy(shape.data() + 17, name.data(), std::min<size_t>(name.size(), 15));
    Put16(shape.data() + 32, firstElement);
    Put16(shape.data() + 34, lastElement);
    return shape;
}

File::File()
{
    // The shape library, the unused record and one chart drawing.
    drawings.emplace_back(0, 0);
    drawings.emplace_back(0, 0);
    drawings.emplace_back(792, 612);
    preferences[12] = 1;                  // numbers shown
    Put16(preferences.data() + 202, 12);  // text size
    Put16(preferences.data() + 34, 1);    // text font
    Put32(preferences.data() + 36, kWhite);
    Put32(preferences.data() + 40, kBlack);
    Put32(preferences.data() + 188, kBlack);
    // Each run of 128 bytes gets its own value, from 1 for the first to 24 for the last, so the
    // runs can be told apart.
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i] = uint8_t(i / 128 + 1);
}

std::vector<uint8_t> File::Bytes(std::vector<Field>* fields) const
{
    flatfile::FieldOut out(fields);
    // The shape library and the unused record are not counted, so the default three entries give
    // 1. `drawings` must keep those first two.
    const int32_t n = int32_t(drawings.size()) - 2;
    uint8_t header[140] = {};
    Put16(header + 4, n);
    Put16(header + 6, n);
    Put16(header + 8, 2);
    std::memcpy(header + 40, signature.data(), std::min<size_t>(4, signature.size()));
    out.Put(header, sizeof header);
    out.Mark(4, 2);
    out.Mark(6, 2);
    out.Mark(8, 2);

    const uint32_t prefsAt = out.At();
    out.Put(preferences.data(), preferences.size());
    out.Put(icons.data(), icons.size());

    // The records are completed in copies, which leaves the File unchanged. They are kept because
    // the chain walk below needs the links filled in here.
    std::vector<std::array<uint8_t, 118>> records;
    for (size_t i = 0; i < drawings.size(); ++i) {
        const Drawing& d = drawings[i];
        std::array<uint8_t, 118> r = d.r;
        // Zero counts as unset and is replaced by the drawing's position.
        if (i >= 2 && r[0] == 0 && r[1] == 0)
            Put16(r.data(), int32_t(i));
        // With four entries, record 0 links to 2, 2 to 3, and 3 gets 0 as the end. A preset zero
        // is replaced as well, so ending the chain early takes another value outside it, such as
        // 1.
        if (r[116] == 0 && r[117] == 0 && i != 1)
            Put16(r.data() + 116, i == 0 ? 2 : i + 1 < drawings.size() ? int32_t(i + 1) : 0);
        Put16(r.data() + 16, int32_t(d.objects.size()));
        Put16(r.data() + 34, int32_t(d.ends.size()));
        Put16(r.data() + 48, int32_t(d.lines.size()));
        Put16(r.data() + 62, int32_t(d.points.size()));
        // Counts the length byte written before the title: "Plan" gives 5, and 0 means that no
        // title follows. The byte limits titles to 254 characters.
        r[7] = d.title.empty() ? 0 : uint8_t(d.title.size() + 1);
        if (d.linkInOrder) {
            Put16(r.data() + 22, d.objects.empty() ? 0 : 1);
            Put16(r.data() + 24, int32_t(d.objects.size()));
        }
        records.push_back(r);
        const uint32_t at = out.At();
        out.Put(r.data(), r.size());
        for (uint32_t offset : {0u, 16u, 22u, 24u, 34u, 48u, 62u, 112u, 116u})
            out.Mark(at + offset, 2);
        out.Mark(at + 7, 1);
    }

    // Blocks in chain order, from the shape library's record.
    std::vector<size_t> order{0};
    // Stops a chain that loops back on itself. A link outside the list also ends the walk, and
    // drawings not reached keep their record but get no blocks.
    std::vector<bool> seen(drawings.size(), false);
    for (int32_t position = Get16(records[0].data() + 116);
         position >= 2 && position < int32_t(drawings.size()) && !seen[size_t(position)];
         position = Get16(records[size_t(position)].data() + 116)) {
        seen[size_t(position)] = true;
        order.push_back(size_t(position));
    }
    for (size_t index : order) {
        const Drawing& d = drawings[index];
        for (size_t k = 0; k < d.objects.size(); ++k) {
            std::array<uint8_t, 74> r = d.objects[k].r;
            // An object without an id gets its 1-based position.
            if (r[8] == 0 && r[9] == 0)
                Put16(r.data() + 8, int32_t(k + 1));
            Put32(r.data() + 48, int32_t(d.objects[k].data.size()));
            if (d.linkInOrder) {
                // Previous and next links, 1-based with 0 for none: three objects get 0/2, 1/3 and
                // 2/0. They agree with the first and last object set in the drawing's record.
                Put16(r.data() + 60, int32_t(k));
                Put16(r.data() + 62, k + 1 < d.objects.size() ? int32_t(k + 2) : 0);
            }
            const uint32_t at = out.At();
            out.Put(r.data(), r.size());
            for (uint32_t offset : {8u, 56u, 60u, 62u, 70u})
                out.Mark(at + offset, 2);
            out.Mark(at + 48, 4);
        }
        // The shape library has a fixed table of 48 slots of 44 bytes where other drawings have
        // line ends and lines. Missing shapes are zero-filled and those past the 48th are dropped.
        if (index == 0) {
            for (size_t k = 0; k < 48; ++k) {
                const uint32_t at = out.At();
                if (k < shapes.size()) {
                    out.Put(shapes[k].data(), shapes[k].size());
                    out.Mark(at + 32, 2);
                    out.Mark(at + 34, 2);
                    out.Mark(at + 16, 1);
                } else {
                    out.bytes.resize(out.bytes.size() + 44, 0);
                }
            }
        } else {
            for (const LineEnd& e : d.ends) {
                uint8_t r[20] = {};
                Put16(r + 0, e.lineIndexPlusOne);
                Put16(r + 4, e.symbol);
                Put16(r + 6, e.partnerPlusOne);
                Put16(r + 8, e.point);
                r[10] = e.arrowhead;
                const uint32_t at = out.At();
                out.Put(r, sizeof r);
                for (uint32_t offset : {0u, 4u, 6u, 8u})
                    out.Mark(at + offset, 2);
            }
            for (const Line& l : d.lines) {
                uint8_t r[28] = {};
                Put16(r + 0, l.firstPoint);
                r[14] = l.flags;
                r[15] = l.pattern;
                Put32(r + 16, l.colour);
                r[23] = 1;
                const uint32_t at = out.At();
                out.Put(r, sizeof r);
                out.Mark(at, 2);
            }
        }
        for (const Point& p : d.points) {
            uint8_t r[12] = {};
            Put16(r + 0, p.v);
            Put16(r + 2, p.h);
            Put16(r + 8, p.next);
            const uint32_t at = out.At();
            out.Put(r, sizeof r);
            out.Mark(at + 8, 2);
        }
        if (!d.title.empty()) {
            out.bytes.push_back(uint8_t(d.title.size()));
            out.Put(reinterpret_cast<const uint8_t*>(d.title.data()), d.title.size());
        }
        // The variable data follows in the same order as the object records, each piece as long as
        // the length stored at 48 in its record.
        for (const Object& o : d.objects) {
            const uint32_t at = out.At();
            out.Put(o.data.data(), o.data.size());
            // A text record's section lengths.
            if (o.r[10] != 20 && o.data.size() >= 56)
                for (uint32_t k = 0; k < 10; ++k)
                    out.Mark(at + 2 * k, 2);
        }
    }

    if (!fonts.empty()) {
        const uint32_t at = flatfile::PutFontTable(out, fontTableType, fonts, fontDirectory);
        // Measured before the directory is appended, so that its bytes don't count as part of the
        // font table.
        const uint32_t tableSize = out.At() - at;
        std::memcpy(out.bytes.data() + prefsAt + 242, "FONT", 4);
        if (!fontDirectory) {
            Put32(out.bytes.data() + prefsAt + 246, int32_t(at));
            Put32(out.bytes.data() + prefsAt + 250, int32_t(tableSize));
            out.Mark(prefsAt + 246, 4);
            out.Mark(prefsAt + 250, 4);
        } else {
            // A directory of two entries, the font table's the second.
            const uint32_t directoryAt = out.At();
            std::vector<uint8_t> directory{'M', 'S', 'W', 'T'};
            AppendLittle16(directory, 2);
            directory.insert(directory.end(), {'I', 'C', 'O', 'N'});
            AppendLittle32(directory, 140);
            AppendLittle32(directory, 3072);
            directory.insert(directory.end(), {'F', 'O', 'N', 'T'});
            AppendLittle32(directory, at);
            AppendLittle32(directory, tableSize);
            out.Put(directory.data(), directory.size());
            // The preferences hold the directory's position here, and the table's own offset and
            // size stand only in the directory.
            Put32(out.bytes.data() + prefsAt + 260, int32_t(directoryAt));
            Put16(out.bytes.data() + prefsAt + 268, 0x574D);
            out.Mark(prefsAt + 260, 4);
            out.Mark(directoryAt + 4, 2, true);
            // The second entry starts after 6 bytes of tag and count and one 12-byte entry. Its
            // own tag takes 4 more, which puts the offset at 22 and the length at 26.
            out.Mark(directoryAt + 6 + 12 + 4, 4, true);
            out.Mark(directoryAt + 6 + 12 + 8, 4, true);
        }
    }
    return out.bytes;
}

bool File::Write(const std::string& path, std::vector<Field>* fields) const
{
    return flatfile::WriteFile(path, Bytes(fields));
}

}  // namespace flat140
