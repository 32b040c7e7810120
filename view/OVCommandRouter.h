// The chart view's command router: answers whole ranges of command ids before
// any message map sees them. Text attributes, Edit > Select, the zoom
// presets, the Lines menu, the cells of the palette's colour popups, the
// ancestor pop-up menu of the drawing title and the palette's tool notice.
// For each it answers the update query (enabled, checked by the drawing's
// selection summary) and the command, which becomes an undoable command on
// the selection, or on the document's defaults when nothing is selected.
#pragma once

#include "foundation/VColor.h"
#include "framework/CCmdTarget.h"

#include <windows.h>

#include <cstdint>

class CCmdUI;
class OVChartWindow;

class OVCommandRouter {
public:
    // Ids outside the ranges of the command makers.
    static constexpr UINT kPaletteToolChanged = 50015;
    static constexpr UINT kFirstAncestor = 51000;
    static constexpr UINT kLastAncestor = 51099;
    static constexpr UINT kTextAttributes = 32035; // the Text Attributes dialog
    static constexpr UINT kFirstSelect = 32024, kLastSelect = 32027;
    static constexpr UINT kCurvedLine = 32061, kDashedLine = 32062;
    static constexpr UINT kAutoChart = 32063, kStarBurst = 32064;
    static constexpr UINT kFirstBeginArrow = 32774, kLastBeginArrow = 32797;
    static constexpr UINT kFirstInsideArrow = 32798, kLastInsideArrow = 32807;
    static constexpr UINT kFirstEndArrow = 32808, kLastEndArrow = 32831;
    static constexpr UINT kFirstLinePath = 32092, kLastLinePath = 32103;
    static constexpr UINT kFirstPenWidth = 32834, kLastPenWidth = 32838;
    static constexpr UINT kBiggerPen = 32895, kSmallerPen = 32051;
    static constexpr UINT kFirstPenColor = 50200, kFirstFillColor = 50300, kFirstShadowColor = 50400;
    static constexpr UINT kFirstPenPattern = 50500, kFirstFillPattern = 50600, kFirstShadowStyle = 50700;
    static constexpr UINT kLastPaletteCell = 50799;

    // Which arrow submenu an arrowhead id belongs to.
    enum ArrowEnd { kBeginArrow, kInsideArrow, kEndArrow };

    // How the router reaches the main frame's bitmap menus and the shape
    // palette; the shell installs them. Any may be null.
    struct Hooks {
        // The arrow submenu of `end` moves its check mark to item `id`.
        void (*checkArrowItem)(ArrowEnd end, UINT id) = nullptr;
        // The shape palette's text colour well shows `color`; false when the
        // program has no shape palette.
        bool (*setTextWell)(const VColor& color) = nullptr;
    };
    static void SetHooks(const Hooks& hooks);
    static const Hooks& GetHooks();

    // True when the id is the router's: the update query was answered or
    // the command handled (also when it did nothing). False sends the id on
    // to the view's message maps.
    static bool Route(OVChartWindow& view, UINT id, CmdCode code, CCmdUI* ui);

    // Shows ancestor `index` of the view's drawing, 0 being its parent;
    // false (nothing happens) past the top drawing.
    static bool OpenAncestor(OVChartWindow& view, int index);
};
