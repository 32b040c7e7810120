/*
 * Turns the rows of an image source into a complete JPEG file. Write fixes the quantisation and
 * Huffman tables and the header segments first, then gathers the picture in bands of eight rows
 * and codes it block by block. The coding functions share one BitWriter and one predictor per
 * component, so blocks must be coded in file order: left to right, top to bottom, the three
 * components of a block in turn. The writer's last bits have to be flushed before the end marker
 * goes to the same file, and Commit comes last.
 */
#include "imaging/JpegEncoder.h"

#include "imaging/FileBytes.h"
#include "imaging/ImageResult.h"
#include "imaging/ImageRowSource.h"
#include "imaging/JpegBlocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The example tables of the JPEG standard, in natural order.
const uint8_t kLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
// Shared by both colour components; Write keeps the scaled copy at index 1 and the luminance one
// at index 0.
const uint8_t kChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// The code sits in the low `length` bits. Length 0 marks a symbol without a code, and putting it
// writes nothing.
struct Code {
    uint16_t bits = 0;
    uint8_t length = 0;
};

// `counts[i]` is the number of codes of i + 1 bits and `values` lists the symbols in code order;
// these two go into the file. `codes`, indexed by symbol, is the same table in the form the block
// coder looks up.
struct HuffmanTable {
    uint8_t counts[16] = {};
    std::vector<uint8_t> values;
    Code codes[256];
};

// Code lengths of at most 16 bits for the symbols of `weights` (0 for a
// symbol that never occurs), by the standard's procedure: Huffman's merge
// with a reserved symbol so that no code is all ones, then the lengths above
// 16 folded back.
HuffmanTable MakeTable(const std::vector<double>& weights)
{
    const int n = int(weights.size()) + 1;
    std::vector<double> freq(weights);
    // It must be above zero to take part in the merge and below every real weight to end among the
    // longest codes. The smallest weight used here is 2^-22, about 2.4e-7.
    freq.push_back(1e-9); // the reserved symbol
    std::vector<int> size(size_t(n), 0), others(size_t(n), -1);
    for (;;) {
        // Finds the lightest tree (v1) and the next lightest (v2). With `<=`, ties go to the
        // higher index, so the reserved symbol, which is last, wins them.
        int v1 = -1, v2 = -1;
        for (int i = 0; i < n; ++i) {
            if (freq[size_t(i)] <= 0)
                continue;
            if (v1 < 0 || freq[size_t(i)] <= freq[size_t(v1)]) {
                v2 = v1;
                v1 = i;
            } else if (v2 < 0 || freq[size_t(i)] <= freq[size_t(v2)]) {
                v2 = i;
            }
        }
        // A single tree is left, so the lengths are final.
        if (v2 < 0)
            break;
        freq[size_t(v2)] += freq[size_t(v1)];
        freq[size_t(v1)] = 0;
        // `others` chains the symbols of one tree. A merge puts every symbol of both trees one bit
        // deeper; v1's chain is hung on the end of v2's, so that the next merge walks them
        // together.
        for (int i = v2;; i = others[size_t(i)]) {
            ++size[size_t(i)];
            if (others[size_t(i)] < 0) {
                others[size_t(i)] = v1;
                break;
            }
        }
        for (int i = v1; i >= 0; i = others[size_t(i)])
            ++size[size_t(i)];
    }
    // A depth is at most n - 1, and the extra 40 keep index 16 valid for the short DC alphabet
    // too.
    std::vector<int> bits(size_t(n) + 40, 0);
    for (int i = 0; i < n; ++i)
        if (size[size_t(i)])
            ++bits[size_t(size[size_t(i)])];
    for (int i = int(bits.size()) - 1; i > 16; --i)
        while (bits[size_t(i)] > 0) {
            // Two codes of length i go: one takes over their shared prefix at i - 1, the other
            // joins a shorter code of length j, both becoming j + 1 long. With i = 18 and j = 16,
            // length 18 loses two, 17 gains three and 16 loses one, so the number of codes and the
            // code space used stay the same.
            int j = i - 2;
            while (bits[size_t(j)] == 0)
                --j;
            bits[size_t(i)] -= 2;
            bits[size_t(i - 1)] += 1;
            bits[size_t(j + 1)] += 2;
            bits[size_t(j)] -= 1;
        }
    int longest = 16;
    while (bits[size_t(longest)] == 0)
        --longest;
    // Codes are handed out in ascending order, so the one dropped at the greatest length is the
    // one made of ones only.
    bits[size_t(longest)] -= 1; // the reserved symbol's code goes
    HuffmanTable table;
    for (int i = 1; i <= 16; ++i)
        table.counts[i - 1] = uint8_t(bits[size_t(i)]);
    // Symbols from the shortest code to the longest, as their sizes were
    // found; the folding keeps their order.
    std::vector<int> order;
    // Stops before the reserved symbol, so `order` holds as many symbols as the counts add up to.
    for (int i = 0; i < n - 1; ++i)
        if (size[size_t(i)])
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return size[size_t(a)] < size[size_t(b)]; });
    for (int v : order)
        table.values.push_back(uint8_t(v));
    // Codes of one length are consecutive, and a step to the next length appends a zero bit. Two
    // codes of length 2 and one of length 3 give 00, 01 and 100.
    int code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.counts[length - 1]; ++i, ++k) {
            table.codes[table.values[k]].bits = uint16_t(code++);
            table.codes[table.values[k]].length = uint8_t(length);
        }
        code <<= 1;
    }
    return table;
}

