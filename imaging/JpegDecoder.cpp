/*
 * Decodes sequential, Huffman-coded JPEG data in memory into an image that already has the right
 * size and depth. Segments are walked in order, and their tables are gathered in one shared state
 * that later scans draw on, so a table has to come before the scan that names it. Each scan's bits
 * become coefficient blocks, which are transformed into one sample plane per component. After the
 * walk the planes are stretched to the picture's size, converted to colour and stored row by row.
 * Reading just the information stops the same walk at the frame header.
 */
#include "imaging/JpegDecoder.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageResult.h"
#include "imaging/JpegBlocks.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One code table. For a code of `length` bits, `maxCode` is the largest code of that length, or -1
// when there is none, and `valueOffset` added to the code gives its index in `values`. The arrays
// mean nothing until `defined` is set, which is checked before a scan starts.
struct Huffman {
    bool defined = false;
    int32_t maxCode[18];
    int32_t valueOffset[17];
    uint8_t values[256];
    // A quick table of codes of up to 8 bits: symbol and length, 0 length
    // for longer codes.
    uint8_t quickSymbol[256];
    uint8_t quickLength[256];
};

// One colour component. `h` and `v` are its blocks across and down in an MCU, and `plane` holds
// its samples at its own resolution. The plane is padded to whole MCUs, so that blocks over the
// right and bottom edges have room. `predictor` is the last DC value, to which the next block's
// difference is added.
struct Component {
    int id = 0, h = 1, v = 1, quant = 0;
    int dcTable = 0, acTable = 0;
    int blocksWide = 0, blocksHigh = 0;  // in the padded plane
    std::vector<uint8_t> plane;
    int stride = 0;
    int predictor = 0;
};

// `hMax` and `vMax` are the largest sampling factors of the components; an MCU covers 8 x hMax by
// 8 x vMax pixels.
struct Frame {
    int32_t width = 0, height = 0;
    int hMax = 1, vMax = 1;
    int mcusWide = 0, mcusHigh = 0;
    std::vector<Component> components;
};

// Reads marker segments up to the frame header. kOk with the frame's size
// and components (their planes not yet allocated).
int ReadFrameHeader(ByteReader& in, Frame* frame, bool* sawFrame, uint8_t marker)
{
    const uint16_t length = in.U16();
    if (length < 8)
        return ImageResult::kDamaged;
    const uint8_t precision = in.U8();
    frame->height = in.U16();
    frame->width = in.U16();
    const int count = in.U8();
    if (!in.Good())
        return ImageResult::kDamaged;
    // Of the frame types, baseline (0xC0) and extended sequential (0xC1) are decoded; progressive,
    // lossless and arithmetic-coded ones end here.
    if (marker != 0xC0 && marker != 0xC1)
        return ImageResult::kUnsupported;
    if (precision != 8 || (count != 1 && count != 3) || length != 8 + 3 * count)
        return ImageResult::kUnsupported;
    if (frame->height == 0)
        return ImageResult::kUnsupported; // the height defined by a later marker
    frame->components.resize(size_t(count));
    for (Component& c : frame->components) {
        c.id = in.U8();
        const uint8_t factors = in.U8();
        c.h = factors >> 4;
        c.v = factors & 15;
        c.quant = in.U8();
        // `quant` indexes an array of four tables, and the factors become divisors and block
        // counts later, so neither may go out of range.
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3)
            return ImageResult::kDamaged;
        frame->hMax = c.h > frame->hMax ? c.h : frame->hMax;
        frame->vMax = c.v > frame->vMax ? c.v : frame->vMax;
    }
    if (!in.Good())
        return ImageResult::kDamaged;
    *sawFrame = true;
    return ImageLimits::Check(frame->width, frame->height, count == 1 ? 8 : 24);
}

