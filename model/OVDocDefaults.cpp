/*
 * Sets, copies and stores a document's default settings. Init resets the whole object before
 * filling it in, while GetTextAttr and SetTextAttr treat the text fields as one block of bytes.
 * Write and Read share the single field list in Transfer, so the two directions cannot drift
 * apart; Read replaces the current settings only after the whole list has come through.
 */
#include "model/OVDocDefaults.h"

#include "model/OVRecordTransfer.h"

#include <cstring>

void OVDocDefaults::Init()
{
    *this = OVDocDefaults();  // value-initialised: every byte zero

    // Fields not set from here on keep the zero of the reset, which therefore has to come first;
    // lineStyle, textStyle and numberSuffix are among them.
    fillColor = VColor(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);
    fillKind = 3;
    penColor = VColor();
    penKind = 3;
    penWidth = 1;
    beginLineEnd = 1;
    endLineEnd = 4;
    insideLineEnd = 1;
    pathTemplate = 1;
    firstBendDistance = 32;

    textFont = 1;
    textSize = 11;
    textJustification = 0x22;  // centred both ways

    std::strcpy(numberPrefix, "$");
    std::strcpy(decimalPoint, ".");
    std::strcpy(thousandsSeparator, ",");

    flag84 = 1;
    customShapeFlag = 1;
    numberNewSymbols = 1;
    gridVisible = 1;
    snapToGrid = 1;
    pageBreaksShown = 1;
    rulersShown = 1;
    autoChart = 1;
    contextCursor = 1;

    setting178 = 1;
    paletteTool = 1;
    shadowStyle = 9;  // none
    cornerRounding = 16;
    symbolHeight = 72;
    symbolWidth = 108;
    gridHeight = 36;
    gridWidth = 36;
    setting212 = setting214 = setting216 = setting218 = 5;
    measurementUnit = 1;
    notecardTitledFromSymbol = 1;
    askNotecardTitle = 1;
    drawingTitledFromSymbol = 1;
    askDrawingTitle = 1;
    crossingNodeSize = 8;
    flag234 = flag235 = flag236 = flag237 = flag238 = 1;
    closedOutline = 1;
    markersShown = 1;
    tabInterval = 36;
    fixedDecimals = -1;
}

OVTextAttr OVDocDefaults::GetTextAttr() const
{
    OVTextAttr attr;
    // Copies as many bytes as OVTextAttr holds, starting at textFont. This works only while the
    // fields from textFont on have the same order, sizes and padding as OVTextAttr, so a change to
    // either struct must be matched in the other. The cast to void* tells the compiler that
    // overwriting the object's raw bytes is intended.
    std::memcpy(static_cast<void*>(&attr), reinterpret_cast<const uint8_t*>(this) + offsetof(OVDocDefaults, textFont),
                sizeof attr);
    return attr;
}

void OVDocDefaults::SetTextAttr(const OVTextAttr& attr)
{
    // The reverse of GetTextAttr over the same span, bound by the same match of layouts; fields
    // beyond that span are not touched.
    std::memcpy(reinterpret_cast<uint8_t*>(this) + offsetof(OVDocDefaults, textFont), &attr, sizeof attr);
}

