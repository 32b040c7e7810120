// The document's defaults: the attributes new objects receive and the
// options of the document, 274 bytes stored byte for byte, little-endian.
// Flags are bytes, 0 off. Entries named only by their offset are kept as
// they are; their initial values still matter to the features that read them.
#pragma once

#include "foundation/VColor.h"
#include "text/OVTextAttr.h"

#include <cstddef>
#include <cstdint>

class VStream;

#pragma pack(push, 1)
struct OVDocDefaults {
    // The attribute commands copy this many leading bytes as one block.
    static constexpr size_t kAttributeBlockSize = 272;

    VColor fillColor;              //   0
    int32_t fillKind;              //   8  1 none, 2 white, 3 solid colour, 4.. pattern
    VColor penColor;               //  12
    int32_t penKind;               //  20
    int32_t penWidth;              //  24
    int16_t beginLineEnd;          //  28  arrowhead style, 1 none
    int16_t endLineEnd;            //  30
    int16_t insideLineEnd;         //  32
    int32_t lineStyle;             //  34
    int32_t pathTemplate;          //  38  1..20
    int32_t firstBendDistance;     //  42  points

    // 46: the text attributes of new objects, in the 24-byte text attribute
    // layout: font number, point size, style bits, justification, colour,
    // background (0 opaque).
    int32_t textFont;              //  46
    int32_t textSize;              //  50
    uint32_t textStyle;            //  54
    uint16_t textJustification;    //  58
    VColor textColor;              //  60
    int16_t textBackground;        //  68

    char numberPrefix[5];          //  70
    char numberSuffix[5];          //  75
    char decimalPoint[2];          //  80  character and terminator
    char thousandsSeparator[2];    //  82
    uint8_t flag84;                //  84
    uint8_t flag85;                //  85
    uint8_t customShapeFlag;       //  86  read by the custom-shape manager
    uint8_t numberNewSymbols;      //  87
    uint8_t gridVisible;           //  88
    uint8_t snapToGrid;            //  89
    uint8_t pageBreaksShown;       //  90
    uint8_t rulersShown;           //  91
    uint8_t drawingTitlesShown;    //  92
    uint8_t autoChart;             //  93  new symbols join the chart anchor, which moves on
    uint8_t starBurst;             //  94  new symbols join the chart anchor, which stays
    uint8_t contextCursor;         //  95
    uint8_t flag96;                //  96
    uint8_t doubleClickFollowsLinks; // 97
    int32_t textWidening;          //  98  copied into every new object
    int32_t reserved102;           // 102
    int32_t createSymbolFieldId;   // 106
    char text110[32];              // 110
    char text142[32];              // 142
    int16_t setting174;            // 174
    int16_t setting176;            // 176
    int16_t setting178;            // 178
    int32_t paletteTool;           // 180  shape id chosen on the palette
    VColor shadowColor;            // 184
    int32_t shadowStyle;           // 192  1..8 an offset, else none
    int32_t reserved196;           // 196
    int32_t cornerRounding;        // 200  low half used
    int16_t symbolHeight;          // 204  points
    int16_t symbolWidth;           // 206
    int16_t gridHeight;            // 208
    int16_t gridWidth;             // 210
    int16_t setting212;            // 212
    int16_t setting214;            // 214
    int16_t setting216;            // 216
    int16_t setting218;            // 218
    int16_t reserved220;           // 220
    int16_t measurementUnit;       // 222  1 inches, 2 centimetres, 3 points
    uint8_t notecardTitledFromSymbol;  // 224
    uint8_t askNotecardTitle;          // 225
    uint8_t drawingTitledFromSymbol;   // 226
    uint8_t askDrawingTitle;           // 227
    int16_t copyLowerLevels;       // 228  0 yes, 1 no, 2 ask
    int16_t setting230;            // 230
    uint8_t lineCrossings;         // 232  0 off, 2 skip across, 3 jump over
    uint8_t crossingNodeSize;      // 233  pixels, 2..12
    uint8_t flag234;               // 234
    uint8_t flag235;               // 235
    uint8_t flag236;               // 236
    uint8_t flag237;               // 237
    uint8_t flag238;               // 238
    uint8_t closedOutline;         // 239
    uint8_t markersShown;          // 240
    uint8_t printBackground;       // 241
    int32_t tabInterval;           // 242  points
    int32_t fixedDecimals;         // 246  >= 0 fixed places; < 0 not fixed, magnitude last chosen
    int32_t pageNumberStyle;       // 250
    int32_t fileNameStyle;         // 254
    int32_t drawingTitleStyle;     // 258
    int32_t createdDateFormat;     // 262
    int32_t modifiedDateFormat;    // 266
    int32_t printedDateFormat;     // 270

    // Clears the record and writes the initial values of a new document.
    void Init();

    // The text attributes of new objects as a record of their own (the
    // packed fields cannot be handed out by address).
    OVTextAttr GetTextAttr() const;
    void SetTextAttr(const OVTextAttr& attr);

    // Field by field, in the stream's byte order. Read leaves the record as
    // it was when the stream comes up short, and ends every text inside its
    // field.
    bool Write(VStream& stream) const;
    bool Read(VStream& stream);
};
#pragma pack(pop)

static_assert(offsetof(OVDocDefaults, textBackground) - offsetof(OVDocDefaults, textFont) + 2 == sizeof(OVTextAttr),
              "the text attributes of the defaults have the text attribute layout");
static_assert(sizeof(OVDocDefaults) == 274, "the defaults record is stored as 274 bytes");
static_assert(offsetof(OVDocDefaults, lineStyle) == 34 && offsetof(OVDocDefaults, textFont) == 46 &&
                  offsetof(OVDocDefaults, textColor) == 60 && offsetof(OVDocDefaults, numberPrefix) == 70 &&
                  offsetof(OVDocDefaults, flag84) == 84 && offsetof(OVDocDefaults, textWidening) == 98 &&
                  offsetof(OVDocDefaults, text110) == 110 && offsetof(OVDocDefaults, setting174) == 174 &&
                  offsetof(OVDocDefaults, paletteTool) == 180 && offsetof(OVDocDefaults, shadowColor) == 184 &&
                  offsetof(OVDocDefaults, cornerRounding) == 200 && offsetof(OVDocDefaults, measurementUnit) == 222 &&
                  offsetof(OVDocDefaults, copyLowerLevels) == 228 && offsetof(OVDocDefaults, lineCrossings) == 232 &&
                  offsetof(OVDocDefaults, tabInterval) == 242 && offsetof(OVDocDefaults, printedDateFormat) == 270,
              "defaults record layout");