// Reads the entropy-coded bytes as a stream of bits, highest bit first. The low `held_` bits of
// `buffer_` are those not yet consumed. Once a marker is met, it is kept in `marker_` and `at_`
// stands just after it; no more bytes are taken until Restart() clears it.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}
    // Bits from the entropy-coded data; past a marker or the end, zeros.
    uint32_t Peek(int n)
    {
        Fill(n);
        // The oldest bits are the highest of those held: with 16 held and 3 wanted, the shift is
        // 13. Bits above them were consumed earlier and are masked off.
        return (buffer_ >> (held_ - n)) & ((1u << n) - 1);
    }
    void Drop(int n) { held_ -= n; }
    uint32_t Bits(int n)
    {
        if (n == 0)
            return 0;
        const uint32_t v = Peek(n);
        Drop(n);
        return v;
    }
    // A decoder may look a few bits past the end of good data, so some invented zero bytes are
    // tolerated; more than 64 since the last restart mean that the data has run out.
    bool Overrun() const { return zeros_ > 64; }
    // Skips to after the next RSTn marker; false when none comes next.
    bool Restart()
    {
        // Bits left before a restart marker are padding, and the next interval begins on a byte
        // boundary.
        held_ = 0;
        buffer_ = 0;
        // When Fill() has not reached the marker yet, it is searched for here. 0xFF 0x00 is a data
        // byte and 0xFF 0xFF is fill, so neither counts as a marker.
        if (marker_ == 0) {
            while (at_ + 1 < size_ && !(data_[at_] == 0xFF && data_[at_ + 1] != 0 && data_[at_ + 1] != 0xFF))
                ++at_;
            if (at_ + 1 >= size_)
                return false;
            marker_ = data_[at_ + 1];
            at_ += 2;
        }
        const bool restart = marker_ >= 0xD0 && marker_ <= 0xD7;
        marker_ = 0;
        zeros_ = 0;
        return restart;
    }
    // The 0xFF of the marker after the entropy-coded data.
    size_t MarkerPosition() const
    {
        // Fill() has already stepped over both marker bytes, so the 0xFF lies two back.
        if (marker_)
            return at_ - 2;
        size_t at = at_;
        while (at + 1 < size_ && !(data_[at] == 0xFF && data_[at + 1] != 0 && data_[at + 1] != 0xFF))
            ++at;
        return at;
    }

private:
    void Fill(int n)
    {
        while (held_ < n) {
            uint32_t byte = 0;
            if (marker_ == 0 && at_ < size_) {
                byte = data_[at_++];
                if (byte == 0xFF) {
                    const uint8_t next = at_ < size_ ? data_[at_] : 0;
                    if (next == 0) {
                        // In entropy-coded data a 0xFF byte is written as 0xFF 0x00; the zero is
                        // dropped and the 0xFF kept as data.
                        ++at_;
                    } else {
                        // A real marker ends the data: it is remembered, and a zero byte stands in
                        // its place.
                        marker_ = next;
                        ++at_;
                        byte = 0;
                        ++zeros_;
                    }
                }
            } else {
                ++zeros_;
            }
            buffer_ = (buffer_ << 8) | byte;
            held_ += 8;
        }
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_;
    uint32_t buffer_ = 0;
    int held_ = 0;
    uint8_t marker_ = 0;
    int zeros_ = 0;
};

// Assigns the codes from the count of each length: codes of one length are consecutive, and the
// next length starts at the following code with a 0 appended. With two codes of length 2 (00 and
// 01), length 3 starts at 100. Its `valueOffset` is 2 - 4 = -2, so code 4 finds value 2.
bool BuildHuffman(const uint8_t counts[16], const uint8_t* values, int total, Huffman* table)
{
    // A file may define the same table again between scans; quick entries left from the old one
    // would be taken for valid codes.
    std::memset(table, 0, sizeof *table);
    std::memcpy(table->values, values, size_t(total));
    int code = 0, k = 0;
    for (int length = 1; length <= 16; ++length) {
        table->valueOffset[length] = k - code;
        for (int i = 0; i < counts[length - 1]; ++i) {
            if (length <= 8) {
                // A short code fills each slot that begins with it, whatever bits follow. Code 100
                // of length 3 has a shift of 5 and takes slots 128 to 159.
                const int shift = 8 - length;
                for (int fill = 0; fill < (1 << shift); ++fill) {
                    const int slot = (code << shift) | fill;
                    table->quickSymbol[slot] = values[k];
                    table->quickLength[slot] = uint8_t(length);
                }
            }
            ++code;
            ++k;
        }
        table->maxCode[length] = counts[length - 1] ? code - 1 : -1;
        if (code > (1 << length))
            return false;
        code <<= 1;
    }
    table->maxCode[17] = 0x7FFFFFFF;
    table->defined = true;
    return true;
}

