/*
 * Puts the memory stream on a movable global block: m_block holds the system handle, and an
 * address exists only while the block is locked. Lock takes one system lock and lets the base
 * class count nested ones; Unlock gives it back when the count reaches 0. Allocate, Resize and
 * Free replace the block and keep length and position in step with it.
 */
#include "foundation/VMemoryHandle.h"

#include <cstring>
#include <new>

namespace {
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE;
}

bool VMemoryHandle::Allocate(uint32_t size, bool zeroFill)
{
    if (size < 1 || size > kMaxSize) {
        ReportError("block size out of range");
        return false;
    }
    // The new block is obtained before the old one is freed, so running out of memory leaves the
    // old contents in place.
    HGLOBAL block = GlobalAlloc(kBlockFlags, size);
    if (!block) {
        ReportError("out of memory");
        return false;
    }
    if (m_block)
        Free();
    VMemoryObject::Allocate(size, false);
    m_block = block;
    if (zeroFill) {
        if (void* address = GlobalLock(block)) {
            std::memset(address, 0, size);
            GlobalUnlock(block);
        }
    }
    return true;
}

bool VMemoryHandle::Resize(uint32_t size, bool zeroFill)
{
    // Every resize drops the lock, a refused one too: the write path locks
    // the block again either way, and a lock kept here would outlive Close.
    UnlockFully();
    if (size < 1 || size > kMaxSize) {
        ReportError("block size out of range");
        return false;
    }
    if (!m_block)
        return Allocate(size, zeroFill);
    // On failure the old block stays valid, and m_length still describes it.
    HGLOBAL resized = GlobalReAlloc(SystemHandle(), size, kBlockFlags);
    if (!resized) {
        ReportError("out of memory");
        return false;
    }
    m_block = resized;
    // Needs the old m_length, so that is updated only afterwards: growing from 100 to 160 clears
    // 60 bytes from offset 100.
    if (zeroFill && size > m_length) {
        if (void* address = GlobalLock(resized)) {
            std::memset(static_cast<uint8_t*>(address) + m_length, 0, size - m_length);
            GlobalUnlock(resized);
        }
    }
    m_length = size;
    if (m_position > m_length)
        m_position = m_length;
    return true;
}

void VMemoryHandle::Free()
{
    // The base Free clears m_block, so the handle is saved first; UnlockFully must come before
    // that too, because Unlock reads the handle.
    HGLOBAL block = SystemHandle();
    UnlockFully();
    VMemoryObject::Free();
    if (block)
        GlobalFree(block);
}

void* VMemoryHandle::Lock()
{
    if (!m_lockedAddress) {
        if (!m_block)
            return nullptr;
        void* address = GlobalLock(SystemHandle());
        if (!address)
            return nullptr;
        // With the address set and the count at 0, the base Lock raises the count to 1. Without
        // the address it would hand out the handle itself.
        m_lockedAddress = address;
        m_lockCount = 0;
    }
    return VMemoryObject::Lock();
}

void VMemoryHandle::Unlock()
{
    if (m_lockCount == 0)
        return;
    VMemoryObject::Unlock();
    if (m_lockCount == 0)
        GlobalUnlock(SystemHandle());
}

VMemoryHandle* NewMemoryHandle(uint32_t size)
{
    VMemoryHandle* handle = nullptr;
    try {
        handle = new VMemoryHandle();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!handle->Init(size, false)) {
        handle->Release();
        return nullptr;
    }
    return handle;
}

void DisposeMemoryHandle(VMemoryHandle* handle)
{
    if (handle)
        handle->Release();
}

uint32_t GetMemoryHandleSize(const VMemoryHandle* handle)
{
    return handle ? handle->Length() : 0;
}

bool SetMemoryHandleSize(VMemoryHandle* handle, uint32_t size)
{
    return handle ? handle->Resize(size, false) : false;
}

void* LockMemoryHandle(VMemoryHandle* handle)
{
    return handle ? handle->Lock() : nullptr;
}

void UnlockMemoryHandle(VMemoryHandle* handle)
{
    if (handle)
        handle->Unlock();
}
