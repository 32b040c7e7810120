/*
 * Turns a TIFF held in memory into rows of an ImageBuffer, and rows of an ImageRowSource into a
 * TIFF on disk. ReadInfo and Decode both start with Measure, which walks the first directory into
 * a Layout and refuses what the rest cannot handle, so Decode can follow strip offsets without
 * checking them again. Decode then expands one strip at a time, undoes any differencing and hands
 * over rows from the top. Write streams the pixel rows first, noting where each strip lands, then
 * appends the arrays and the directory and patches the header to point at it.
 */
#include "imaging/TiffCodec.h"

#include "imaging/ByteReader.h"
#include "imaging/FileBytes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"
#include "imaging/TiffLzw.h"

#include <cstring>
#include <vector>

namespace {

// Bounds what a count taken from the file can make EntryValues allocate: 1,048,576 values, or 4 MB
// as uint32_t.
constexpr uint32_t kLargestEntryCount = 1 << 20;
constexpr uint16_t kMostEntries = 1024;

// The initial values stand when a tag is absent. Photometric has no usable default, so -1 ends in
// the refusal of Measure's switch. After Measure succeeds, rowsPerStrip lies between 1 and the
// height, and offsets and counts hold one item for each strip.
struct Layout {
    bool bigEndian = false;
    int32_t width = 0, height = 0;
    int bits = 1, samples = 1;
    int compression = 1, photometric = -1, predictor = 1, planar = 1;
    uint32_t rowsPerStrip = 0;
    std::vector<uint32_t> offsets, counts;
    std::vector<uint32_t> colorMap;
    // Bits per pixel of the ImageBuffer rather than of the file: 24 even when the file stores four
    // 8-bit samples.
    int imageBits = 0;
    uint64_t rowBytes = 0;
};

// The values of one directory entry of type BYTE, SHORT or LONG.
bool EntryValues(const uint8_t* data, size_t size, bool big, size_t entry, std::vector<uint32_t>* values)
{
    ByteReader in(data, size, big);
    in.Seek(entry + 2);
    const uint16_t type = in.U16();
    const uint32_t count = in.U32();
    const int unit = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
    if (!in.Good() || unit == 0 || count == 0 || count > kLargestEntryCount)
        return false;
    // Up to four bytes of values sit in the entry itself, where the reader already stands; a
    // longer list lies elsewhere and the field holds its offset. Two SHORTs are read in place,
    // three (6 bytes) through the offset.
    const uint64_t bytes = uint64_t(count) * uint64_t(unit);
    if (bytes > 4) {
        const uint32_t offset = in.U32();
        if (!in.Holds(offset, bytes))
            return false;
        in.Seek(offset);
    }
    values->resize(count);
    for (uint32_t i = 0; i < count; ++i)
        (*values)[i] = unit == 1 ? in.U8() : unit == 2 ? in.U16() : in.U32();
    return in.Good();
}

int Measure(const uint8_t* data, size_t size, Layout* layout)
{
    if (size < 8)
        return ImageResult::kNotThisFormat;
    Layout l;
    if (data[0] == 'I' && data[1] == 'I')
        l.bigEndian = false;
    else if (data[0] == 'M' && data[1] == 'M')
        l.bigEndian = true;
    else
        return ImageResult::kNotThisFormat;
    ByteReader in(data, size, l.bigEndian);
    in.Seek(2);
    if (in.U16() != 42)
        return ImageResult::kNotThisFormat;
    const uint32_t directory = in.U32();
    in.Seek(directory);
    const uint16_t entries = in.U16();
    // Room for all the entries is checked once here, so the loop can seek to each of them. The
    // link to a next directory is not read, which leaves later images ignored.
    if (!in.Good() || entries == 0 || entries > kMostEntries || !in.Holds(uint64_t(directory) + 2, entries * 12ull))
        return ImageResult::kDamaged;
    std::vector<uint32_t> bitsPerSample;
    for (uint16_t i = 0; i < entries; ++i) {
        const size_t entry = size_t(directory) + 2 + size_t(i) * 12;
        in.Seek(entry);
        const uint16_t tag = in.U16();
        std::vector<uint32_t> values;
        // Other tags are passed over before EntryValues sees them, because it fails on types it
        // does not read, such as the rational resolution, and that would condemn a good file.
        const bool wanted = tag == 256 || tag == 257 || tag == 258 || tag == 259 || tag == 262 || tag == 273 ||
                            tag == 277 || tag == 278 || tag == 279 || tag == 284 || tag == 317 || tag == 320;
        if (!wanted)
            continue;
        if (!EntryValues(data, size, l.bigEndian, entry, &values))
            return ImageResult::kDamaged;
        // There is a first value, since EntryValues refuses a count of zero.
        const uint32_t first = values[0];
        // A repeated tag replaces what the earlier one set. Sizes beyond int32_t become -1 instead
        // of wrapping in the conversion.
        switch (tag) {
        case 256: l.width = first > 0x7FFFFFFF ? -1 : int32_t(first); break;
        case 257: l.height = first > 0x7FFFFFFF ? -1 : int32_t(first); break;
        case 258: bitsPerSample = values; break;
        case 259: l.compression = int(first); break;
        case 262: l.photometric = int(first); break;
        case 273: l.offsets = values; break;
        case 277: l.samples = int(first); break;
        case 278: l.rowsPerStrip = first; break;
        case 279: l.counts = values; break;
        case 284: l.planar = int(first); break;
        case 317: l.predictor = int(first); break;
        case 320: l.colorMap = values; break;
        }
    }
    if (!bitsPerSample.empty())
        l.bits = int(bitsPerSample[0]);
    for (uint32_t b : bitsPerSample)
        if (int(b) != l.bits)
            return ImageResult::kUnsupported;
    if (l.compression != 1 && l.compression != 5 && l.compression != 32773)
        return ImageResult::kUnsupported;
    // Differencing is undone by adding whole bytes in Decode, hence the demand for 8-bit samples.
    if (l.planar != 1 || (l.predictor != 1 && l.predictor != 2) || (l.predictor == 2 && l.bits != 8))
        return ImageResult::kUnsupported;
    switch (l.photometric) {
    case 0: case 1:
        if (l.samples != 1 || (l.bits != 1 && l.bits != 4 && l.bits != 8))
            return ImageResult::kUnsupported;
        l.imageBits = l.bits;
        break;
    case 2:
        if ((l.samples != 3 && l.samples != 4) || l.bits != 8)
            return ImageResult::kUnsupported;
        l.imageBits = 24;
        break;
    case 3:
        if (l.samples != 1 || (l.bits != 4 && l.bits != 8))
            return ImageResult::kUnsupported;
        // One run of 2^bits values for each of red, green and blue: 48 values at 4 bits, 768 at 8.
        // Decode indexes the map without further checks.
        if (l.colorMap.size() != 3u * (1u << l.bits))
            return ImageResult::kDamaged;
        l.imageBits = l.bits;
        break;
    default:
        return ImageResult::kUnsupported;
    }
    // The strip arithmetic below needs a height above zero: with zero, rowsPerStrip would become
    // zero and then be the divisor.
    const int checked = ImageLimits::Check(l.width, l.height, l.imageBits);
    if (checked != ImageResult::kOk)
        return checked;
    if (l.rowsPerStrip == 0 || l.rowsPerStrip > uint32_t(l.height))
        l.rowsPerStrip = uint32_t(l.height);
    // Rounded up, for a shorter last strip: 100 rows at 30 a strip give 129 / 30 = 4 strips, the
    // last of 10 rows.
    const uint32_t strips = (uint32_t(l.height) + l.rowsPerStrip - 1) / l.rowsPerStrip;
    if (l.offsets.size() != strips || l.counts.size() != strips)
        return ImageResult::kDamaged;
    // Decode reads straight from data + offset for count bytes and relies on this test for its
    // bounds.
    for (uint32_t s = 0; s < strips; ++s)
        if (!in.Holds(l.offsets[s], l.counts[s]))
            return ImageResult::kDamaged;
    // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. The 64-bit
    // product keeps the sum from overflowing.
    l.rowBytes = (uint64_t(l.width) * uint64_t(l.bits) * uint64_t(l.samples) + 7) / 8;
    *layout = std::move(l);
    return ImageResult::kOk;
}

// PackBits into `out`, which it must fill exactly.
bool UnpackBits(const uint8_t* in, size_t size, uint8_t* out, size_t wanted)
{
    size_t i = 0, o = 0;
    while (o < wanted && i < size) {
        // A control byte of 0 to 127 copies that many bytes plus one, -1 to -127 repeats the next
        // byte 1 - n times, and -128 does nothing. 0xFE is -2, so the byte after it is written
        // three times.
        const int8_t n = int8_t(in[i++]);
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            // Neither i passes size nor o passes wanted, so these subtractions cannot wrap below
            // zero.
            if (count > size - i || count > wanted - o)
                return false;
            std::memcpy(out + o, in + i, count);
            i += count;
            o += count;
        } else if (n != -128) {
            const size_t count = size_t(1 - n);
            if (i >= size || count > wanted - o)
                return false;
            std::memset(out + o, in[i++], count);
            o += count;
        }
    }
    return o == wanted;
}