// One symbol; -1 for a code the table does not have.
int DecodeSymbol(BitReader& bits, const Huffman& table)
{
    // Eight bits are looked at without being consumed, since the code may be shorter; just its own
    // length is dropped.
    const uint32_t peek = bits.Peek(8);
    if (table.quickLength[peek]) {
        bits.Drop(table.quickLength[peek]);
        return table.quickSymbol[peek];
    }
    int32_t code = int32_t(bits.Bits(8));
    // The quick table has ruled out lengths up to 8, so the search starts at 9 and adds a bit at a
    // time. The first length whose largest code is not exceeded is the right one.
    for (int length = 9; length <= 16; ++length) {
        code = (code << 1) | int32_t(bits.Bits(1));
        if (table.maxCode[length] >= 0 && code <= table.maxCode[length]) {
            const int index = table.valueOffset[length] + code;
            return index >= 0 && index < 256 ? table.values[index] : -1;
        }
    }
    return -1;
}

// Turns the `size` bits of a coefficient into a signed value: a leading 0 bit means negative. With
// size 3, 5 (101) stays 5, while 2 (010) becomes 2 - 8 + 1 = -5.
int Extend(uint32_t value, int size)
{
    return size == 0 ? 0 : (value < (1u << (size - 1)) ? int(value) - (1 << size) + 1 : int(value));
}

struct Decoder {
    Frame frame;
    uint16_t quant[4][64] = {};
    bool quantDefined[4] = {};
    Huffman dc[4], ac[4];
    int restartInterval = 0;
    bool adobeRgb = false;
    bool sawFrame = false;
};

// Decodes one block, dequantises it and writes its 64 samples into the component's plane. False
// for a bad code, a coefficient out of range or exhausted data.
bool DecodeBlock(BitReader& bits, Decoder& d, Component& c, int blockX, int blockY)
{
    const Huffman& dcTable = d.dc[c.dcTable];
    const Huffman& acTable = d.ac[c.acTable];
    const uint16_t* q = d.quant[c.quant];
    float coefficients[64] = {};
    const int dcSize = DecodeSymbol(bits, dcTable);
    if (dcSize < 0 || dcSize > 11)
        return false;
    // DC values are coded as differences from the component's previous block, so blocks have to be
    // decoded in stream order.
    c.predictor += Extend(bits.Bits(dcSize), dcSize);
    coefficients[0] = float(c.predictor) * q[0];
    for (int k = 1; k < 64;) {
        const int rs = DecodeSymbol(bits, acTable);
        if (rs < 0)
            return false;
        // The high four bits count the zero coefficients to skip and the low four give the size of
        // the value after them. At k = 1, 0x23 skips two, reads 3 bits and stores the value for k
        // = 3, which is natural position 16.
        const int run = rs >> 4, size = rs & 15;
        if (size == 0) {
            // Size 0 has two meanings: 0xF0 is a run of sixteen zeros, and the others end the
            // block with the rest left at zero.
            if (run != 15)
                break;
            k += 16;
            continue;
        }
        k += run;
        if (k > 63 || size > 10)
            return false;
        // The quantiser table is kept in zigzag order, as the file has it, so it is indexed by `k`
        // and not by the natural position.
        coefficients[JpegBlocks::kZigzag[k]] = float(Extend(bits.Bits(size), size)) * q[k];
        ++k;
    }
    if (bits.Overrun())
        return false;
    JpegBlocks::Inverse(coefficients, c.plane.data() + size_t(blockY) * 8 * size_t(c.stride) + size_t(blockX) * 8,
                        c.stride);
    return true;
}

