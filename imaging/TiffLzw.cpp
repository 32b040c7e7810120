/*
 * Expands and produces the LZW codes of TIFF strips. Both directions build the same string table
 * from the data itself, starting at code 258 and starting over at a clear code, so no table is
 * stored. The decoder completes an entry one code after the encoder does, and their tests for
 * widening the codes differ by one to stay in step. A change to either test, or to when entries
 * are added, has to be matched in the other.
 */
#include "imaging/TiffLzw.h"

#include <map>

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstFree = 258;
constexpr int kTableSize = 4096;

} // namespace

namespace TiffLzw {

bool Decode(const uint8_t* in, size_t size, uint8_t* out, size_t wanted)
{
    std::vector<uint16_t> prefix(kTableSize);
    std::vector<uint8_t> suffix(kTableSize), first(kTableSize);
    std::vector<uint16_t> length(kTableSize);
    for (int i = 0; i < 256; ++i) {
        suffix[size_t(i)] = uint8_t(i);
        first[size_t(i)] = uint8_t(i);
        length[size_t(i)] = 1;
    }
    // Long enough for the longest chain: 3838 free codes, each adding one byte to a single
    // literal.
    std::vector<uint8_t> stack(kTableSize);
    int next = kFirstFree, width = 9, previous = -1;
    size_t o = 0;
    uint32_t buffer = 0;
    int held = 0;
    size_t i = 0;
    while (o < wanted) {
        // At most 11 bits are left over before a byte is added, so 32 bits suffice; spent bits
        // shift out at the top.
        while (held < width && i < size) {
            buffer = (buffer << 8) | in[i++];
            held += 8;
        }
        // Running out of input is no error in itself; the final comparison with wanted decides.
        if (held < width)
            break;
        const int code = int((buffer >> (held - width)) & ((1u << width) - 1));
        held -= width;
        if (code == kEnd)
            break;
        if (code == kClear) {
            next = kFirstFree;
            width = 9;
            previous = -1;
            continue;
        }
        int emit = code;
        uint8_t head;
        if (code < next && (code < 256 || code >= kFirstFree)) {
            // The code may name the entry about to be made, which is the previous string plus its
            // own first byte. For 65, 65, 65 the codes are 65 and 258, and 258 arrives while next
            // is still 258.
            head = first[size_t(code)];
        } else if (code == next && previous >= 0) {
            head = first[size_t(previous)];
        } else {
            return false;
        }
        // The entry goes in before the output, since emit may be that very entry. The first code
        // after a clear has no predecessor and adds none.
        if (previous >= 0 && next < kTableSize) {
            prefix[size_t(next)] = uint16_t(previous);
            suffix[size_t(next)] = head;
            first[size_t(next)] = first[size_t(previous)];
            length[size_t(next)] = uint16_t(length[size_t(previous)] + 1);
            ++next;
        }
        // The string of `emit`, written from its end.
        size_t n = length[size_t(emit)];
        int c = emit;
        for (size_t k = n; k > 0; --k) {
            stack[k - 1] = suffix[size_t(c)];
            c = prefix[size_t(c)];
        }
        for (size_t k = 0; k < n && o < wanted; ++k)
            out[o++] = stack[k];
        previous = code;
        if (next + 1 >= (1 << width) && width < 12)
            ++width;
    }
    return o == wanted;
}

std::vector<uint8_t> Encode(const uint8_t* in, size_t size)
{
    std::vector<uint8_t> out;
    uint32_t buffer = 0;
    int held = 0, width = 9, next = kFirstFree;
    auto put = [&](int code) {
        buffer = (buffer << width) | uint32_t(code);
        held += width;
        while (held >= 8) {
            out.push_back(uint8_t(buffer >> (held - 8)));
            held -= 8;
        }
    };
    std::map<std::pair<int, uint8_t>, int> table;
    put(kClear);
    int current = -1;
    for (size_t i = 0; i < size; ++i) {
        if (current < 0) {
            current = in[i];
            continue;
        }
        const auto found = table.find({current, in[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        // The longest known string goes out, and that string plus the byte that broke the match
        // becomes a new entry.
        put(current);
        table[{current, in[i]}] = next++;
        // The decoder adds each entry one code later, and widens at 511.
        if (next >= (1 << width) && width < 12)
            ++width;
        // Clears before the table is full, so the highest entry is 4093. The clear code still goes
        // out at the old width, which the decoder is using at that point.
        if (next >= kTableSize - 2) {
            put(kClear);
            table.clear();
            next = kFirstFree;
            width = 9;
        }
        current = in[i];
    }
    if (current >= 0)
        put(current);
    put(kEnd);
    // Pads the last bits with zeros on the right. Empty input gives just clear and end, 18 bits,
    // so the last two are shifted by 6 into a third byte.
    if (held > 0)
        out.push_back(uint8_t(buffer << (8 - held)));
    return out;
}

} // namespace TiffLzw