namespace {

bool Transfer(OVRecordTransfer& t, OVDocDefaults& d)
{
#define FIELD(member) OV_TRANSFER_FIELD(t, d, member)
    // The order of these lines is the order in the stream. Moving, adding or removing one shifts
    // what follows it, and data stored earlier would then be read into the wrong fields.
    FIELD(fillColor);
    FIELD(fillKind);
    FIELD(penColor);
    FIELD(penKind);
    FIELD(penWidth);
    FIELD(beginLineEnd);
    FIELD(endLineEnd);
    FIELD(insideLineEnd);
    FIELD(lineStyle);
    FIELD(pathTemplate);
    FIELD(firstBendDistance);
    FIELD(textFont);
    FIELD(textSize);
    FIELD(textStyle);
    FIELD(textJustification);
    FIELD(textColor);
    FIELD(textBackground);
    // Texts go over at their full width, including whatever follows the terminator, so a short
    // text takes as much room as a long one.
    t.Bytes(d.numberPrefix, sizeof d.numberPrefix);
    t.Bytes(d.numberSuffix, sizeof d.numberSuffix);
    t.Bytes(d.decimalPoint, sizeof d.decimalPoint);
    t.Bytes(d.thousandsSeparator, sizeof d.thousandsSeparator);
    FIELD(flag84);
    FIELD(flag85);
    FIELD(customShapeFlag);
    FIELD(numberNewSymbols);
    FIELD(gridVisible);
    FIELD(snapToGrid);
    FIELD(pageBreaksShown);
    FIELD(rulersShown);
    FIELD(drawingTitlesShown);
    FIELD(autoChart);
    FIELD(starBurst);
    FIELD(contextCursor);
    FIELD(flag96);
    FIELD(doubleClickFollowsLinks);
    FIELD(textWidening);
    // Reserved fields travel as well: leaving one out would shift the rest, and carrying it lets a
    // stored value survive being read and written back.
    FIELD(reserved102);
    FIELD(createSymbolFieldId);
    t.Bytes(d.text110, sizeof d.text110);
    t.Bytes(d.text142, sizeof d.text142);
    FIELD(setting174);
    FIELD(setting176);
    FIELD(setting178);
    FIELD(paletteTool);
    FIELD(shadowColor);
    FIELD(shadowStyle);
    FIELD(reserved196);
    FIELD(cornerRounding);
    FIELD(symbolHeight);
    FIELD(symbolWidth);
    FIELD(gridHeight);
    FIELD(gridWidth);
    FIELD(setting212);
    FIELD(setting214);
    FIELD(setting216);
    FIELD(setting218);
    FIELD(reserved220);
    FIELD(measurementUnit);
    FIELD(notecardTitledFromSymbol);
    FIELD(askNotecardTitle);
    FIELD(drawingTitledFromSymbol);
    FIELD(askDrawingTitle);
    FIELD(copyLowerLevels);
    FIELD(setting230);
    FIELD(lineCrossings);
    FIELD(crossingNodeSize);
    FIELD(flag234);
    FIELD(flag235);
    FIELD(flag236);
    FIELD(flag237);
    FIELD(flag238);
    FIELD(closedOutline);
    FIELD(markersShown);
    FIELD(printBackground);
    FIELD(tabInterval);
    FIELD(fixedDecimals);
    FIELD(pageNumberStyle);
    FIELD(fileNameStyle);
    FIELD(drawingTitleStyle);
    FIELD(createdDateFormat);
    FIELD(modifiedDateFormat);
    FIELD(printedDateFormat);
#undef FIELD
    // The steps are not checked one by one; this single answer covers the whole list, so on false
    // d may be only partly filled.
    return t.Ok();
}

} // namespace

bool OVDocDefaults::Write(VStream& stream) const
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kWrite);
    // Transfer fills its object when reading and so takes it as modifiable; a const object has to
    // go through a copy.
    OVDocDefaults copy = *this;
    return Transfer(transfer, copy);
}

bool OVDocDefaults::Read(VStream& stream)
{
    OVRecordTransfer transfer(stream, OVRecordTransfer::kRead);
    // Filled aside, so that a failed transfer leaves the current settings as they were.
    OVDocDefaults read = OVDocDefaults();
    if (!Transfer(transfer, read))
        return false;
    // A damaged file may leave a text without its terminator; every text
    // ends inside its own field, so nothing reads past it into the next.
    read.numberPrefix[sizeof read.numberPrefix - 1] = 0;
    read.numberSuffix[sizeof read.numberSuffix - 1] = 0;
    read.decimalPoint[sizeof read.decimalPoint - 1] = 0;
    read.thousandsSeparator[sizeof read.thousandsSeparator - 1] = 0;
    read.text110[sizeof read.text110 - 1] = 0;
    read.text142[sizeof read.text142 - 1] = 0;
    *this = read;
    return true;
}