// Expected shares of the symbols: small differences and coefficients, short
// runs and the end of a block most often.
HuffmanTable DcTable()
{
    // Twelve sizes, 0 to 11, are enough: with a divisor of 1 a mean lies between -1024 and about
    // 1020, so two of them differ by less than 2048.
    std::vector<double> weights(12);
    for (int s = 0; s < 12; ++s)
        weights[size_t(s)] = std::pow(2.0, -1.2 * s);
    return MakeTable(weights);
}

HuffmanTable AcTable()
{
    // A symbol has the run of zeros in its high four bits and the size of the value in its low
    // four: 0x23 is two zeros, then a 3-bit value. Symbols left at weight 0 get no code, so
    // EncodeBlock must never ask for a size above 10.
    std::vector<double> weights(256, 0.0);
    for (int run = 0; run < 16; ++run)
        for (int s = 1; s <= 10; ++s)
            weights[size_t(run << 4 | s)] = std::pow(2.0, -1.3 * s - 0.6 * run);
    weights[0x00] = 1.5;  // end of block
    weights[0xF0] = 1e-4; // sixteen zeros
    return MakeTable(weights);
}

// Packs codes into bytes, highest bit first, and passes them on in chunks of about 64 KB. Finish
// must be the last call, since it pads the final byte.
class BitWriter {
public:
    explicit BitWriter(FileSink& file) : file_(file) { out_.reserve(1 << 16); }
    void Put(uint32_t bits, int length)
    {
        // Fewer than 8 bits are held between calls and a code has at most 16, so 32 bits are
        // enough. With 101 held, putting the six bits 000111 writes 10100011 and keeps the last 1.
        buffer_ = (buffer_ << length) | (bits & ((1u << length) - 1));
        held_ += length;
        while (held_ >= 8) {
            const uint8_t byte = uint8_t(buffer_ >> (held_ - 8));
            out_.push_back(byte);
            // A zero after 0xFF tells the reader that this is data and not a marker.
            if (byte == 0xFF)
                out_.push_back(0);
            held_ -= 8;
        }
        if (out_.size() >= (1 << 16))
            Flush();
    }
    void Put(const Code& code) { Put(code.bits, code.length); }
    bool Finish()
    {
        // The last byte is filled up with ones, as the standard asks.
        if (held_ > 0)
            Put(0x7F, 8 - held_);
        return Flush();
    }
    bool Flush()
    {
        // A failure sticks: later chunks are dropped and Good stays false, so the caller may check
        // once a band.
        good_ = good_ && file_.Write(out_.data(), out_.size());
        out_.clear();
        return good_;
    }
    bool Good() const { return good_; }

private:
    FileSink& file_;
    std::vector<uint8_t> out_;
    // Only the low `held_` bits count; older ones are masked off by the cast to a byte.
    uint32_t buffer_ = 0;
    int held_ = 0;
    bool good_ = true;
};

