/*
 * Fills, stamps, checks and stores the document header. One field list serves both reading and
 * writing, so the two directions keep the same order and sizes.
 */
#include "model/OVDocHeader.h"

#include "framework/Clock.h"
#include "model/OVRecordTransfer.h"

#include <cstring>

namespace {
const char kSignature[4] = {'O', 'V', 'o', 'c'};
}

void OVDocHeader::Init()
{
    // Stamping comes first because creator and created are copied from the fields it sets.
    StampSaved();
    creator = lastWriter;
    created = saved;
    std::memcpy(signature, kSignature, sizeof signature);
    majorVersion = kMajorVersion;
    minorVersion = kMinorVersion;
}

void OVDocHeader::StampSaved()
{
    lastWriter = kCreatorCode;
    // The cast keeps 32 bits, enough for seconds since 1970 until 2106.
    saved = uint32_t(Clock::Now());
}

bool OVDocHeader::HasSignature() const
{
    return std::memcmp(signature, kSignature, sizeof signature) == 0;
}

namespace {

bool Transfer(OVRecordTransfer& transfer, OVDocHeader& header)
{
    transfer.Bytes(header.signature, sizeof header.signature);
    transfer.Value(header.majorVersion);
    transfer.Value(header.minorVersion);
    transfer.Value(header.creator);
    transfer.Value(header.lastWriter);
    transfer.Value(header.created);
    transfer.Value(header.saved);
    return transfer.Ok();
}

} // namespace

bool OVDocHeader::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    // Transfer needs a modifiable header because it also reads, so this const method passes a
    // copy.
    OVDocHeader copy = *this;
    return Transfer(transfer, copy);
}

bool OVDocHeader::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    OVDocHeader read = {};
    if (!Transfer(transfer, read))
        return false;
    *this = read;
    return true;
}
