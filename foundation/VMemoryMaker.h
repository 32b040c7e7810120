// Protocol of an allocator of blocks reached through 32-bit handles; 0 is
// never a valid handle. Every operation here answers 0, false or null.
#pragma once

#include "foundation/VObject.h"

#include <cstdint>

class VMemoryMaker : public VObject {
    V_DECLARE_CLASS(VMemoryMaker, VObject)
    V_DECLARE_NEW(VMemoryMaker)

    VMemoryMaker() { RegisterOwnClass(); }

    virtual uint32_t NewHandle(uint32_t size, uint32_t flags);
    virtual bool DisposeHandle(uint32_t handle);
    virtual uint32_t GetHandleSize(uint32_t handle);
    virtual uint32_t SetHandleSize(uint32_t handle, uint32_t size, uint32_t flags);
    virtual void* LockHandle(uint32_t handle);
    virtual void UnlockHandle(uint32_t handle);
};