void Quantisation(const uint8_t base[64], int quality, uint8_t out[64])
{
    quality = std::clamp(quality, 1, 100);
    // Quality 50 keeps the base table, 25 doubles it and 75 halves it, so 16 becomes 8. At 100 the
    // scale is 0 and the lower clamp makes every divisor 1, which also rules out division by zero;
    // the upper one keeps it in a byte.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int i = 0; i < 64; ++i)
        out[i] = uint8_t(std::clamp((base[i] * scale + 50) / 100, 1, 255));
}

// Rounded half away from zero, as lround, without its library call (it
// was most of the time of a block).
inline int Rounded(float value)
{
    // The cast cuts towards zero, so the half takes the sign of the value: -2.5 becomes -3.
    return int(value < 0 ? value - 0.5f : value + 0.5f);
}

// The first coefficient of a block whose samples are all `value`.
int MeanCoefficient(float value, const uint8_t quant[64])
{
    // The transform of a constant block is 8 times its value at the first place and zero
    // elsewhere. This must stay on the scale of JpegBlocks::Forward, or flat and detailed blocks
    // would differ in brightness.
    return Rounded(value * 8.0f / quant[0]);
}

int SizeOf(int value)
{
    // Counts the bits of the magnitude: 0 gives 0, and both 5 and -5 give 3.
    int magnitude = value < 0 ? -value : value, size = 0;
    while (magnitude) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

inline void ToYCbCr(const uint8_t* bgr, float& y, float& cb, float& cr)
{
    // All three results are centred on zero, as the transform expects: Y is shifted down by 128,
    // while Cb and Cr simply go without their usual offset of 128.
    const float red = bgr[2], green = bgr[1], blue = bgr[0];
    y = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
    cb = -0.168736f * red - 0.331264f * green + 0.5f * blue;
    cr = 0.5f * red - 0.418688f * green - 0.081312f * blue;
}

// Whether the 8 x 8 pixels from `corner` (rows `stride` bytes apart) are all
// of one colour.
bool OneColour(const uint8_t* corner, size_t stride)
{
    for (int x = 1; x < 8; ++x)
        if (corner[x * 3] != corner[0] || corner[x * 3 + 1] != corner[1] || corner[x * 3 + 2] != corner[2])
            return false;
    // The first row is already known to be uniform, so comparing the others with its 24 bytes is
    // enough.
    for (int y = 1; y < 8; ++y)
        if (!std::equal(corner, corner + 24, corner + size_t(y) * stride))
            return false;
    return true;
}

// The quantised means of the last block of one colour, kept for the next
// block of the same colour.
struct FlatBlock {
    uint8_t bgr[3] = {};
    // Needed because a first black block would match the zeroed `bgr` and take means of 0,
    // although black has a Y of -128.
    bool known = false;
    int mean[3] = {};
    // The means depend on `quant` as well, which is not compared, so one FlatBlock serves one pair
    // of tables.
    void Set(const uint8_t* colour, const uint8_t quant[2][64])
    {
        if (known && std::equal(colour, colour + 3, bgr))
            return;
        std::copy_n(colour, 3, bgr);
        known = true;
        float value[3];
        ToYCbCr(colour, value[0], value[1], value[2]);
        for (int c = 0; c < 3; ++c)
            mean[c] = MeanCoefficient(value[c], quant[c ? 1 : 0]);
    }
};

// A block of one value has only its mean: its first coefficient, then the
// end of the block.
void EncodeMean(BitWriter& out, int mean, int& predictor, const HuffmanTable& dc, const HuffmanTable& ac)
{
    const int diff = mean - predictor;
    predictor = mean;
    const int dcSize = SizeOf(diff);
    out.Put(dc.codes[dcSize]);
    // The size code is followed by that many bits; a negative value is sent as the low bits of
    // value - 1. For -5 the size is 3 and the bits are 010. A difference of 0 has no bits after
    // its code.
    if (dcSize)
        out.Put(uint32_t(diff < 0 ? diff - 1 : diff), dcSize);
    out.Put(ac.codes[0x00]);
}

void EncodeBlock(BitWriter& out, float block[64], const uint8_t quant[64], int& predictor, const HuffmanTable& dc,
                 const HuffmanTable& ac)
{
    int coefficients[64];
    bool flat = true;
    // A block of several colours can still be constant in one component, and this test spares it
    // the transform.
    for (int i = 1; i < 64 && flat; ++i)
        flat = block[i] == block[0];
    if (flat) {
        // A block of one colour (most of a chart) has only its mean.
        coefficients[0] = MeanCoefficient(block[0], quant);
        std::fill(coefficients + 1, coefficients + 64, 0);
    } else {
        JpegBlocks::Forward(block);
        // Forward works in place. The block and the divisors are in natural order, while the
        // coefficients are stored in the zigzag order in which they are coded.
        for (int k = 0; k < 64; ++k) {
            const int natural = JpegBlocks::kZigzag[k];
            coefficients[k] = Rounded(block[natural] / quant[natural]);
        }
    }
    const int diff = coefficients[0] - predictor;
    predictor = coefficients[0];
    const int dcSize = SizeOf(diff);
    out.Put(dc.codes[dcSize]);
    if (dcSize)
        out.Put(uint32_t(diff < 0 ? diff - 1 : diff), dcSize);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = coefficients[k];
        if (v == 0) {
            ++run;
            continue;
        }
        // Runs above 15 are split only once a non-zero value follows. Twenty zeros and then 3 give
        // 0xF0, the symbol 0x42 and the bits 11.
        while (run > 15) {
            out.Put(ac.codes[0xF0]);
            run -= 16;
        }
        // The AC table has codes only up to size 10, so larger values are held to 1023 either way.
        const int size = std::min(SizeOf(v), 10);
        const int clipped = std::clamp(v, -1023, 1023);
        out.Put(ac.codes[run << 4 | size]);
        out.Put(uint32_t(clipped < 0 ? clipped - 1 : clipped), size);
        run = 0;
    }
    // Trailing zeros are replaced by the end symbol; a block whose last coefficient is not zero
    // goes without it.
    if (run > 0)
        out.Put(ac.codes[0x00]);
}

