#include "text/TETextPool.h"

bool TETextPool::Init()
{
    Destroy();
    VMemoryPool* pool = new VMemoryPool();
    if (!pool->Init(kSegmentSize, kMasterGrowBy)) {
        pool->Release();
        return false;
    }
    m_pool = pool;
    return true;
}

void TETextPool::Destroy()
{
    VMemoryPool* pool = m_pool;
    m_pool = nullptr;
    if (pool)
        pool->Release();
}

uint32_t TETextPool::NewBlock(uint32_t size)
{
    if (!m_pool)
        return 0;
    uint32_t block = m_pool->NewHandle(size, 0);
    if (!block)
        block = m_pool->NewHandle(size, 0);
    return block;
}
