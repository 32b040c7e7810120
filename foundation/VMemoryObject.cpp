/*
 * Turns stream operations into copies to and from a block of memory. Opening locks the block, and
 * reads and writes then work at m_position through the locked address and advance it. A write past
 * the end calls the virtual Resize, which drops the lock, so the lock is taken again before
 * copying. Allocate, Resize, Free, Lock and Unlock are virtual so that a derived class can supply
 * other storage; this class itself only works on an attached buffer.
 */
#include "foundation/VMemoryObject.h"

#include <cstring>
#include <new>

namespace {
// Largest block any memory stream grows to.
constexpr uint32_t kLargestGrowth = 0xFFFFFF;
}

bool VMemoryObject::Init(uint32_t size, bool zeroFill)
{
    // The old block is freed first, since the assignments below only forget it.
    if (m_block)
        Free();
    m_lockCount = 0;
    m_position = 0;
    m_length = 0;
    m_lockedAddress = nullptr;
    m_block = nullptr;
    m_bufferLength = 0;
    VStream::Init(false);
    return size ? Allocate(size, zeroFill) : true;
}

void VMemoryObject::Release()
{
    Free();
    VStream::Release();
}

uint32_t VMemoryObject::DoOperation(VStreamOp op, void* buffer, uint32_t count)
{
    switch (op) {
    case VStreamOp::Open:
        return OpenOrClose(count);
    case VStreamOp::Exists:
        return m_block != nullptr;
    case VStreamOp::GetSize:
        return m_length;
    case VStreamOp::SetSize:
        // The answer is 1 or 0 for success, not the new size.
        return m_block ? Resize(count, false) : Allocate(count, false);
    case VStreamOp::Tell:
        return m_position;
    case VStreamOp::Seek: {
        // Seeking to the length itself is allowed; a write there extends the stream.
        if (count > m_length) {
            ReportError("position beyond the end");
            return 0;
        }
        uint32_t previous = m_position;
        m_position = count;
        return previous;
    }
    case VStreamOp::WriteBytes:
        return WriteAt(buffer, count);
    case VStreamOp::ReadBytes:
        return ReadAt(buffer, count);
    default:
        return VStream::DoOperation(op, buffer, count);
    }
}

uint32_t VMemoryObject::OpenOrClose(uint32_t mode)
{
    if (mode == 0) {
        // Gives back one lock, the one opening took; further locks held by callers still count.
        Unlock();
        m_position = 0;
        VStream::DoOperation(VStreamOp::Open, nullptr, 0);
        return 0;
    }
    if (!m_block && !Allocate(512, false)) {
        ReportError("no memory for the stream");
        return 0;
    }
    if (!Lock()) {
        ReportError("cannot lock the stream");
        return 0;
    }
    m_position = 0;
    VStream::DoOperation(VStreamOp::Open, nullptr, mode);
    return 1;
}

uint32_t VMemoryObject::WriteAt(const void* data, uint32_t count)
{
    // A resize while open unlocks the block; take the lock back first.
    if (!m_lockedAddress && m_block && IsOpenFor(kReadWrite))
        Lock();
    if (!m_lockedAddress || !data || count == 0)
        return 0;
    if (IsOpenFor(kRead) && !IsOpenFor(kWrite)) {
        ReportError("the stream is open for reading only");
        return 0;
    }
    // Keeps the sum below from wrapping round.
    if (count > UINT32_MAX - m_position) {
        ReportError("write beyond the largest size");
        return 0;
    }
    uint32_t end = m_position + count;
    if (end > m_length) {
        // Doubles the part of end above its low nine bits and adds 511, so a run of small writes
        // resizes seldom: end 600 gives 600 + 935 = 1535.
        uint64_t grown = uint64_t(end) + (end ^ 511u);
        if (grown > kLargestGrowth)
            grown = end > kLargestGrowth ? end : kLargestGrowth;
        // When the generous size is refused, the exact one may still fit.
        if (!Resize(uint32_t(grown), false) && grown > end)
            Resize(end, false);
        // Resize dropped the lock and may have moved the block, so the address is fetched anew.
        Lock();
        if (!m_lockedAddress || m_length < end) {
            ReportError("cannot grow the stream");
            return 0;
        }
    }
    std::memcpy(static_cast<uint8_t*>(m_lockedAddress) + m_position, data, count);
    m_position = end;
    return count;
}

