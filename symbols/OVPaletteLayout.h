// Where the shape palette puts its tool cells, wells and shape cells, and
// what lies under a point: pure geometry, so the bar only draws and reacts.
// Tool cells are 23 x 22 in groups of 46 pixels; shape cells 46 x 44 in
// columns below or beside the tools; a 16-pixel scroll strip at the bottom.
#pragma once

#include <windows.h>

#include <cstdint>

struct OVPaletteLayout {
    static constexpr int kCellWidth = 23;
    static constexpr int kCellHeight = 22;
    static constexpr int kShapeWidth = 46;
    static constexpr int kShapeHeight = 44;
    static constexpr int kStripHeight = 16;
    static constexpr int kCells = 16;
    // The tool ids of the sixteen cells; each well spans two.
    static const int32_t kCellIds[kCells];
    static constexpr int32_t kFillWell = -65535;
    static constexpr int32_t kPenWell = -65534;
    static constexpr int32_t kTextWell = -65533;
    static constexpr int32_t kShadowWell = -65532;
    static constexpr int32_t kFirstShapeId = 256;

    // The four groups of 46 or 92 pixels: row 1, row 2, fill and pen wells,
    // text and shadow wells (class 1 splits each into two halves).
    struct Group {
        RECT rect;
        int firstCell;
    };

    POINT origin = {0, 0};
    int widthClass = 1;
    RECT client = {0, 0, 0, 0};
    RECT shapeArea = {0, 0, 0, 0};
    bool showsShapes = false;
    int rows = 1;
    int firstVisible = 1;
    int shapeCount = 0;
    int shapesDrawn = 0;
    uint16_t scrollState = 0;
    Group groups[8] = {};
    int groupCount = 0;

    // The class for a client width; `previous` when narrower than 46.
    static int WidthClassFor(int width, int previous);

    // Lays everything out for a client rectangle: the groups, and with a
    // document its `count` shapes from `firstVisible` on.
    void Layout(const RECT& clientRect, bool hasDocument, int count);

    // The cell index (0..15) of a built-in id, -1 for others.
    static int CellIndexOf(int32_t id);
    static bool IsWell(int32_t id) { return id >= kFillWell && id <= kShadowWell; }

    // The rectangle of cell index 0..15, or of 16 + a 1-based shape position;
    // false when not shown.
    bool ToolRect(int index, RECT* rect) const;
    // The cell index (0..15), 16 + shape position, or -1 under a point.
    int HitIndex(int x, int y, RECT* rect) const;

    // The left edge of the scroll thumb past the left arrow.
    int ThumbPosition() const;

    // A click in the scroll strip: true when it is taken; `firstVisible`
    // moves when an arrow or the track allows it (`moved` tells).
    bool ScrollClick(int x, int y, bool* moved);

    // Where the view begins so that the shape at a 1-based position shows;
    // true when it had to scroll.
    bool ScrollToShow(int position);
};

// The size of a palette bar for a layout request of the framework.
struct OVPaletteSizing {
    SIZE size = {102, 55};
    SIZE floating = {102, 55};
    DWORD dockMode = 0;

    // Docked, the bar takes the length of its dock edge, `length`; without
    // one, the size of `frameClient`, the client size of the main window's
    // first child window (the screen's when there is none).
    SIZE Calc(int length, DWORD mode, SIZE frameClient);
};
