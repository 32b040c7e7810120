/*
 * Streams a drawing's packed record by value, field after field, through one routine that serves
 * both directions: the mode of the transfer object decides whether a step writes the field or
 * fills it. Write and Read each run that routine on a local copy.
 */
#include "model/OVDrawingStoredPart.h"

#include "model/OVIdentityStamp.h"
#include "model/OVRecordTransfer.h"

#include <cstring>

namespace {

// The order of these steps is the stored layout; moving one would misread drawings already saved.
bool Transfer(OVRecordTransfer& transfer, OVDrawingStoredPart& part)
{
    OV_TRANSFER_FIELD(transfer, part, flags);
    // Passed through a local and put back, so that a read reaches the packed member.
    VColor color = part.background;
    transfer.Value(color);
    part.background = color;
    OV_TRANSFER_FIELD(transfer, part, backgroundFill);
    OV_TRANSFER_FIELD(transfer, part, reserved14);
    OV_TRANSFER_FIELD(transfer, part, parentDrawing);
    OV_TRANSFER_FIELD(transfer, part, parentSymbol);
    // Field values are byte sequences of their own.
    transfer.Bytes(part.nextNumber, sizeof part.nextNumber);
    transfer.Bytes(part.numberStep, sizeof part.numberStep);
    OV_TRANSFER_FIELD(transfer, part, size);
    OV_TRANSFER_FIELD(transfer, part, reserved52);
    OV_TRANSFER_FIELD(transfer, part, designRect.top);
    OV_TRANSFER_FIELD(transfer, part, designRect.left);
    OV_TRANSFER_FIELD(transfer, part, designRect.bottom);
    OV_TRANSFER_FIELD(transfer, part, designRect.right);
    OV_TRANSFER_FIELD(transfer, part, minimumSize);
    OVIdentityStamp stamp;
    // Unpacked from raw bytes so that its numbers pass one by one as values and the random part as
    // bytes.
    std::memcpy(&stamp, part.stamp, sizeof stamp);
    transfer.Value(stamp.tickCount);
    transfer.Value(stamp.time);
    transfer.Value(stamp.freeMemory);
    transfer.Value(stamp.freePageFile);
    transfer.Bytes(stamp.random, sizeof stamp.random);
    std::memcpy(part.stamp, &stamp, sizeof stamp);
    return transfer.Ok();
}

} // namespace

bool OVDrawingStoredPart::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    OVDrawingStoredPart copy = *this;
    return Transfer(transfer, copy);
}

bool OVDrawingStoredPart::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    OVDrawingStoredPart read = *this;
    if (!Transfer(transfer, read))
        return false;
    *this = read;
    return true;
}
