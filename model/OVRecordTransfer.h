// Moves a stored record through a stream field by field, in the stream's
// byte order, one list of fields serving both directions. Reading checks
// that nothing came up short; writing that every field went out.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VStream.h"

#include <cstdint>
#include <type_traits>

class OVRecordTransfer {
public:
    enum Direction { kWrite, kRead };

    // Reading clears the stream's short-read flag first.
    OVRecordTransfer(VStream& stream, Direction direction);

    bool IsReading() const { return m_direction == kRead; }
    // True when every field so far went through whole.
    bool Ok() const { return m_ok && !(IsReading() && m_stream.ReadCameUpShort()); }

    template <typename T>
    void Value(T& value)
    {
        static_assert(std::is_integral<T>::value && sizeof(T) <= 4, "stored fields are integers of 1, 2 or 4 bytes");
        if (IsReading()) {
            if (sizeof(T) == 1)
                value = T(m_stream.ReadByte());
            else if (sizeof(T) == 2)
                value = T(m_stream.ReadShort());
            else
                value = T(m_stream.ReadLong());
            return;
        }
        bool written = sizeof(T) == 1   ? m_stream.WriteByte(uint8_t(value))
                       : sizeof(T) == 2 ? m_stream.WriteShort(uint16_t(value))
                                        : m_stream.WriteLong(uint32_t(value));
        m_ok = m_ok && written;
    }

    // An 8-byte colour: kind, red, green and blue as 16-bit values.
    void Value(VColor& color);

    // Bytes taken as they are (texts).
    void Bytes(void* data, uint32_t size);

private:
    VStream& m_stream;
    Direction m_direction;
    bool m_ok = true;
};

// A field of a packed record, which cannot be bound to a reference.
#define OV_TRANSFER_FIELD(transfer, record, member) \
    do {                                            \
        auto fieldValue = (record).member;          \
        (transfer).Value(fieldValue);               \
        (record).member = fieldValue;               \
    } while (0)
