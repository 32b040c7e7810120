// A memory stream over one movable, shareable global-memory block. Also the
// storage of every list and the block behind pictures and other variable
// data. Sizes run from 1 to 0xFFFFFF bytes.
#pragma once

#include "foundation/VMemoryObject.h"

#include <windows.h>

class VMemoryHandle : public VMemoryObject {
    V_DECLARE_CLASS(VMemoryHandle, VMemoryObject)
    V_DECLARE_NEW(VMemoryHandle)
    V_DESTRUCTOR_RELEASES(VMemoryHandle)

    static constexpr uint32_t kMaxSize = 0xFFFFFF;

    VMemoryHandle() { RegisterOwnClass(); }

    bool Allocate(uint32_t size, bool zeroFill) override;
    bool Resize(uint32_t size, bool zeroFill) override;
    void Free() override;
    void* Lock() override;
    void Unlock() override;

    HGLOBAL SystemHandle() const { return static_cast<HGLOBAL>(m_block); }

    // A system block is the contents here, never a caller's buffer.
    void AttachBuffer(void*, uint32_t) = delete;
};

// Null-safe helpers for the graphics code.
VMemoryHandle* NewMemoryHandle(uint32_t size);
void DisposeMemoryHandle(VMemoryHandle* handle);
uint32_t GetMemoryHandleSize(const VMemoryHandle* handle);
bool SetMemoryHandleSize(VMemoryHandle* handle, uint32_t size);
void* LockMemoryHandle(VMemoryHandle* handle);
void UnlockMemoryHandle(VMemoryHandle* handle);
