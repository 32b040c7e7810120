// Byte stream over files, compound-file streams and memory. Everything goes
// through DoOperation: concrete streams handle the primitive codes (open,
// size, position, read and write bytes) and pass the rest to this base,
// which turns item transfers into byte transfers.
//
// Typed 16- and 32-bit values are written little-endian, or byte-reversed
// when the byte-swap flag is on (for the big-endian formats).
//
// ReadByte, ReadShort and ReadLong answer 0 when the item could not be read
// whole. Since that cannot be told from a stored 0, every read that comes up
// short also sets a sticky flag: ReadCameUpShort() answers it until
// ClearShortRead() or the next Open.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VObject.h"
#include "foundation/VStreamOp.h"

#include <cstdint>

class VStream : public VObject {
    V_DECLARE_CLASS(VStream, VObject)
    V_DECLARE_NEW(VStream)
    V_DESTRUCTOR_RELEASES(VStream)

    enum Mode : uint16_t {
        kClosed = 0,
        kRead = 1,
        kWrite = 2,
        kReadWrite = 3,
        kOpenModeMask = 0x0F,
        kByteSwap = 0x10,
    };

    VStream() { RegisterOwnClass(); }

    void Release() override;

    virtual uint32_t DoOperation(VStreamOp op, void* buffer, uint32_t count);

    bool Init(bool byteSwap);

    uint32_t Open(uint32_t mode)
    {
        m_shortRead = false;
        return DoOperation(VStreamOp::Open, nullptr, mode);
    }
    bool Close() { return DoOperation(VStreamOp::Open, nullptr, 0) != 0; }
    bool IsOpenFor(uint32_t modeBits) { return DoOperation(VStreamOp::TestMode, nullptr, modeBits) != 0; }
    bool Exists(uint32_t mode) { return DoOperation(VStreamOp::Exists, nullptr, mode) != 0; }
    void SetByteSwap(bool swap) { DoOperation(VStreamOp::SetByteSwap, nullptr, swap ? 1 : 0); }
    bool GetByteSwap() { return DoOperation(VStreamOp::GetByteSwap, nullptr, 0) != 0; }
    uint32_t GetSize() { return DoOperation(VStreamOp::GetSize, nullptr, 0); }
    bool SetSize(uint32_t size) { return DoOperation(VStreamOp::SetSize, nullptr, size) != 0; }
    uint32_t GetPosition() { return DoOperation(VStreamOp::Tell, nullptr, 0); }
    uint32_t SetPosition(uint32_t position) { return DoOperation(VStreamOp::Seek, nullptr, position); }

    uint32_t Read(void* destination, uint32_t count);
    uint32_t Write(const void* data, uint32_t count);

    uint8_t ReadByte();
    uint16_t ReadShort();
    uint32_t ReadLong();
    bool WriteByte(uint8_t value);
    bool WriteShort(uint16_t value);
    bool WriteLong(uint32_t value);

    bool ReadCameUpShort() const { return m_shortRead; }
    void ClearShortRead() { m_shortRead = false; }

    static void ReverseBytes(void* address, uint32_t count);

    // Chaining transfers; each result is not reported (see ReadCameUpShort).
    VStream& operator<<(int8_t value) { WriteByte(uint8_t(value)); return *this; }
    VStream& operator<<(uint8_t value) { WriteByte(value); return *this; }
    VStream& operator<<(int16_t value) { WriteShort(uint16_t(value)); return *this; }
    VStream& operator<<(uint16_t value) { WriteShort(value); return *this; }
    VStream& operator<<(int32_t value) { WriteLong(uint32_t(value)); return *this; }
    VStream& operator<<(uint32_t value) { WriteLong(value); return *this; }
    VStream& operator<<(long value) { WriteLong(uint32_t(value)); return *this; }
    VStream& operator<<(unsigned long value) { WriteLong(uint32_t(value)); return *this; }
    VStream& operator<<(const VColor& color);

    VStream& operator>>(int8_t& value) { value = int8_t(ReadByte()); return *this; }
    VStream& operator>>(uint8_t& value) { value = ReadByte(); return *this; }
    VStream& operator>>(int16_t& value) { value = int16_t(ReadShort()); return *this; }
    VStream& operator>>(uint16_t& value) { value = ReadShort(); return *this; }
    VStream& operator>>(int32_t& value) { value = int32_t(ReadLong()); return *this; }
    VStream& operator>>(uint32_t& value) { value = ReadLong(); return *this; }
    VStream& operator>>(long& value) { value = long(int32_t(ReadLong())); return *this; }
    VStream& operator>>(unsigned long& value) { value = ReadLong(); return *this; }
    VStream& operator>>(VColor& color);

protected:
    // Concrete streams call this from their failure paths.
    void ReportError(const char* text) { DoOperation(VStreamOp::ErrorReport, const_cast<char*>(text), 0); }

private:
    uint32_t TransferItems(VStreamOp bytesOp, void* buffer, uint32_t count, uint32_t itemSize);

    uint16_t m_mode = 0;
    bool m_shortRead = false;
};
