// A stream over a block of memory. This class streams over a caller's
// buffer (AttachBuffer); VMemoryHandle streams over a movable system block.
// While open the stream keeps its block locked. The length is the size of
// the block, not of what was written into it; writes past the end grow it.
#pragma once

#include "foundation/VStream.h"

class VMemoryObject : public VStream {
    V_DECLARE_CLASS(VMemoryObject, VStream)
    V_DECLARE_NEW(VMemoryObject)
    V_DESTRUCTOR_RELEASES(VMemoryObject)

    VMemoryObject() { RegisterOwnClass(); }

    void Release() override;
    uint32_t DoOperation(VStreamOp op, void* buffer, uint32_t count) override;

    virtual bool Allocate(uint32_t size, bool zeroFill);
    virtual bool Resize(uint32_t size, bool zeroFill);
    virtual void Free();
    virtual void* Lock();
    virtual void Unlock();
    virtual VMemoryObject* Clone();
    virtual VMemoryObject* NewEmpty();

    bool Init(uint32_t size, bool zeroFill);

    // Makes the caller's buffer the contents; the buffer is never freed here.
    void AttachBuffer(void* buffer, uint32_t length);

    uint32_t Length() const { return m_length; }
    uint32_t LockCount() const { return m_lockCount; }
    void* LockedAddress() const { return m_lockedAddress; }
    bool HasBlock() const { return m_block != nullptr; }

protected:
    // Drops every lock at once, as a resize or free needs.
    void UnlockFully();

    uint32_t m_lockCount = 0;
    uint32_t m_position = 0;
    uint32_t m_length = 0;
    void* m_lockedAddress = nullptr;
    void* m_block = nullptr;        // the caller's buffer, or the system handle
    uint32_t m_bufferLength = 0;    // size of an attached buffer

private:
    uint32_t OpenOrClose(uint32_t mode);
    uint32_t WriteAt(const void* data, uint32_t count);
    uint32_t ReadAt(void* destination, uint32_t count);
};
