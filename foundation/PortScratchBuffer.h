// A movable memory block that a graphics port keeps across the primitives of
// one drawing pass, grown on demand and locked while in use.
#pragma once

#include <cstddef>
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

    // Whether `count` elements of type T fit the block's 32-bit size.
    template <typename T>
    static bool Holds(size_t count)
    {
        return count <= UINT32_MAX / sizeof(T);
    }
    // Locks the block as `count` elements of type T; null when they cannot
    // be had, including a count whose size does not fit in 32 bits.
    template <typename T>
    T* LockArray(size_t count)
    {
        return Holds<T>(count) ? static_cast<T*>(Lock(uint32_t(count * sizeof(T)))) : nullptr;
    }

    // Frees the block unless it is locked; true when nothing is left.
    bool FreeIfUnlocked();

    uint32_t Size() const;
    uint32_t LockCount() const;

private:
    void Free();

    VMemoryHandle* block_ = nullptr;
};