uint32_t VMemoryObject::ReadAt(void* destination, uint32_t count)
{
    if (!m_lockedAddress && m_block && IsOpenFor(kReadWrite))
        Lock();
    if (!m_lockedAddress || !destination || count == 0 || m_position >= m_length)
        return 0;
    // A read stops at the end: at position 90 of 100, a request for 20 bytes yields 10.
    if (count > m_length - m_position)
        count = m_length - m_position;
    std::memcpy(destination, static_cast<const uint8_t*>(m_lockedAddress) + m_position, count);
    m_position += count;
    return count;
}

// Makes no storage: it closes an open stream, records the length and clips the position, which
// VMemoryHandle::Allocate builds on.
bool VMemoryObject::Allocate(uint32_t size, bool)
{
    if (IsOpenFor(kReadWrite))
        Close();
    m_length = size;
    if (m_position > m_length)
        m_position = m_length;
    return true;
}

bool VMemoryObject::Resize(uint32_t size, bool zeroFill)
{
    UnlockFully();
    // An attached buffer may shrink and grow back up to the length it was attached with, which
    // m_bufferLength keeps while m_length changes.
    if (size > m_bufferLength)
        return false;
    if (zeroFill && size > m_length && m_block)
        std::memset(static_cast<uint8_t*>(m_block) + m_length, 0, size - m_length);
    m_length = size;
    if (m_position > m_length)
        m_position = m_length;
    return true;
}

void VMemoryObject::Free()
{
    if (IsOpenFor(kReadWrite))
        Close();
    m_lockCount = 0;
    m_position = 0;
    m_length = 0;
    m_lockedAddress = nullptr;
    m_block = nullptr;
    m_bufferLength = 0;
}

void* VMemoryObject::Lock()
{
    // Nested locks share one address and only raise the count.
    if (m_lockedAddress) {
        ++m_lockCount;
        return m_lockedAddress;
    }
    if (m_block) {
        m_lockCount = 1;
        m_lockedAddress = m_block;
        return m_lockedAddress;
    }
    return nullptr;
}

void VMemoryObject::Unlock()
{
    if (m_lockCount > 0)
        --m_lockCount;
    if (m_lockCount == 0)
        m_lockedAddress = nullptr;
}

void VMemoryObject::UnlockFully()
{
    if (m_lockedAddress) {
        // Setting the count to 1 lets a single virtual Unlock end all pending locks, so a derived
        // class also returns its system lock.
        m_lockCount = 1;
        Unlock();
    }
}

VMemoryObject* VMemoryObject::NewEmpty()
{
    VMemoryObject* made = nullptr;
    try {
        made = static_cast<VMemoryObject*>(New());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!made->Init(0, false)) {
        made->Release();
        return nullptr;
    }
    return made;
}

VMemoryObject* VMemoryObject::Clone()
{
    VMemoryObject* copy = NewEmpty();
    // An empty source gives an empty copy; a failed NewEmpty gives null.
    if (!copy || m_length == 0)
        return copy;
    bool copied = false;
    if (copy->Allocate(m_length, false)) {
        void* from = Lock();
        void* to = copy->Lock();
        if (from && to) {
            std::memcpy(to, from, m_length);
            copied = true;
        }
        if (from)
            Unlock();
        if (to)
            copy->Unlock();
    }
    // A copy that could not be filled is released, so callers get either the full contents or
    // null.
    if (!copied) {
        copy->Release();
        return nullptr;
    }
    return copy;
}

void VMemoryObject::AttachBuffer(void* buffer, uint32_t length)
{
    // The old buffer belongs to its caller, so the stream is only closed and the pointer replaced.
    if (m_block)
        Close();
    VStream::Init(GetByteSwap());
    m_lockCount = 0;
    m_position = 0;
    m_lockedAddress = nullptr;
    m_block = buffer;
    m_length = buffer ? length : 0;
    m_bufferLength = m_length;
}