// One scan of one or all components; `at` moves past its entropy data.
int DecodeScan(const uint8_t* data, size_t size, size_t& at, Decoder& d, std::vector<Component*>& scan)
{
    BitReader bits(data, size, at);
    for (Component* c : scan)
        c->predictor = 0;
    Frame& f = d.frame;
    const bool single = scan.size() == 1;
    // A scan of one component covers its own blocks, not whole MCUs.
    const int unitsWide = single ? (f.width * scan[0]->h / f.hMax + 7) / 8 : f.mcusWide;
    const int unitsHigh = single ? (f.height * scan[0]->v / f.vMax + 7) / 8 : f.mcusHigh;
    int untilRestart = d.restartInterval;
    for (int my = 0; my < unitsHigh; ++my)
        for (int mx = 0; mx < unitsWide; ++mx) {
            // Checked before a unit and not after it, because no restart marker follows the last
            // interval of a scan.
            if (d.restartInterval && untilRestart == 0) {
                if (!bits.Restart())
                    return ImageResult::kDamaged;
                // Each restart interval is coded on its own, so DC differences begin again from 0.
                for (Component* c : scan)
                    c->predictor = 0;
                untilRestart = d.restartInterval;
            }
            if (single) {
                if (!DecodeBlock(bits, d, *scan[0], mx, my))
                    return ImageResult::kDamaged;
            } else {
                // An MCU holds the blocks of each component in turn, row by row. With factors 2 x
                // 2, 1 x 1 and 1 x 1 that is four blocks, then one, then one.
                for (Component* c : scan)
                    for (int by = 0; by < c->v; ++by)
                        for (int bx = 0; bx < c->h; ++bx)
                            if (!DecodeBlock(bits, d, *c, mx * c->h + bx, my * c->v + by))
                                return ImageResult::kDamaged;
            }
            --untilRestart;
        }
    // Leaves the caller at the next marker, where the walk over segments resumes.
    at = bits.MarkerPosition();
    return ImageResult::kOk;
}

