/*
 * Carries colours and raw bytes between a record and a stream in either direction, latching the
 * first failure so later successes cannot hide it.
 */
#include "model/OVRecordTransfer.h"

OVRecordTransfer::OVRecordTransfer(VStream& stream, Direction direction) : m_stream(stream), m_direction(direction)
{
    if (IsReading())
        m_stream.ClearShortRead();
}

void OVRecordTransfer::Value(VColor& color)
{
    Value(color.kind);
    Value(color.red);
    Value(color.green);
    Value(color.blue);
}

void OVRecordTransfer::Bytes(void* data, uint32_t size)
{
    uint32_t moved = IsReading() ? m_stream.Read(data, size) : m_stream.Write(data, size);
    m_ok = m_ok && moved == size;
}
