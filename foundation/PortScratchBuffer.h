// A movable global-memory block that a graphics port keeps across the
// primitives of one drawing pass, grown on demand and locked while in use.
#pragma once

#include <windows.h>

#include <cstdint>

class PortScratchBuffer {
public:
    PortScratchBuffer() = default;
    ~PortScratchBuffer() { Free(); }
    PortScratchBuffer(const PortScratchBuffer&) = delete;
    PortScratchBuffer& operator=(const PortScratchBuffer&) = delete;

    // Locks the block, grown to at least `bytes` first; null when it cannot
    // be had (including a block that is locked and too small, since growing
    // would move it under its user).
    void* Lock(uint32_t bytes);
    void Unlock();

    // Frees the block unless it is locked; true when nothing is left.
    bool FreeIfUnlocked();

    uint32_t Size() const { return size_; }
    int LockCount() const { return lockCount_; }

private:
    void Free();

    HGLOBAL block_ = nullptr;
    uint32_t size_ = 0;
    int lockCount_ = 0;
};
