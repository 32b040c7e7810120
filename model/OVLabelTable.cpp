/*
 * Keeps the label texts in one fixed character table that is stored as a single run of bytes. Init
 * fills it through SetText, which leaves a terminator in each slot it writes. Read takes the bytes
 * unchecked, so Text looks for the terminator before it hands out a pointer into the table.
 */
#include "model/OVLabelTable.h"

#include "framework/AfxMessageBox.h"
#include "model/OVRecordTransfer.h"
#include "resources/resource.h"

#include <cstring>

void OVLabelTable::Init()
{
    // Slots missing from the list below stay empty; only kPageOfCount gets a suffix, in slot 1 + 7
    // = 8.
    std::memset(slots, 0, sizeof slots);
    struct Initial {
        int slot;
        unsigned stringId;
    };
    const Initial initial[] = {
        {PrefixSlot(kPageNumber), IDS_LABEL_PAGE},
        {PrefixSlot(kPageOfCount), IDS_LABEL_PAGE},
        {SuffixSlot(kPageOfCount), IDS_LABEL_OF},
        {PrefixSlot(kFileName), IDS_LABEL_FILENAME},
        {PrefixSlot(kDrawingTitle), IDS_LABEL_TITLE},
        {PrefixSlot(kCreated), IDS_LABEL_CREATED},
        {PrefixSlot(kModified), IDS_LABEL_MODIFIED},
        {PrefixSlot(kPrinted), IDS_LABEL_PRINTED},
    };
    for (const Initial& entry : initial)
        SetText(entry.slot, AfxLoadString(entry.stringId).c_str());
}

const char* OVLabelTable::Text(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return "";
    // A slot read from a damaged file may lack its terminator.
    if (!std::memchr(slots[slot], 0, kSlotSize))
        return "";
    return slots[slot];
}

bool OVLabelTable::SetText(int slot, const char* text)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    // Clearing first leaves byte 31 zero, which strncpy would not write for a text of 31
    // characters or more. A null text just empties the slot.
    std::memset(slots[slot], 0, kSlotSize);
    if (text)
        std::strncpy(slots[slot], text, kSlotSize - 1);
    return true;
}

bool OVLabelTable::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    OVLabelTable copy = *this;
    transfer.Bytes(copy.slots, sizeof copy.slots);
    return transfer.Ok();
}

bool OVLabelTable::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    OVLabelTable read;
    transfer.Bytes(read.slots, sizeof read.slots);
    if (!transfer.Ok())
        return false;
    *this = read;
    return true;
}
