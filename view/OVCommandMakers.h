// The makers of the undoable commands that the chart view's command router
// turns menu, tool bar and palette ids into: one pair per id range, one for a
// drawing with selected objects and one for a drawing without (which changes
// the document's defaults instead). The command modules install their makers
// here; a range without a maker posts nothing.
#pragma once

#include "text/OVTextAttr.h"

#include <cstdint>

class OVChartWindow;
class VCommand;

// The id ranges that become commands.
enum class OVCommandRange : int {
    kTextAttributes, // Format menu and Text tool bar: FontAttrCmd / DFontAttrCmd
    kSelect,         // Edit > Select: SelectCmd both ways
    kLineStyle,      // Curved Line, Dashed Line: LineStyleCmd / DCharModeCmd
    kArrowhead,      // Begin, Inside and End Arrow: SetArrowCmd / DSetArrowCmd
    kLinePath,       // Line Paths: the line-path command / DSetArrowCmd
    kSymbolAttribute, // pen widths and palette cells: SymAttrCmd / DSymAttrCmd
    kCount,
};

// What a maker is given: the command id, and for the text attributes the new
// attributes with the mask of the fields that change.
struct OVCommandRequest {
    int32_t id = 0;
    OVTextAttr attributes;
    OVTextAttrMask mask = 0;
    // A typed number (corner size, line distance); 0 from the menus.
    int32_t value = 0;
};

class OVCommandMakers {
public:
    // Makes the command and initialises it for the view's drawing; null when
    // there is nothing to do or the initialisation failed (the maker then
    // deletes what it made).
    using Maker = VCommand* (*)(OVChartWindow* view, const OVCommandRequest& request);

    static void Set(OVCommandRange range, bool withSelection, Maker maker);
    static Maker Get(OVCommandRange range, bool withSelection);
    // Every maker back to what the program starts with.
    static void Reset();
};
