/*
 * Moves the stored part of an object record to or from a stream through one shared field list, so
 * both directions keep the same order. Both work on a copy of the record, and reading replaces the
 * original only once the whole transfer has succeeded.
 */
#include "model/OVObjectRecord.h"

#include "model/OVRecordTransfer.h"

namespace {

bool Transfer(OVRecordTransfer& transfer, OVObjectRecord& record)
{
    // This sequence is the stored format: moving, adding or dropping a line shifts every later
    // field in existing files.
    OV_TRANSFER_FIELD(transfer, record, listed);
    OV_TRANSFER_FIELD(transfer, record, selected);
    OV_TRANSFER_FIELD(transfer, record, kind);
    OV_TRANSFER_FIELD(transfer, record, bounds.top);
    OV_TRANSFER_FIELD(transfer, record, bounds.left);
    OV_TRANSFER_FIELD(transfer, record, bounds.bottom);
    OV_TRANSFER_FIELD(transfer, record, bounds.right);
    OV_TRANSFER_FIELD(transfer, record, flags);
    // The packed layout puts this colour at offset 18, so it passes through a local; the
    // assignment back is what keeps a colour that was read.
    VColor color = record.shadowColor;
    transfer.Value(color);
    record.shadowColor = color;
    OV_TRANSFER_FIELD(transfer, record, shadowStyle);
    color = record.fillColor;
    transfer.Value(color);
    record.fillColor = color;
    OV_TRANSFER_FIELD(transfer, record, fillKind);
    color = record.penColor;
    transfer.Value(color);
    record.penColor = color;
    OV_TRANSFER_FIELD(transfer, record, penKind);
    OV_TRANSFER_FIELD(transfer, record, penWidth);
    OV_TRANSFER_FIELD(transfer, record, beginLineEnd);
    OV_TRANSFER_FIELD(transfer, record, endLineEnd);
    OV_TRANSFER_FIELD(transfer, record, insideLineEnd);
    OV_TRANSFER_FIELD(transfer, record, lineStyle);
    OV_TRANSFER_FIELD(transfer, record, lineSetting);
    OV_TRANSFER_FIELD(transfer, record, firstBendDistance);
    OV_TRANSFER_FIELD(transfer, record, fontNumber);
    OV_TRANSFER_FIELD(transfer, record, fontSize);
    OV_TRANSFER_FIELD(transfer, record, textStyle);
    OV_TRANSFER_FIELD(transfer, record, justification);
    color = record.textColor;
    transfer.Value(color);
    record.textColor = color;
    OV_TRANSFER_FIELD(transfer, record, textBackground);
    OV_TRANSFER_FIELD(transfer, record, cornerRounding);
    OV_TRANSFER_FIELD(transfer, record, lowerDrawing);
    OV_TRANSFER_FIELD(transfer, record, groupId);
    OV_TRANSFER_FIELD(transfer, record, reserved);
    OV_TRANSFER_FIELD(transfer, record, closedOutline);
    OV_TRANSFER_FIELD(transfer, record, elementFlags);
    OV_TRANSFER_FIELD(transfer, record, fieldId);
    OV_TRANSFER_FIELD(transfer, record, textWidening);
    // Success is checked once, after the last field, so a failed read can leave the record passed
    // in half filled.
    return transfer.Ok();
}

} // namespace

bool OVObjectRecord::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    // Transfer needs a record it can change, while Write is const.
    OVObjectRecord copy = *this;
    return Transfer(transfer, copy);
}

bool OVObjectRecord::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    // Starting from the current record carries the links, fields handle and picture data through
    // the final assignment.
    OVObjectRecord read = *this;
    if (!Transfer(transfer, read))
        return false;
    *this = read;
    return true;
}