// Walks the segments from the start of the data, filling `d`. With a null `image` it returns once
// the frame header is read; otherwise it goes on through the scans and leaves the samples in the
// planes. `image` itself is not written here.
int ReadSegments(const uint8_t* data, size_t size, Decoder& d, ImageBuffer* image)
{
    ByteReader in(data, size, true);
    if (in.U8() != 0xFF || in.U8() != 0xD8)
        return ImageResult::kNotThisFormat;
    bool planesReady = false;
    int scans = 0;
    for (;;) {
        // Fill bytes before a marker are allowed.
        uint8_t marker = 0;
        do {
            // Stray bytes after a complete scan end the walk with success, since there is a
            // picture to show; before one they are damage.
            if (in.U8() != 0xFF)
                return in.Good() && scans > 0 ? ImageResult::kOk : ImageResult::kDamaged;
            do
                marker = in.U8();
            while (marker == 0xFF && in.Good());
        } while (false);
        if (!in.Good())
            return scans > 0 || (!image && d.sawFrame) ? ImageResult::kOk : ImageResult::kDamaged;
        if (marker == 0xD9)
            return scans > 0 ? ImageResult::kOk : ImageResult::kDamaged;
        // Restart markers stand alone, with no length after them.
        if (marker >= 0xD0 && marker <= 0xD7)
            continue;
        const size_t segment = in.Position();
        const uint16_t length = in.U16();
        if (!in.Good() || length < 2 || !in.Holds(segment, length))
            return ImageResult::kDamaged;
        // The length counts its own two bytes, so the segment ends at its start plus the length.
        const size_t end = segment + length;
        // 0xC4, 0xC8 and 0xCC lie within the range of frame markers but are not frames; 0xC4
        // defines Huffman tables and is handled below.
        if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // A second frame would resize the components under planes already allocated for the
            // first.
            if (d.sawFrame)
                return ImageResult::kDamaged;
            // Back to the length field, which ReadFrameHeader() reads itself.
            in.Seek(segment);
            const int read = ReadFrameHeader(in, &d.frame, &d.sawFrame, marker);
            if (read != ImageResult::kOk)
                return read;
            if (!image)
                return ImageResult::kOk;
        } else if (marker == 0xDB) {
            // One segment may hold several tables, one after the other, so it is read until its
            // end; the Huffman segment below works alike.
            while (in.Position() < end) {
                const uint8_t pq = in.U8();
                const int precision = pq >> 4, table = pq & 15;
                if (precision > 1 || table > 3)
                    return ImageResult::kDamaged;
                for (int k = 0; k < 64; ++k)
                    d.quant[table][k] = precision ? in.U16() : in.U8();
                d.quantDefined[table] = true;
                if (!in.Good() || in.Position() > end)
                    return ImageResult::kDamaged;
            }
        } else if (marker == 0xC4) {
            while (in.Position() < end) {
                const uint8_t tc = in.U8();
                uint8_t counts[16];
                int total = 0;
                for (uint8_t& n : counts) {
                    n = in.U8();
                    total += n;
                }
                const uint8_t* values = in.Take(uint64_t(total));
                if (!values || (tc >> 4) > 1 || (tc & 15) > 3 || total > 256 || in.Position() > end)
                    return ImageResult::kDamaged;
                Huffman& table = (tc >> 4) ? d.ac[tc & 15] : d.dc[tc & 15];
                if (!BuildHuffman(counts, values, total, &table))
                    return ImageResult::kDamaged;
            }
        } else if (marker == 0xDD) {
            d.restartInterval = in.U16();
        } else if (marker == 0xEE) {
            const uint8_t* mark = in.Take(12);
            // The 12 bytes after the length are the name, version, flags and a last byte for the
            // colour transform, where 0 means that none was applied. Three components are then
            // taken as red, green and blue.
            if (mark && length >= 14 && std::memcmp(mark, "Adobe", 5) == 0)
                d.adobeRgb = mark[11] == 0;
        } else if (marker == 0xDA) {
            if (!d.sawFrame)
                return ImageResult::kDamaged;
            if (!image)
                return ImageResult::kOk;
            Frame& f = d.frame;
            if (!planesReady) {
                // Rounded up to whole MCUs: a width of 100 with `hMax` 2 gives (100 + 15) / 16 =
                // 7, so a component with `h` 2 has 14 blocks and a stride of 112.
                f.mcusWide = (f.width + 8 * f.hMax - 1) / (8 * f.hMax);
                f.mcusHigh = (f.height + 8 * f.vMax - 1) / (8 * f.vMax);
                try {
                    for (Component& c : f.components) {
                        c.blocksWide = f.mcusWide * c.h;
                        c.blocksHigh = f.mcusHigh * c.v;
                        c.stride = c.blocksWide * 8;
                        // Samples that no scan fills stay at 128, mid-grey for brightness and
                        // neutral for the colour differences.
                        c.plane.assign(size_t(c.stride) * size_t(c.blocksHigh) * 8, 128);
                    }
                } catch (...) {
                    return ImageResult::kNoMemory;
                }
                planesReady = true;
            }
            const int count = in.U8();
            if (count < 1 || count > int(f.components.size()))
                return ImageResult::kDamaged;
            std::vector<Component*> scan;
            for (int i = 0; i < count; ++i) {
                const int id = in.U8();
                const uint8_t tables = in.U8();
                Component* found = nullptr;
                for (Component& c : f.components)
                    if (c.id == id)
                        found = &c;
                if (!found || (tables >> 4) > 3 || (tables & 15) > 3)
                    return ImageResult::kDamaged;
                found->dcTable = tables >> 4;
                found->acTable = tables & 15;
                // Tables are looked up when the scan starts, since they may be defined or replaced
                // up to that point.
                if (!d.dc[found->dcTable].defined || !d.ac[found->acTable].defined || !d.quantDefined[found->quant])
                    return ImageResult::kDamaged;
                scan.push_back(found);
            }
            const uint8_t ss = in.U8(), se = in.U8(), ahal = in.U8();
            // A sequential scan carries all 64 coefficients at full precision; other values belong
            // to progressive coding.
            if (!in.Good() || ss != 0 || se != 63 || ahal != 0)
                return ImageResult::kUnsupported;
            size_t at = end;
            const int decoded = DecodeScan(data, size, at, d, scan);
            if (decoded != ImageResult::kOk)
                return decoded;
            ++scans;
            in.Seek(at);
            continue;
        }
        in.Seek(end);
    }
}

