/*
 * Wraps one memory handle, created by the first Lock and resized only when a later request exceeds
 * its size and no lock is held. Each successful Lock needs its Unlock, because an outstanding lock
 * blocks both growth and FreeIfUnlocked.
 */
#include "foundation/PortScratchBuffer.h"

#include "foundation/VMemoryHandle.h"

#include <algorithm>

void* PortScratchBuffer::Lock(uint32_t bytes)
{
    if (!block_) {
        // The first allocation starts at a useful size and settles for less.
        for (uint32_t first : {256u, 128u, 85u, 64u}) {
            // A request for 100 bytes tries 256, 128, then 100 twice; one above 256 is tried at
            // its own size each time.
            block_ = NewMemoryHandle(std::max(first, bytes));
            if (block_)
                break;
        }
        if (!block_)
            return nullptr;
    } else if (bytes > Size()) {
        if (LockCount() > 0 || !SetMemoryHandleSize(block_, bytes))
            return nullptr;
    }
    return LockMemoryHandle(block_);
}

void PortScratchBuffer::Unlock()
{
    UnlockMemoryHandle(block_);
}

bool PortScratchBuffer::FreeIfUnlocked()
{
    if (LockCount() > 0)
        return false;
    Free();
    return true;
}

uint32_t PortScratchBuffer::Size() const
{
    return GetMemoryHandleSize(block_);
}

uint32_t PortScratchBuffer::LockCount() const
{
    return block_ ? block_->LockCount() : 0;
}

void PortScratchBuffer::Free()
{
    DisposeMemoryHandle(block_);
    block_ = nullptr;
}
