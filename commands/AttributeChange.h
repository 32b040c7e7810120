// The drawing attribute a palette, Lines-menu or Other-dialog command id
// changes and the value it gives; shared by the commands that change the
// selection and the ones that change the document's defaults.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

class OVDocument;
struct OVDocDefaults;
struct OVObjectRecord;

struct AttributeChange {
    enum What : int32_t {
        kNone = 0,
        kPenColor,
        kFillColor,
        kShadowColor,
        kPenPattern,
        kFillPattern,
        kShadowStyle,
        kPenWidth,
        kLineDistance,
        kCornerSize,
        kOpenPolygon,
        kSuppressNumbers,
        kDisplayNumbers,
        kResetSize,
    };

    // Command ids.
    static constexpr int32_t kPenColorFirst = 50200;   // colour-table entries from 1
    static constexpr int32_t kFillColorFirst = 50300;
    static constexpr int32_t kShadowColorFirst = 50400;
    static constexpr int32_t kPenPatternFirst = 50500;
    static constexpr int32_t kFillPatternFirst = 50600;
    static constexpr int32_t kShadowStyleFirst = 50700;
    static constexpr int32_t kShadowStyleLast = 50799;
    static constexpr int32_t kPenColorValue = 50008;   // a Windows colour as the value, -1 none
    static constexpr int32_t kFillColorValue = 50009;
    static constexpr int32_t kShadowColorValue = 50010;
    static constexpr int32_t kPenWidthFirst = 32834;   // 0 hairline, 1 to 4 pixels
    static constexpr int32_t kPenWidthLast = 32838;
    static constexpr int32_t kLineDistanceId = 32060;
    static constexpr int32_t kOpenPolygonId = 32121;
    static constexpr int32_t kCornerSizeId = 32122;
    static constexpr int32_t kSuppressNumbersId = 32136;
    static constexpr int32_t kDisplayNumbersId = 32137;
    static constexpr int32_t kResetSizeId = 32138;

    What what = kNone;
    VColor color;
    int32_t value = 0;

    bool IsColor() const { return what == kPenColor || what == kFillColor || what == kShadowColor; }

    // Decodes a command id; false for an id outside the table or a colour
    // index of 0 or beyond the document's colour table. `selectionOnly`
    // admits the ids that act only on selected objects (numbers, size).
    static bool Decode(OVDocument& document, int32_t commandId, int32_t value, bool selectionOnly,
                       AttributeChange* out);
    // The ids both commands answer to from the menus and the palette.
    static bool IsPaletteOrMenuId(int32_t commandId);
};

// The pattern a colour brings along: a pen or fill pattern of 0 or 1 becomes
// solid (3); a shadow style outside 1 to 8 becomes 2.
int32_t PatternForColor(AttributeChange::What what, int32_t pattern);
