#include "foundation/PortScratchBuffer.h"

#include <algorithm>

void* PortScratchBuffer::Lock(uint32_t bytes)
{
    if (!block_) {
        // The first allocation starts at a useful size and settles for less.
        for (uint32_t first : {256u, 128u, 85u, 64u}) {
            uint32_t size = std::max(first, bytes);
            block_ = ::GlobalAlloc(GMEM_MOVEABLE, size);
            if (block_) {
                size_ = size;
                break;
            }
        }
        if (!block_)
            return nullptr;
    } else if (bytes > size_) {
        if (lockCount_ > 0)
            return nullptr;
        HGLOBAL grown = ::GlobalReAlloc(block_, bytes, GMEM_MOVEABLE);
        if (!grown)
            return nullptr;
        block_ = grown;
        size_ = bytes;
    }
    void* address = ::GlobalLock(block_);
    if (address)
        ++lockCount_;
    return address;
}

void PortScratchBuffer::Unlock()
{
    if (block_ && lockCount_ > 0) {
        ::GlobalUnlock(block_);
        --lockCount_;
    }
}

bool PortScratchBuffer::FreeIfUnlocked()
{
    if (lockCount_ > 0)
        return false;
    Free();
    return true;
}

void PortScratchBuffer::Free()
{
    if (!block_)
        return;
    while (lockCount_ > 0) {
        ::GlobalUnlock(block_);
        --lockCount_;
    }
    ::GlobalFree(block_);
    block_ = nullptr;
    size_ = 0;
}
