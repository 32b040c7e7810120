// The manager of custom shapes (kind 256 and above, the kind being the shape
// id) and of every kind no other manager serves. A symbol of a shape is
// drawn, sized, hit and connected by placing each element of the shape's
// drawing into the symbol's rectangle (the shape table's layout rule) and
// asking the element's own manager, with the element's record holding the
// placed rectangle for the time of the call.
//
// Shapes can contain shapes, and pasting symbols into shape designs can make
// a shape contain itself, directly or through others. Every walk of elements
// keeps the chain of shapes being walked; an element whose shape is already
// on the chain is drawn as a red-crossed box, and skipped by hits and
// connection points, so nothing recurses without end.
#pragma once

#include "symbols/SymbolManager.h"

#include <cstdint>
#include <vector>

class CreateSymbolCmd;
class OVShapeArray;
class VDragOutline;
struct OVDrawing;

class CustSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(CustSymbolManager, SymbolManager)
    V_DECLARE_NEW(CustSymbolManager)

    CustSymbolManager() { RegisterOwnClass(); }

    bool GetStandardSize(int32_t kind, VPoint* size) override;
    bool GetSizeLimits(int32_t kind, VPoint* minimum, VPoint* maximum) override;
    bool KeepsProportions(int32_t kind) override;
    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override;
    bool GetTextRect(int32_t drawing, OVObjectId object, int32_t fieldId, VRect* rect) override;
    bool GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward, VPoint* point) override;
    bool AddOutline(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port) override;
    bool DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port) override;
    bool DrawHandles(int32_t drawing, OVObjectId object, imgPort* port) override;
    int32_t HitText(int32_t drawing, OVObjectId object, VPoint point, uint16_t* orientation) override;
    int32_t HitHandle(int32_t drawing, OVObjectId object, VPoint point) override;
    int32_t HitObject(int32_t drawing, OVObjectId object, VPoint point) override;
    bool ShowsSymbolNumberForKind(int32_t kind) override;

    // The shapes whose elements are being walked, outermost first.
    static const std::vector<int32_t>& WalkChain();
    // Whether an element of `kind` must not be walked into now: a shape
    // already on the chain.
    static bool IsOnWalkChain(int32_t kind);

    // Places a shape's elements, with their attributes, fields and pictures,
    // as separate objects of the window's drawing through `command`, placed
    // into `rect` and selected. True without doing anything for a rectangle
    // under 5 units either way (lines excepted).
    bool CreateShapeElements(int32_t kind, const VRect& rect, OVDrawingWindow* window, CreateSymbolCmd* command);
    // Creates new objects from a chain of creation outlines (posting one
    // command to the window), or moves and resizes the objects of the
    // outlines. False without the window's drawing.
    bool CreateSymbolsFromList(OVDrawingWindow* window, VDragOutline* outlines);
    // One object per outline of kind and normalised rectangle (a line keeps
    // the rectangle as drawn), skipping rectangles under 5 x 5; a shape in a
    // window that edits a shape becomes separate elements. All or nothing:
    // on a failure no object is left behind and nothing is posted.
    bool CreateNewSymbols(OVDrawingWindow* window, VDragOutline* outlines);

private:
    OVShapeArray* Shapes() const;
    // The shape's drawing; null when the kind names no shape.
    OVDrawing* ShapeDrawingOf(int32_t kind) const;
    // The symbol's rectangle with its turns undone: the frame its elements
    // are placed in.
    static VRect UnturnedRect(const OVObjectRecord& symbol);
    // From the unturned frame to the symbol's orientation, and back.
    static void TurnRect(const OVObjectRecord& symbol, VRect& rect);
    static void TurnPoint(const OVObjectRecord& symbol, VPoint& point);
    static void TurnPointBack(const OVObjectRecord& symbol, VPoint& point);
    // Draws the box that stands for an element that would recurse.
    static void DrawSubstituteBox(imgPort* port, const VRect& rect);
};
