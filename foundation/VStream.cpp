/*
 * Routes typed reads and writes through the virtual DoOperation. Item codes are turned into byte
 * counts and sent through DoOperation again, so a concrete stream only has to move bytes. Byte
 * order is handled above that level, in ReadShort, ReadLong, WriteShort and WriteLong.
 */
#include "foundation/VStream.h"

#include <cstring>

bool VStream::Init(bool byteSwap)
{
    m_mode = kClosed;
    m_shortRead = false;
    // Comes after the mode is reset, because the swap flag lives in the same m_mode.
    SetByteSwap(byteSwap);
    return true;
}

void VStream::Release()
{
    // TestMode answers for any of the bits asked, so a stream open only for reading is closed too.
    if (IsOpenFor(kReadWrite))
        Close();
    VObject::Release();
}

uint32_t VStream::TransferItems(VStreamOp bytesOp, void* buffer, uint32_t count, uint32_t itemSize)
{
    // Keeps count * itemSize from wrapping: with 4-byte items, counts above 1073741823 are
    // refused. itemSize must not be 0.
    if (count > UINT32_MAX / itemSize) {
        ReportError("item count too large");
        return 0;
    }
    // The result counts bytes, not items, which is why the callers compare it with sizeof.
    return DoOperation(bytesOp, buffer, count * itemSize);
}

uint32_t VStream::DoOperation(VStreamOp op, void* buffer, uint32_t count)
{
    switch (op) {
    // Must not fall to the default case, whose ReportError comes back here with this same code and
    // would recurse without end.
    case VStreamOp::ErrorReport:
        return 0;
    case VStreamOp::Open:
        // Replaces the open mode and keeps the swap flag: 0x11 opened with 2 becomes 0x12, and
        // closing leaves 0x10.
        m_mode = uint16_t((m_mode & ~kOpenModeMask) | (count & kOpenModeMask));
        return 1;
    case VStreamOp::TestMode:
        return (m_mode & kOpenModeMask & count) != 0;
    case VStreamOp::Exists:
        return 1;
    case VStreamOp::SetByteSwap:
        if (count)
            m_mode |= kByteSwap;
        else
            m_mode &= uint16_t(~kByteSwap);
        return 0;
    case VStreamOp::GetByteSwap:
        return (m_mode & kByteSwap) != 0;
    case VStreamOp::Write16:
        return TransferItems(VStreamOp::WriteBytes, buffer, count, 2);
    case VStreamOp::Write32:
    case VStreamOp::Write32Alt:
        return TransferItems(VStreamOp::WriteBytes, buffer, count, 4);
    case VStreamOp::Write64:
        return TransferItems(VStreamOp::WriteBytes, buffer, count, 8);
    case VStreamOp::Read16:
        return TransferItems(VStreamOp::ReadBytes, buffer, count, 2);
    case VStreamOp::Read32:
    case VStreamOp::Read32Alt:
        return TransferItems(VStreamOp::ReadBytes, buffer, count, 4);
    case VStreamOp::WriteString:
        if (!buffer)
            return 0;
        return DoOperation(VStreamOp::WriteBytes, buffer, uint32_t(std::strlen(static_cast<char*>(buffer)) + 1));
    default:
        // Sizes, positions and byte transfers belong to the concrete streams.
        ReportError(nullptr);
        return 0;
    }
}

uint32_t VStream::Read(void* destination, uint32_t count)
{
    uint32_t got = DoOperation(VStreamOp::ReadBytes, destination, count);
    if (got < count)
        m_shortRead = true;
    return got;
}

uint32_t VStream::Write(const void* data, uint32_t count)
{
    return DoOperation(VStreamOp::WriteBytes, const_cast<void*>(data), count);
}

uint8_t VStream::ReadByte()
{
    uint8_t value = 0;
    if (DoOperation(VStreamOp::ReadBytes, &value, 1) != 1) {
        m_shortRead = true;
        return 0;
    }
    return value;
}

// A partly read item is as useless as a missing one: both answer 0.
uint16_t VStream::ReadShort()
{
    uint16_t value = 0;
    if (DoOperation(VStreamOp::Read16, &value, 1) != sizeof(value)) {
        m_shortRead = true;
        return 0;
    }
    if (GetByteSwap())
        ReverseBytes(&value, sizeof(value));
    return value;
}

uint32_t VStream::ReadLong()
{
    uint32_t value = 0;
    if (DoOperation(VStreamOp::Read32, &value, 1) != sizeof(value)) {
        m_shortRead = true;
        return 0;
    }
    if (GetByteSwap())
        ReverseBytes(&value, sizeof(value));
    return value;
}

bool VStream::WriteByte(uint8_t value)
{
    return DoOperation(VStreamOp::WriteBytes, &value, 1) == 1;
}

bool VStream::WriteShort(uint16_t value)
{
    // value is the method's own copy, so reversing it does not touch the caller's variable.
    if (GetByteSwap())
        ReverseBytes(&value, sizeof(value));
    return DoOperation(VStreamOp::Write16, &value, 1) == sizeof(value);
}

bool VStream::WriteLong(uint32_t value)
{
    if (GetByteSwap())
        ReverseBytes(&value, sizeof(value));
    return DoOperation(VStreamOp::Write32, &value, 1) == sizeof(value);
}

void VStream::ReverseBytes(void* address, uint32_t count)
{
    // A count of 0 would make count - 1 wrap to a huge index.
    if (!address || count < 2)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(address);
    // Swaps inward from both ends; the middle byte of an odd count stays in place.
    for (uint32_t low = 0, high = count - 1; low < high; ++low, --high) {
        uint8_t keep = bytes[low];
        bytes[low] = bytes[high];
        bytes[high] = keep;
    }
}

// Stored as 7 bytes: the kind's low byte, then the three channels.
VStream& VStream::operator<<(const VColor& color)
{
    WriteByte(uint8_t(color.kind & 0xFF));
    WriteShort(color.red);
    WriteShort(color.green);
    WriteShort(color.blue);
    return *this;
}

VStream& VStream::operator>>(VColor& color)
{
    // The fields must be read in the order they were written. Only the kind's low byte was stored,
    // so it comes back as 0 to 255.
    color.kind = ReadByte();
    color.red = ReadShort();
    color.green = ReadShort();
    color.blue = ReadShort();
    return *this;
}
