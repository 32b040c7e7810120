// The attribute commands of the text editor and the helpers that turn
// attribute records into command ids and back: the Format menu, the tool
// bar and the Text Attributes dialog all speak in these ids.
#pragma once

#include "text/OVTextAttr.h"

#include <cstdint>

class OVDocument;
class TEEditModality;
struct OVColorTable;

namespace TEAttrCommand {
enum : int32_t {
    kJustifyLeft = 12000,
    kJustifyTop = 12001,
    kJustifyMiddle = 12002,
    kJustifyCentre = 12003,
    kJustifyRight = 12004,
    kJustifyFull = 12005,
    kJustifyBottom = 12006,
    kFirstSize = 20002, // 20002..20009: the Size menu's sizes
    kLastSize = 20009,
    kOtherSize = 20010,
    kPlain = 20011,
    kToggleBold = 20012,
    kToggleItalic = 20013,
    kToggleUnderline = 20014,
    kFirstJustification = 20015, // 20015..20026: vertical x horizontal
    kLastJustification = 20026,
    kOpaque = 20027,
    kTransparent = 20028,
    kBoldOn = 50000,
    kItalicOn = 50001,
    kUnderlineOn = 50002,
    kBoldOff = 50003,
    kItalicOff = 50004,
    kUnderlineOff = 50005,
    kColour = 50011,
    kFont = 50012,
    kSize = 50013,
    kCollectAttributes = 50014,
    kFirstFontMenu = 50100,
    kLastFontMenu = 50199,
    kFirstColourMenu = 50800,
    kLastColourMenu = 50889,
};
} // namespace TEAttrCommand

// The style bit a toggle command flips: 20012 bold, 20013 italic, 20014
// underline; 0 for other ids.
uint16_t ToggleBit(int32_t id);
// 12000..12006 and 20015..20026.
bool IsAlignmentCommand(int32_t id);
// The display flag (top, middle or bottom) an alignment command gives the
// whole text; 0 for one that leaves the vertical alignment alone.
uint16_t VerticalAlignmentOfCommand(int32_t id);
// The point sizes with an item of their own in the Size menu.
bool IsSizeMenuValue(int32_t size);
// The command that gives a justification value (horizontal | vertical).
int32_t JustificationCommand(uint16_t justification);
// Colour entry `index` of a table; false when there is no table or entry.
bool ColourTableEntry(const OVColorTable* table, int32_t index, VColor* colour);
// The record and mask a command id stands for; the record is zeroed first.
// Colour commands read the table (or the document's table) and give mask 0
// when it lacks the entry.
OVTextAttrMask TextAttrFromCommand(const OVColorTable* table, int32_t id, OVTextAttr* attr);
OVTextAttrMask TextAttrFromCommand(OVDocument* document, int32_t id, OVTextAttr* attr);
// True when the fields both masks name agree; false when the masks share no
// bit.
bool TextAttrsEqual(const OVTextAttr& a, OVTextAttrMask maskA, const OVTextAttr& b, OVTextAttrMask maskB);
// Sends the masked fields of the record to the editor as commands: font,
// size, justification, colour, background, bold, italic, underline.
void ApplyTextAttrToModality(TEEditModality* modality, const OVTextAttr& attr, OVTextAttrMask mask);