// Low byte first whatever the host's order, to agree with the 'II' mark that Write puts in the
// header.
void PutU16(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

} // namespace

namespace TiffCodec {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    info->width = l.width;
    info->height = l.height;
    info->bits = l.imageBits;
    return ImageResult::kOk;
}

int Decode(const uint8_t* data, size_t size, ImageBuffer& image)
{
    Layout l;
    const int measured = Measure(data, size, &l);
    if (measured != ImageResult::kOk)
        return measured;
    // The caller creates the image beforehand, with the size and depth ReadInfo reports; nothing
    // is resized here.
    if (image.Empty() || image.Width() != l.width || image.Height() != l.height || image.Bits() != l.imageBits)
        return ImageResult::kBadImage;
    if (l.photometric == 3) {
        RGBQUAD palette[256] = {};
        const size_t n = size_t(1) << l.bits;
        // The map holds all reds, then all greens, then all blues, 16 bits each, while RGBQUAD
        // starts with blue. The high byte of each value is kept.
        for (size_t i = 0; i < n; ++i)
            palette[i] = RGBQUAD{uint8_t(l.colorMap[2 * n + i] >> 8), uint8_t(l.colorMap[n + i] >> 8),
                                 uint8_t(l.colorMap[i] >> 8), 0};
        image.SetPalette(palette, int(n));
    } else if (l.photometric == 0 || l.photometric == 1) {
        RGBQUAD palette[256] = {};
        const int n = 1 << l.bits;
        for (int i = 0; i < n; ++i) {
            // Spreads the levels over 0 to 255: at 4 bits, index 5 gives 5 * 255 / 15 = 85.
            // Photometric 0 means zero is white, so there it becomes 170.
            const int level = i * 255 / (n - 1);
            const uint8_t grey = uint8_t(l.photometric == 0 ? 255 - level : level);
            palette[i] = RGBQUAD{grey, grey, grey, 0};
        }
        image.SetPalette(palette, n);
    }
    std::vector<uint8_t> strip;
    // Wide enough for BGR; index rows use just the first third.
    std::vector<uint8_t> row(size_t(l.width) * 3);
    int32_t y = 0;
    for (size_t s = 0; s < l.offsets.size(); ++s) {
        const uint32_t rows = std::min<uint32_t>(l.rowsPerStrip, uint32_t(l.height - y));
        const size_t wanted = size_t(l.rowBytes * rows);
        const uint8_t* stored = data + l.offsets[s];
        const size_t count = l.counts[s];
        try {
            strip.assign(wanted, 0);
        } catch (...) {
            return ImageResult::kNoMemory;
        }
        bool filled = false;
        // A stored strip may be longer than needed, and the excess is ignored; a shorter one
        // counts as damaged.
        if (l.compression == 1)
            filled = count >= wanted && (std::memcpy(strip.data(), stored, wanted), true);
        else if (l.compression == 32773)
            filled = UnpackBits(stored, count, strip.data(), wanted);
        else
            filled = TiffLzw::Decode(stored, count, strip.data(), wanted);
        if (!filled)
            return ImageResult::kDamaged;
        for (uint32_t r = 0; r < rows; ++r, ++y) {
            uint8_t* src = strip.data() + size_t(r) * size_t(l.rowBytes);
            // Each byte is the difference from the same sample one pixel to the left, modulo 256.
            // Going left to right in place matters, as the left neighbour must already be
            // restored: with one sample, 10, 5, 250 becomes 10, 15, 9.
            if (l.predictor == 2)
                for (size_t i = size_t(l.samples); i < size_t(l.rowBytes); ++i)
                    src[i] = uint8_t(src[i] + src[i - size_t(l.samples)]);
            if (l.imageBits == 24) {
                for (int32_t x = 0; x < l.width; ++x) {
                    // Stepping by samples skips the fourth one, if present; the other three turn
                    // from RGB to BGR.
                    const uint8_t* p = src + size_t(x) * size_t(l.samples);
                    row[size_t(x) * 3] = p[2];
                    row[size_t(x) * 3 + 1] = p[1];
                    row[size_t(x) * 3 + 2] = p[0];
                }
                image.PutBgrRow(y, row.data());
                continue;
            }
            for (int32_t x = 0; x < l.width; ++x) {
                // Pixels are packed from the high bit down. At 4 bits, x = 3 gives bit 12: byte 1,
                // shifted by 8 - 4 - 4 = 0, so its low half.
                const int bit = x * l.bits;
                row[size_t(x)] = l.bits == 8 ? src[x]
                                             : uint8_t((src[bit >> 3] >> (8 - l.bits - (bit & 7))) & ((1 << l.bits) - 1));
            }
            image.PutIndexRow(y, row.data());
        }
    }
    return ImageResult::kOk;
}

