/*
 * Moves metafiles, bitmaps and global memory blocks between their Windows handles and the byte
 * layout used in storage. The writers take the bits out of a handle and put a small header or a
 * size in front; the readers compare the stored sizes with the bytes at hand before anything is
 * given to Windows. Readers answer null and writers false on failure. A handle that a reader
 * returns belongs to the caller, while the writers leave theirs with its owner.
 */
#include "storage/StoredPictures.h"

#include "storage/StoredStream.h"
#include "symbols/StoredDibLayout.h"

#include <algorithm>
#include <cstring>

namespace StoredPictures {

namespace {

// Larger pictures than this are taken for damage.
constexpr uint32_t kLargestPicture = 0x4000000;  // 64 MB
constexpr int32_t kLargestSide = 0x8000;
// Four 32-bit values, two 16-bit ones and a last 32-bit one make 24 bytes, in the order
// WriteBitmap puts them.
constexpr uint32_t kBitmapHeaderSize = 24;
constexpr uint32_t kMetafileHeaderSize = 16;

// The length of one row as GetBitmapBits delivers it. A row of 17 pixels at 1 bit needs 17 bits,
// rounded up to 32, and so takes 4 bytes. The product is formed in 64 bits so that a large width
// cannot wrap.
uint32_t RowBytes(const BITMAP& info)
{
    // GetBitmapBits fills rows padded to a 16-bit boundary.
    const uint64_t bits = uint64_t(uint32_t(info.bmWidth)) * info.bmBitsPixel * info.bmPlanes;
    return uint32_t(((bits + 15) / 16) * 2);
}

// Limits the sides before the sizes are multiplied, then limits the product. After this check the
// row bytes times the height fit 32 bits, which WriteBitmap and ReadBitmap rely on when they
// multiply without widening.
bool Plausible(const BITMAP& info)
{
    if (info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > kLargestSide || info.bmHeight > kLargestSide)
        return false;
    if (info.bmPlanes != 1)
        return false;
    switch (info.bmBitsPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    return uint64_t(RowBytes(info)) * uint32_t(info.bmHeight) <= kLargestPicture;
}

// Every record of a Windows metafile of `bytes` bytes lies inside it: each
// record's size (in 16-bit words, counting its own size and function) is at
// least those 3 words and does not run past the end, and the walk ends at
// the end record or exactly at the end. Playing a record that claims more
// than is there reads past the block, and one of 0 words never moves on.
bool RecordsFit(const uint8_t* bits, uint32_t bytes)
{
    constexpr uint32_t kHeaderBytes = 18;
    constexpr uint32_t kSmallestRecordWords = 3;
    constexpr uint16_t kEndRecord = 0x0000;
    uint32_t at = kHeaderBytes;
    while (at < bytes) {
        // The loop condition keeps the position below the end, so the subtraction cannot wrap. Six
        // bytes are needed before size and function can be read.
        if (bytes - at < kSmallestRecordWords * 2)
            return false;
        uint32_t words;
        uint16_t function;
        std::memcpy(&words, bits + at, 4);
        std::memcpy(&function, bits + at + 4, 2);
        if (words < kSmallestRecordWords || uint64_t(words) * 2 > bytes - at)
            return false;
        if (function == kEndRecord)
            return true;
        // The record was found to fit in what is left, so neither the doubling nor the sum can
        // pass the end.
        at += words * 2;
    }
    return at == bytes;
}

} // namespace

// The larger of two ways to count, up to the 64 MB limit. For 10 by 10 pixels at 24 bits the first
// gives 24 * 13 = 312 and the rows give 300, so 312 is used; for 1 by 10 at 1 bit they give 2 and
// 20, so 20 is used.
uint32_t BitmapBitsSize(const BITMAP& info)
{
    const uint64_t area = uint64_t(uint32_t(info.bmWidth)) * uint32_t(info.bmHeight);
    const uint64_t older = uint64_t(info.bmBitsPixel) * ((area + 8) / 8);
    const uint64_t rows = uint64_t(RowBytes(info)) * uint32_t(info.bmHeight);
    return uint32_t(std::min<uint64_t>(std::max(older, rows), kLargestPicture));
}

bool WriteMetafile(HGLOBAL picture, StoredWriter& writer)
{
    if (!picture || ::GlobalSize(picture) < sizeof(METAFILEPICT))
        return false;
    METAFILEPICT header = {};
    const auto* locked = static_cast<const METAFILEPICT*>(::GlobalLock(picture));
    if (!locked)
        return false;
    // The header is copied so that the block can be unlocked before the slower work. The metafile
    // handle in it stays with the block's owner.
    header = *locked;
    ::GlobalUnlock(picture);
    if (!header.hMF)
        return false;
    // Called without a buffer, this returns the size needed; the second call fetches the bits and
    // must deliver exactly that many.
    const UINT size = ::GetMetaFileBitsEx(header.hMF, 0, nullptr);
    if (size == 0 || size > kLargestPicture)
        return false;
    std::vector<uint8_t> bits(size);
    if (::GetMetaFileBitsEx(header.hMF, size, bits.data()) != size)
        return false;
    return writer.Long(header.mm) && writer.Long(header.xExt) && writer.Long(header.yExt) &&
           writer.Long(int32_t(size)) && writer.Bytes(bits.data(), size);
}

// Rebuilds a metafile together with the METAFILEPICT block that describes it. The caller owns
// both: freeing the block does not delete the metafile inside, which needs its own DeleteMetaFile.
HGLOBAL ReadMetafile(const std::vector<uint8_t>& bytes)
{
    StoredReader reader(bytes.data(), uint32_t(bytes.size()));
    int32_t mm = 0, x = 0, y = 0, size = 0;
    if (!reader.Long(mm) || !reader.Long(x) || !reader.Long(y) || !reader.Long(size))
        return nullptr;
    // The bits must be a whole Windows metafile: its header's size (in
    // 16-bit words) fits the count and its records lie inside it.
    if (size < 18 || uint32_t(size) > reader.Left() || mm < MM_TEXT || mm > MM_ANISOTROPIC)
        return nullptr;
    const uint8_t* bits = reader.Here();
    uint16_t type, headerWords;
    uint32_t words;
    // The bits may start at any address, so the header fields are copied out rather than read
    // through a pointer.
    std::memcpy(&type, bits, 2);
    std::memcpy(&headerWords, bits + 2, 2);
    std::memcpy(&words, bits + 6, 4);
    // The header is 9 words long, and the size it states may be smaller than the stored count but
    // not larger. Testing that first keeps words * 2 from wrapping in the call to RecordsFit.
    if ((type != 1 && type != 2) || headerWords != 9 || words < headerWords ||
        uint64_t(words) * 2 > uint32_t(size) || !RecordsFit(bits, words * 2))
        return nullptr;
    HMETAFILE metafile = ::SetMetaFileBitsEx(UINT(size), bits);
    if (!metafile)
        return nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    // The metafile already exists at this point, so giving up has to release it as well as the
    // block.
    if (!picture) {
        if (block)
            ::GlobalFree(block);
        ::DeleteMetaFile(metafile);
        return nullptr;
    }
    picture->mm = mm;
    picture->xExt = x;
    picture->yExt = y;
    picture->hMF = metafile;
    ::GlobalUnlock(block);
    return block;
}

// Stores the header of a bitmap and then its rows. The buffer may be longer than the rows, and the
// rest of it is written as zeros.
bool WriteBitmap(HBITMAP bitmap, StoredWriter& writer)
{
    BITMAP info = {};
    if (!bitmap || ::GetObjectA(bitmap, sizeof info, &info) != sizeof info || !Plausible(info))
        return false;
    const uint32_t size = BitmapBitsSize(info);
    // A plausible bitmap's rows stay within the limit, so this is at most the size computed above
    // and GetBitmapBits cannot run past the buffer.
    const uint32_t filled = RowBytes(info) * uint32_t(info.bmHeight);
    std::vector<uint8_t> bits(size, 0);
    if (::GetBitmapBits(bitmap, LONG(filled), bits.data()) != LONG(filled))
        return false;
    VStream& stream = writer.Stream();
    // The order is the one ReadBitmap expects. The final 0 takes the place of the pointer to the
    // bits, which means nothing outside the running process.
    bool written = writer.Long(info.bmType) && writer.Long(info.bmWidth) && writer.Long(info.bmHeight) &&
                   writer.Long(info.bmWidthBytes) && stream.WriteShort(info.bmPlanes) &&
                   stream.WriteShort(info.bmBitsPixel) && writer.Long(0);
    return written && writer.Bytes(bits.data(), size);
}

// Builds a bitmap from a stored header and whatever rows follow it. The stored row length and
// pointer are read just to move past them; the row length is computed again from width and depth,
// so a wrong stored one has no effect.
HBITMAP ReadBitmap(const std::vector<uint8_t>& bytes)
{
    StoredReader reader(bytes.data(), uint32_t(bytes.size()));
    if (reader.Left() < kBitmapHeaderSize)
        return nullptr;
    BITMAP info = {};
    int32_t type, width, height, rowBytes, pointer;
    // The results need no test, because the header's full length was found to be there.
    reader.Long(type);
    reader.Long(width);
    reader.Long(height);
    reader.Long(rowBytes);
    info.bmType = type;
    info.bmWidth = width;
    info.bmHeight = height;
    info.bmPlanes = reader.Stream().ReadShort();
    info.bmBitsPixel = reader.Stream().ReadShort();
    reader.Long(pointer);
    if (!Plausible(info))
        return nullptr;
    // The rows GDI reads come from what the stream holds, zero-padded.
    info.bmWidthBytes = LONG(RowBytes(info));
    const uint32_t needed = uint32_t(info.bmWidthBytes) * uint32_t(info.bmHeight);
    std::vector<uint8_t> bits(needed, 0);
    // Copies no more than either side holds. With fewer bytes than needed, the remaining rows stay
    // zero; surplus bytes are ignored.
    std::memcpy(bits.data(), reader.Here(), std::min(needed, reader.Left()));
    info.bmBits = bits.data();
    // Windows copies the bits into the new bitmap, so the local buffer may go when the function
    // returns.
    return ::CreateBitmapIndirect(&info);
}

// Stores a block as its size followed by its bytes. An empty or missing block is refused, in
// keeping with ReadBlock, which does not accept a size of 0.
bool WriteBlock(HGLOBAL block, StoredWriter& writer)
{
    const SIZE_T size = block ? ::GlobalSize(block) : 0;
    if (size == 0 || size > kLargestPicture)
        return false;
    const void* data = ::GlobalLock(block);
    if (!data)
        return false;
    const bool written = writer.Long(int32_t(size)) && writer.Bytes(data, uint32_t(size));
    ::GlobalUnlock(block);
    return written;
}

HGLOBAL ReadBlock(const std::vector<uint8_t>& bytes, bool isDib)
{
    StoredReader reader(bytes.data(), uint32_t(bytes.size()));
    int32_t size = 0;
    // The sign is tested before the casts, since a negative size would turn into a huge unsigned
    // one.
    if (!reader.Long(size) || size <= 0 || uint32_t(size) > reader.Left() || uint32_t(size) > kLargestPicture)
        return nullptr;
    // A device-independent bitmap describes its own layout, which must be measurable within the
    // stored size before a block is made from it. Other blocks are copied without a look at their
    // contents.
    if (isDib) {
        StoredDibLayout layout;
        if (!StoredDibLayout::Measure(reader.Here(), uint32_t(size), &layout))
            return nullptr;
    }
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, SIZE_T(size));
    void* data = block ? ::GlobalLock(block) : nullptr;
    if (!data) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(data, reader.Here(), uint32_t(size));
    ::GlobalUnlock(block);
    return block;
}

} // namespace StoredPictures
