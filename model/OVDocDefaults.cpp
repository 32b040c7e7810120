#include "model/OVDocDefaults.h"

#include <cstring>

void OVDocDefaults::Init()
{
    *this = OVDocDefaults();  // value-initialised: every byte zero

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
    createSymbolFlag93 = 1;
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
