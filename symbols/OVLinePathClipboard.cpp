/*
 * Keeps one copied line path, as stored bytes in a memory handle, together with the rectangles of
 * its two ends. Hold serialises the path into the handle and GetPath parses it back. Hold clears
 * held_ first and sets it last, so a failure at any step leaves nothing on offer even though the
 * rectangles have already changed.
 */
#include "symbols/OVLinePathClipboard.h"

#include "foundation/VMemoryHandle.h"

#include <cstring>
#include <vector>

namespace {

// The handle is made this much larger than the block it holds.
constexpr uint32_t kSpareBytes = 12;

} // namespace

OVLinePathClipboard& OVLinePathClipboard::Get()
{
    static OVLinePathClipboard clipboard;
    return clipboard;
}

OVLinePathClipboard::~OVLinePathClipboard() { Clear(); }

void OVLinePathClipboard::Clear()
{
    held_ = false;
    startRect_ = VRect();
    endRect_ = VRect();
    DisposeMemoryHandle(block_);
    block_ = nullptr;
}

bool OVLinePathClipboard::Hold(const OVLinePointBlock& path, const VRect& startRect, const VRect& endRect)
{
    held_ = false;
    startRect_ = startRect;
    endRect_ = endRect;
    if (path.points.size() > size_t(OVLinePointBlock::kMaxPoints))
        return false;
    const std::vector<uint8_t> bytes = path.Bytes();
    // Added in 64 bits so that the sum cannot wrap before it is compared with the limit.
    const uint64_t wanted = uint64_t(bytes.size()) + kSpareBytes;
    if (wanted > VMemoryHandle::kMaxSize)
        return false;
    const uint32_t size = uint32_t(wanted);
    // An existing handle is resized and used again by later calls.
    if (!block_)
        block_ = NewMemoryHandle(size);
    else if (!SetMemoryHandleSize(block_, size))
        return false;
    void* at = LockMemoryHandle(block_);
    if (!at)
        return false;
    std::memcpy(at, bytes.data(), bytes.size());
    UnlockMemoryHandle(block_);
    held_ = true;
    return true;
}

bool OVLinePathClipboard::GetPath(OVLinePointBlock* path) const
{
    if (!held_ || !block_ || !path)
        return false;
    const uint32_t size = GetMemoryHandleSize(block_);
    const void* at = LockMemoryHandle(block_);
    if (!at)
        return false;
    // The size includes the spare bytes; Read goes by the stored count and ignores them.
    const bool read = OVLinePointBlock::Read(static_cast<const uint8_t*>(at), size, path);
    UnlockMemoryHandle(block_);
    return read;
}
