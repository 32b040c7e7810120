/*
 * Measures both names, allocates one zeroed global block for header and names, and fills it in
 * while it is locked. Offsets in the header count from the start of the block, so it can be moved
 * or copied whole. On success the block is returned unlocked; on failure nothing stays allocated.
 */
#include "storage/BuildObjectDescriptor.h"

#include <cstring>

namespace {

size_t WideLength(const WCHAR* text)
{
    size_t length = 0;
    // A null name counts as empty.
    if (text)
        while (text[length] != 0)
            ++length;
    return length;
}

void PutUint32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

} // namespace

HGLOBAL BuildObjectDescriptor(const CLSID& clsid, DWORD aspect, int32_t cx, int32_t cy, int32_t x, int32_t y,
                              DWORD status, const WCHAR* fullUserTypeName, const WCHAR* sourceOfCopy)
{
    using namespace ObjectDescriptorLayout;
    static_assert(sizeof(CLSID) == 16, "a class identifier is 16 bytes");
    const size_t nameLength = WideLength(fullUserTypeName);
    const WCHAR* source = sourceOfCopy ? sourceOfCopy : fullUserTypeName;
    const size_t sourceLength = WideLength(source);
    // Names longer than a block can say are refused rather than cut.
    constexpr size_t kLongestName = 0x1000000;
    // The limit also keeps the total, at most about 67 million bytes, within the 32-bit size and
    // offset fields.
    if (nameLength > kLongestName || sourceLength > kLongestName)
        return nullptr;
    const size_t nameBytes = 2 * (nameLength + 1);
    // Each name takes two bytes a character plus its terminator. For "AB" with no source,
    // nameBytes is 6, the source starts at 58 and the size is 64.
    const size_t size = kHeaderSize + nameBytes + 2 * (sourceLength + 1);

    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(::GlobalLock(block));
    if (!bytes) {
        ::GlobalFree(block);
        return nullptr;
    }
    PutUint32(bytes + kSize, uint32_t(size));
    std::memcpy(bytes + kClassId, &clsid, sizeof clsid);
    PutUint32(bytes + kDrawAspect, aspect);
    PutUint32(bytes + kWidth, uint32_t(cx));
    PutUint32(bytes + kHeight, uint32_t(cy));
    PutUint32(bytes + kX, uint32_t(x));
    PutUint32(bytes + kY, uint32_t(y));
    PutUint32(bytes + kStatus, status);
    PutUint32(bytes + kFullUserTypeName, nameLength ? kHeaderSize : 0);
    PutUint32(bytes + kSourceOfCopy, uint32_t(kHeaderSize + nameBytes));
    // Only the characters are copied; the terminators are the zeros GMEM_ZEROINIT left. An empty
    // name still occupies its terminator, so the source then starts at 54.
    if (nameLength)
        std::memcpy(bytes + kHeaderSize, fullUserTypeName, 2 * nameLength);
    if (sourceLength)
        std::memcpy(bytes + kHeaderSize + nameBytes, source, 2 * sourceLength);
    ::GlobalUnlock(block);
    return block;
}
