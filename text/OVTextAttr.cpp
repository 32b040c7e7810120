/*
 * Merges text attributes under a mask, converts justification words to and from list indexes, and
 * builds GDI fonts. The two index conversions share the tables of horizontal and vertical bits,
 * which makes them inverses of each other for 0 to 11. CreateFontHandle falls back to the stock
 * system font wherever it cannot name or create a font.
 */
#include "text/OVTextAttr.h"

#include "resources/resource.h"
#include "text/FontManager.h"

#include <cstring>

void ApplyTextAttr(OVTextAttr* destination, const OVTextAttr& source, OVTextAttrMask mask)
{
    if (!destination) {
        return;
    }
    if (mask & kTextAttrFont) {
        destination->font = source.font;
    }
    if (mask & kTextAttrSize) {
        destination->size = source.size;
    }
    if (mask & kTextAttrHorizontalJustify) {
        // Each half is taken from the source while the other half is kept. Applying only the
        // horizontal half of 0x12 to 0x41 gives 0x42.
        destination->justification = uint16_t((source.justification & OVTextAttr::kHorizontalMask)
                                              | (destination->justification & OVTextAttr::kVerticalMask));
    }
    if (mask & kTextAttrVerticalJustify) {
        destination->justification = uint16_t((source.justification & OVTextAttr::kVerticalMask)
                                              | (destination->justification & OVTextAttr::kHorizontalMask));
    }
    if (mask & kTextAttrColor) {
        destination->color = source.color;
    }
    if (mask & kTextAttrBackground) {
        destination->background = source.background;
    }
    struct StyleBit { OVTextAttrMask maskBit; uint32_t styleBit; };
    static const StyleBit styles[] = {
        {kTextAttrBold, OVTextAttr::kBold},
        {kTextAttrItalic, OVTextAttr::kItalic},
        {kTextAttrUnderline, OVTextAttr::kUnderline},
    };
    // Strikeout has no mask bit, so the destination keeps its own even under kTextAttrAll.
    for (const StyleBit& s : styles) {
        if (mask & s.maskBit) {
            destination->style = (destination->style & ~s.styleBit) | (source.style & s.styleBit);
        }
    }
}

namespace {

// The order of both tables is the index numbering; moving an entry changes what every index means.
const uint16_t kHorizontals[4] = {OVTextAttr::kLeft, OVTextAttr::kCenter, OVTextAttr::kRight, OVTextAttr::kFull};
const uint16_t kVerticals[3] = {OVTextAttr::kTop, OVTextAttr::kMiddle, OVTextAttr::kBottom};

} // namespace

int JustificationIndex(uint16_t justification)
{
    for (int vertical = 0; vertical < 3; ++vertical) {
        for (int horizontal = 0; horizontal < 4; ++horizontal) {
            // The whole word must match, so 0x13, with two horizontal bits, gives -1.
            if (justification == (kVerticals[vertical] | kHorizontals[horizontal])) {
                return 4 * vertical + horizontal;
            }
        }
    }
    return -1;
}

uint16_t JustificationFromIndex(int index)
{
    if (index < 0 || index > 11) {
        return 0;
    }
    // Index 6 gives row 1 and column 2, middle and right, which is 0x24.
    return uint16_t(kVerticals[index / 4] | kHorizontals[index % 4]);
}

int JustificationNameId(int index)
{
    // Relies on the twelve string ids being consecutive and in index order. The index is not
    // checked, so -1 must be caught by the caller.
    return IDS_JUSTIFY_TOP_LEFT + index;
}

HFONT CreateFontHandle(int32_t font, uint32_t style, int32_t size, int angle)
{
    HFONT systemFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // Style and angle play no part in this case.
    if (size == 12 && font == 0) {
        return systemFont;
    }
    // Keep the height and escapement within what GDI takes.
    if (size > 32767) {
        size = 32767;
    } else if (size < -32767) {
        size = -32767;
    }
    // The remainder keeps its sign: -450 becomes -90, and the escapement, in tenths of a degree,
    // -900.
    angle %= 360;

    LOGFONTA logFont;
    std::memset(&logFont, 0, sizeof logFont);
    // A negative height makes GDI match the character height instead of the cell height.
    logFont.lfHeight = -size;
    logFont.lfWidth = 0;
    logFont.lfEscapement = angle * 10;
    logFont.lfOrientation = 0;
    logFont.lfWeight = (style & OVTextAttr::kBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & OVTextAttr::kItalic) ? 1 : 0;
    logFont.lfUnderline = (style & OVTextAttr::kUnderline) ? 1 : 0;
    logFont.lfStrikeOut = (style & OVTextAttr::kStrikeout) ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = 0;
    logFont.lfClipPrecision = 0;
    logFont.lfQuality = DRAFT_QUALITY;
    logFont.lfPitchAndFamily = 0;

    FontManager* manager = GetFontManager();
    if (manager) {
        manager->CopyDisplayName(font, logFont.lfFaceName, LF_FACESIZE);
        if (!logFont.lfFaceName[0]) {
            manager->CopyDisplayName(1, logFont.lfFaceName, LF_FACESIZE);
        }
    }
    // Without a font manager the name is still empty from the memset, so that case ends here too.
    if (!logFont.lfFaceName[0]) {
        return systemFont;
    }
    HFONT made = CreateFontIndirectA(&logFont);
    return made ? made : systemFont;
}
