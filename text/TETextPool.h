// The editor's pool of variable-sized blocks: the characters of every run,
// tab-stop arrays and cached character offsets.
#pragma once

#include "foundation/VMemoryPool.h"

#include <cstdint>

class TETextPool {
public:
    static constexpr uint32_t kSegmentSize = 3072;
    static constexpr uint32_t kMasterGrowBy = 32;

    TETextPool() = default;
    ~TETextPool() { Destroy(); }
    TETextPool(const TETextPool&) = delete;
    TETextPool& operator=(const TETextPool&) = delete;

    bool Init();
    void Destroy();
    bool IsReady() const { return m_pool != nullptr; }
    // A block of `size` bytes; a failed request is tried once more. 0 on failure.
    uint32_t NewBlock(uint32_t size);
    void DisposeBlock(uint32_t block)
    {
        if (block && m_pool)
            m_pool->DisposeHandle(block);
    }
    void* Lock(uint32_t block) { return block && m_pool ? m_pool->LockHandle(block) : nullptr; }
    void Unlock(uint32_t block)
    {
        if (block && m_pool)
            m_pool->UnlockHandle(block);
    }
    uint32_t BlockSize(uint32_t block) { return block && m_pool ? m_pool->GetHandleSize(block) : 0; }

private:
    VMemoryPool* m_pool = nullptr;
};