int Write(const char* path, ImageRowSource& source, int compression)
{
    const int32_t width = source.Width(), height = source.Height();
    const int bits = source.Bits();
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 24))
        return ImageResult::kBadImage;
    if (compression != 0)
        return ImageResult::kUnsupported; // CCITT codes bilevel images only
    const bool palette = bits == 8;
    const uint32_t rowBytes = uint32_t(width) * uint32_t(bits / 8);
    if (uint64_t(rowBytes) * uint64_t(height) > ImageLimits::kLargestImageBytes)
        return ImageResult::kTooLarge;
    // Strips of about 64 KB: a 3000-byte row gives 21 rows each. The lower bound of 1 serves rows
    // over 65536 bytes, where the quotient is 0 and would become a divisor below.
    const uint32_t rowsPerStrip = std::max<uint32_t>(1, std::min<uint32_t>(uint32_t(height), 65536 / rowBytes));
    const uint32_t strips = (uint32_t(height) + rowsPerStrip - 1) / rowsPerStrip;

    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    // The last four bytes are the directory's offset, left zero until its place is known.
    uint8_t head[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
    bool good = file.Write(head, sizeof head);
    std::vector<uint32_t> offsets, counts;
    std::vector<uint8_t> rgb(rowBytes);
    for (int32_t y = 0; y < height && good; ++y) {
        if (uint32_t(y) % rowsPerStrip == 0) {
            offsets.push_back(uint32_t(file.Position()));
            counts.push_back(0);
        }
        const uint8_t* row = source.Row(y);
        if (!row)
            return ImageResult::kSourceFailed;
        if (palette) {
            good = file.Write(row, rowBytes);
        } else {
            for (int32_t x = 0; x < width; ++x) {
                rgb[size_t(x) * 3] = row[size_t(x) * 3 + 2];
                rgb[size_t(x) * 3 + 1] = row[size_t(x) * 3 + 1];
                rgb[size_t(x) * 3 + 2] = row[size_t(x) * 3];
            }
            good = file.Write(rgb.data(), rowBytes);
        }
        counts.back() += rowBytes;
    }
    if (!good)
        return ImageResult::kWriteFailed;
    // TIFF wants the directory on an even offset. The arrays placed from here on all have even
    // lengths, so this one byte keeps them and the directory aligned.
    if (file.Position() & 1)
        good = file.Byte(0);
    // The arrays the directory points at, then the directory itself.
    const uint64_t extras = file.Position();
    std::vector<uint8_t> arrays;
    // Reserves zeroed bytes and returns their offset in the file; subtracting extras turns it back
    // into an index. Offsets are kept instead of pointers because a later resize can move the
    // storage.
    auto place = [&](size_t bytes) {
        const uint32_t at = uint32_t(extras + arrays.size());
        arrays.resize(arrays.size() + bytes, 0);
        return at;
    };
    const uint32_t bitsAt = place(6);
    PutU16(&arrays[bitsAt - extras], 8);
    PutU16(&arrays[bitsAt - extras + 2], 8);
    PutU16(&arrays[bitsAt - extras + 4], 8);
    // A single strip's offset and count fit in their directory entries, so arrays are needed only
    // from two strips up.
    const uint32_t offsetsAt = strips > 1 ? place(strips * 4) : 0;
    const uint32_t countsAt = strips > 1 ? place(strips * 4) : 0;
    for (uint32_t s = 0; s < strips && strips > 1; ++s) {
        PutU32(&arrays[offsetsAt - extras + s * 4], offsets[s]);
        PutU32(&arrays[countsAt - extras + s * 4], counts[s]);
    }
    // The rational 96/1, shared by the horizontal and vertical resolution entries; unit 2 in entry
    // 296 makes it dots per inch.
    const uint32_t resolutionAt = place(8);
    PutU32(&arrays[resolutionAt - extras], 96);
    PutU32(&arrays[resolutionAt - extras + 4], 1);
    const uint32_t mapAt = palette ? place(768 * 2) : 0;
    for (int i = 0; i < 256 && palette; ++i) {
        const RGBQUAD& c = source.Palette()[i];
        // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and Decode's
        // shift by 8 recovers the original. The runs start 512 bytes apart, 256 values of two
        // bytes.
        PutU16(&arrays[mapAt - extras + size_t(i) * 2], uint16_t(c.rgbRed * 257));
        PutU16(&arrays[mapAt - extras + 512 + size_t(i) * 2], uint16_t(c.rgbGreen * 257));
        PutU16(&arrays[mapAt - extras + 1024 + size_t(i) * 2], uint16_t(c.rgbBlue * 257));
    }
    const uint32_t directoryAt = uint32_t(extras + arrays.size());
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // TIFF requires ascending tags, so a new entry has to go in its numeric place; 320 can be
    // appended because it is the highest.
    std::vector<Entry> entries = {
        {256, 4, 1, uint32_t(width)},
        {257, 4, 1, uint32_t(height)},
        {258, 3, palette ? 1u : 3u, palette ? 8u : bitsAt},
        {259, 3, 1, 1},
        {262, 3, 1, palette ? 3u : 2u},
        {273, 4, strips, strips > 1 ? offsetsAt : offsets[0]},
        {277, 3, 1, palette ? 1u : 3u},
        {278, 4, 1, rowsPerStrip},
        {279, 4, strips, strips > 1 ? countsAt : counts[0]},
        {282, 5, 1, resolutionAt},
        {283, 5, 1, resolutionAt},
        {284, 3, 1, 1},
        {296, 3, 1, 2},
    };
    if (palette)
        entries.push_back({320, 3, 768, mapAt});
    // Two bytes for the number of entries, twelve for each, and four left zero to say that no
    // directory follows.
    std::vector<uint8_t> directory(2 + entries.size() * 12 + 4, 0);
    PutU16(directory.data(), uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* at = directory.data() + 2 + i * 12;
        PutU16(at, entries[i].tag);
        PutU16(at + 2, entries[i].type);
        PutU32(at + 4, entries[i].count);
        // A lone SHORT takes the first half of the value field. The three bit depths of an RGB
        // file are SHORTs too, but their value is an offset and needs all four bytes.
        if (entries[i].type == 3 && entries[i].count == 1)
            PutU16(at + 8, uint16_t(entries[i].value));
        else
            PutU32(at + 8, entries[i].value);
    }
    // The arrays must go first: directoryAt was worked out as the position just after them.
    good = good && file.Write(arrays.data(), arrays.size()) && file.Write(directory.data(), directory.size());
    uint8_t directoryOffset[4];
    PutU32(directoryOffset, directoryAt);
    good = good && file.WriteAt(4, directoryOffset, 4);
    if (!good)
        return ImageResult::kWriteFailed;
    return file.Commit();
}

} // namespace TiffCodec
