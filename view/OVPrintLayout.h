// How a drawing is laid out on printer pages: the printer zoom (drawing
// points to printer device units), the printable page in points at that
// zoom, the area the drawing's objects use, the grid of page tiles that
// covers it (or the shrinking that fits it on one page), the rectangle of
// one tile, and the walk over the drawings below a drawing.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "view/OVPrintTileIndex.h"

#include <windows.h>

#include <cstdint>

class OVDocument;
class imgPort;
struct OVDrawing;

// The record a print job keeps while it prints a view's pages.
struct OVPrintJobInfo {
    imgPort* port = nullptr;  // the port of the page being printed
    VPoint pageSize;          // points of the drawing at the printer zoom
    int32_t printerZoom = 100;
    int32_t columns = 1;
    int32_t rows = 1;
    // A job prints every page from one index of which objects meet which
    // tile, made at its first page; a preview, which draws a page or two
    // while the drawing may change, walks the drawing for each.
    bool indexTiles = false;
    OVPrintTileIndex tiles;
};

class OVPrintLayout {
public:
    // The profile setting that prints at 72 units per inch whatever the
    // printer's resolution; written back as 0 when it is missing.
    static bool IgnoreDevResolution();

    // The smaller of the printer's two resolutions (72 when the device
    // resolution is ignored), as a zoom (300 dpi: 416), scaled by a scale
    // of 5 to 400 percent other than 100.
    static int32_t PrinterZoom(HDC printer, int scalePercent);
    // The printable page in points at `zoom`.
    static VPoint PrintablePageSize(HDC printer, int32_t zoom);
    // The bounds of the drawing's listed objects that are not in a group;
    // false when there are none.
    static bool GetDrawingUsedBounds(OVDrawing* drawing, VRect& bounds);
    // The page tiles over `bounds` from the drawing's origin; with `fit` the
    // zoom and page shrink so the used area and its own margin fit on one
    // page. Answers the page count (at least 1).
    static int32_t ComputePageGrid(VPoint& pageSize, int32_t& zoom, const VRect& bounds, bool fit,
                                   int32_t& columns, int32_t& rows);
    // Page `page` (from 1, across then down) of a grid of `columns`: its
    // rectangle in drawing points, computed in 32 bits and held within 16.
    static VRect TileRect(int32_t page, int32_t columns, VPoint pageSize, int16_t shift);
    // The lower-level drawing of the first symbol after `after` (0: from
    // the first) that has one, 0 for none.
    static int32_t FindNextLowerLevel(OVDrawing* drawing, OVObjectId after);
    // The drawing after `current` in a depth-first walk from `start`
    // (a drawing, then each lower level in stacking order); 0 at the end.
    static int32_t NextInWalk(OVDocument* document, int32_t start, int32_t current);
};
