/*
 * Answers each allocation request with its failure value and unlocks nothing; a working allocator
 * has to override these operations.
 */
#include "foundation/VMemoryMaker.h"

uint32_t VMemoryMaker::NewHandle(uint32_t, uint32_t)
{
    return 0;
}

bool VMemoryMaker::DisposeHandle(uint32_t)
{
    return false;
}

uint32_t VMemoryMaker::GetHandleSize(uint32_t)
{
    return 0;
}

uint32_t VMemoryMaker::SetHandleSize(uint32_t, uint32_t, uint32_t)
{
    return 0;
}

void* VMemoryMaker::LockHandle(uint32_t)
{
    return nullptr;
}

void VMemoryMaker::UnlockHandle(uint32_t)
{
}
