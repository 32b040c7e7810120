// A movable memory block that a graphics port keeps across the primitives of
// one drawing pass, grown on demand and locked while in use.
#pragma once

#include <cstdint>

class VMemoryHandle;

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

    uint32_t Size() const;
    uint32_t LockCount() const;

private:
    void Free();

    VMemoryHandle* block_ = nullptr;
};