bool WriteSegment(FileSink& file, uint8_t marker, const std::vector<uint8_t>& body)
{
    // The stored length counts its own two bytes but not the marker: a body of 130 bytes is
    // written as 132.
    const uint8_t head[4] = {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    return file.Write(head, 4) && file.Write(body.data(), body.size());
}

} // namespace

namespace JpegEncoder {

int Write(const char* path, ImageRowSource& source, int quality)
{
    const int32_t width = source.Width(), height = source.Height();
    // The frame header has 16 bits for each dimension.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return ImageResult::kBadImage;
    // Built at the first call and kept, as the weights do not depend on the quality or the
    // picture.
    static const HuffmanTable dc = DcTable();
    static const HuffmanTable ac = AcTable();
    uint8_t quant[2][64];
    Quantisation(kLuminance, quality, quant[0]);
    Quantisation(kChrominance, quality, quant[1]);

    FileSink file;
    const int opened = file.Open(path);
    if (opened != ImageResult::kOk)
        return opened;
    const uint8_t start[2] = {0xFF, 0xD8};
    bool good = file.Write(start, 2);
    good = good && WriteSegment(file, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96, 0, 0});
    std::vector<uint8_t> tables;
    // Both tables share one segment, each led by its number and stored in zigzag order.
    for (int t = 0; t < 2; ++t) {
        tables.push_back(uint8_t(t));
        for (int k = 0; k < 64; ++k)
            tables.push_back(quant[t][JpegBlocks::kZigzag[k]]);
    }
    good = good && WriteSegment(file, 0xDB, tables);
    // Sample depth, height, width, then three components, each with its number, 1 x 1 sampling and
    // its quantisation table: 0 for Y, 1 for the others.
    good = good && WriteSegment(file, 0xC0,
                                {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3, 1,
                                 0x11, 0, 2, 0x11, 1, 3, 0x11, 1});
    std::vector<uint8_t> huffman;
    for (int t = 0; t < 2; ++t) {
        const HuffmanTable& table = t ? ac : dc;
        // The high four bits give the class, 0 for DC and 1 for AC. Both tables have number 0,
        // which the scan header names for all three components.
        huffman.push_back(uint8_t(t << 4));
        huffman.insert(huffman.end(), table.counts, table.counts + 16);
        huffman.insert(huffman.end(), table.values.begin(), table.values.end());
    }
    good = good && WriteSegment(file, 0xC4, huffman);
    good = good && WriteSegment(file, 0xDA, {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});
    if (!good)
        return ImageResult::kWriteFailed;