uint8_t Clamp(float v)
{
    return uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5f));
}

} // namespace

namespace JpegDecoder {

int ReadInfo(const uint8_t* data, size_t size, ImageInfo* info)
{
    Decoder d;
    const int read = ReadSegments(data, size, d, nullptr);
    if (read != ImageResult::kOk)
        return read;
    if (!d.sawFrame)
        return ImageResult::kDamaged;
    info->width = d.frame.width;
    info->height = d.frame.height;
    info->bits = d.frame.components.size() == 1 ? 8 : 24;
    return ImageResult::kOk;
}

int Decode(const uint8_t* data, size_t size, ImageBuffer& image)
{
    ImageInfo info;
    const int measured = ReadInfo(data, size, &info);
    if (measured != ImageResult::kOk)
        return measured;
    // The rows below are written to the size and depth of the file, so the image has to match them
    // exactly.
    if (image.Empty() || image.Width() != info.width || image.Height() != info.height || image.Bits() != info.bits)
        return ImageResult::kBadImage;
    auto d = std::make_unique<Decoder>();
    const int read = ReadSegments(data, size, *d, &image);
    if (read != ImageResult::kOk)
        return read;
    const Frame& f = d->frame;
    if (f.components.size() == 1) {
        // The samples are used as palette indices, so index and grey level must be the same
        // number.
        image.SetGreyPalette();
        const Component& c = f.components[0];
        for (int32_t y = 0; y < f.height; ++y)
            image.PutIndexRow(y, c.plane.data() + size_t(y) * size_t(c.stride));
        return ImageResult::kOk;
    }
    std::vector<uint8_t> row(size_t(f.width) * 3);
    const Component& c0 = f.components[0];
    const Component& c1 = f.components[1];
    const Component& c2 = f.components[2];
    for (int32_t y = 0; y < f.height; ++y) {
        // Each component is stretched by repeating samples: with `v` 1 and `vMax` 2, picture rows
        // 0 and 1 both read plane row 0. Columns work the same way.
        const uint8_t* p0 = c0.plane.data() + size_t(y * c0.v / f.vMax) * size_t(c0.stride);
        const uint8_t* p1 = c1.plane.data() + size_t(y * c1.v / f.vMax) * size_t(c1.stride);
        const uint8_t* p2 = c2.plane.data() + size_t(y * c2.v / f.vMax) * size_t(c2.stride);
        for (int32_t x = 0; x < f.width; ++x) {
            const float a = p0[x * c0.h / f.hMax], b = p1[x * c1.h / f.hMax], e = p2[x * c2.h / f.hMax];
            uint8_t* out = &row[size_t(x) * 3];
            if (d->adobeRgb) {
                // The components come as red, green, blue, while the image stores blue first.
                out[0] = uint8_t(e);
                out[1] = uint8_t(b);
                out[2] = uint8_t(a);
                continue;
            }
            // The colour differences are stored around 128. With brightness 100 and a third
            // component of 228, red is 100 + 1.402 x 100 = 240; larger sums are clamped.
            const float cb = b - 128.0f, cr = e - 128.0f;
            out[2] = Clamp(a + 1.402f * cr);
            out[1] = Clamp(a - 0.344136f * cb - 0.714136f * cr);
            out[0] = Clamp(a + 1.772f * cb);
        }
        image.PutBgrRow(y, row.data());
    }
    return ImageResult::kOk;
}

} // namespace JpegDecoder
