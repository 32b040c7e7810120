#include "text/TETextPool.h"

namespace {

// One emptied pool kept for the next editor: the chart's labels are laid
// out by an editor each, one after another, and making a pool costs more
// than most of the layout.
VMemoryPool* g_spare = nullptr;

} // namespace

bool TETextPool::Init()
{
    Destroy();
    if (g_spare) {
        m_pool = g_spare;
        g_spare = nullptr;
        return true;
    }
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
    if (!pool)
        return;
    // Only a pool of one segment is kept: a large text's pool goes.
    if (!g_spare && pool->GetSegmentCount() <= 1) {
        pool->FreeAllBlocks();
        g_spare = pool;
        return;
    }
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