    // Eight rows of blue, green and red at a time, the last row and column
    // repeated to whole blocks. A block of one colour (most of a chart) is
    // only its three means; the others are converted to Y, Cb and Cr.
    const int32_t paddedWidth = (width + 7) / 8 * 8;
    // A width of 10 is padded to 16 pixels, so a row takes 48 bytes.
    const size_t stride = size_t(paddedWidth) * 3;
    std::vector<uint8_t> rows(stride * 8);
    const bool indexed = source.Bits() != 24;
    const RGBQUAD* palette = source.Palette();
    if (indexed && !palette)
        return ImageResult::kBadImage;
    BitWriter out(file);
    int predictors[3] = {0, 0, 0};
    FlatBlock flat;
    for (int32_t band = 0; band < height; band += 8) {
        for (int r = 0; r < 8; ++r) {
            uint8_t* line = rows.data() + size_t(r) * stride;
            // Only rows after the first of a band can lie below the picture, so there is always a
            // line above to copy, itself already padded.
            if (band + r >= height) {
                std::copy_n(line - stride, stride, line);
                continue;
            }
            // Rows are asked for once each, from the top down.
            const uint8_t* row = source.Row(band + r);
            if (!row)
                return ImageResult::kSourceFailed;
            if (indexed) {
                for (int32_t x = 0; x < width; ++x) {
                    const RGBQUAD& colour = palette[row[x]];
                    line[x * 3] = colour.rgbBlue;
                    line[x * 3 + 1] = colour.rgbGreen;
                    line[x * 3 + 2] = colour.rgbRed;
                }
            } else {
                std::copy_n(row, size_t(width) * 3, line);
            }
            for (int32_t x = width; x < paddedWidth; ++x)
                std::copy_n(line + (width - 1) * 3, 3, line + x * 3);
        }
        for (int32_t bx = 0; bx < paddedWidth; bx += 8) {
            const uint8_t* corner = rows.data() + size_t(bx) * 3;
            if (OneColour(corner, stride)) {
                // Means are reused between neighbours of the same colour, but each block still has
                // its own differences from the predictors.
                flat.Set(corner, quant);
                for (int c = 0; c < 3; ++c)
                    EncodeMean(out, flat.mean[c], predictors[c], dc, ac);
                continue;
            }
            float blocks[3][64];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const uint8_t* bgr = corner + size_t(y) * stride + size_t(x) * 3;
                    ToYCbCr(bgr, blocks[0][y * 8 + x], blocks[1][y * 8 + x], blocks[2][y * 8 + x]);
                }
            for (int c = 0; c < 3; ++c)
                EncodeBlock(out, blocks[c], quant[c ? 1 : 0], predictors[c], dc, ac);
        }
        if (!out.Good())
            return ImageResult::kWriteFailed;
    }
    // The marker bypasses the BitWriter, so Finish has to empty it first; the marker's 0xFF must
    // not get a zero after it.
    const uint8_t end[2] = {0xFF, 0xD9};
    if (!out.Finish() || !file.Write(end, 2))
        return ImageResult::kWriteFailed;
    return file.Commit();
}

} // namespace JpegEncoder
