// The manager of the line kinds: connecting lines (2), lines (6), polygons (7)
// and the further open line kind (21). A line is drawn through its points;
// its rectangle is the frame the points are placed in. The points come from
// the line's fields record: the computed points (LinePts, a cache of the
// path placed into a reference rectangle; for connecting lines written by
// the router) or else the path (LinePathInfo) placed into the rectangle.
// Curve points are smoothed as quadratic splines and flattened; connecting
// lines show gaps or jumps where they cross lines beneath them.
#pragma once

#include "symbols/OVLinePointBlock.h"
#include "symbols/SymbolManager.h"

#include <windows.h>

#include <vector>

class PortScratchBuffer;
struct OVLineCrossing;

class LineSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(LineSymbolManager, SymbolManager)
    V_DECLARE_NEW(LineSymbolManager)

    // Half the side of the square within which a click hits a point, and the
    // tolerance of a click on a segment.
    static constexpr int kHitTolerance = 3;
    // Hit-testing, connection points and recorded regions flatten curves
    // at this depth.
    static constexpr int kHitDepth = 3;
    static constexpr int kMaxDepth = 8;
    // HitHandle's answer for a point of a line.
    static constexpr int32_t kPointHandle = 144;
    // Room around a connecting line for the arch of a jump, beyond the node size.
    static constexpr int kJumpMargin = 12;

    LineSymbolManager() { RegisterOwnClass(); }

    // ---- The manager's operations ---------------------------------------------

    bool GetStandardSize(int32_t kind, VPoint* size) override;
    bool GetSizeLimits(int32_t kind, VPoint* minimum, VPoint* maximum) override;
    bool GetBounds(int32_t drawing, OVObjectId object, VRect* bounds) override;
    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override;
    bool GetTextRect(int32_t drawing, OVObjectId object, int32_t fieldId, VRect* rect) override;
    // Turns the rectangle, the computed points (about the pivot), the path
    // (about its own centre) and a connecting line's reference rectangles;
    // a line keeps no orientation bits.
    bool Rotate(int32_t drawing, OVObjectId object, VPoint pivot, uint16_t flags) override;
    // An empty rectangle is widened to 1; the computed points are emptied so
    // that they are rebuilt for the new rectangle, except for a connecting
    // line whose points are kept.
    bool SetRect(int32_t drawing, OVObjectId object, const VRect& rect, bool keepPoints) override;
    bool GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward, VPoint* point) override;
    bool AddOutline(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port) override;
    bool DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port) override;
    bool DrawHandles(int32_t drawing, OVObjectId object, imgPort* port) override;
    int32_t HitText(int32_t drawing, OVObjectId object, VPoint point, uint16_t* orientation) override;
    int32_t HitHandle(int32_t drawing, OVObjectId object, VPoint point) override;
    int32_t HitObject(int32_t drawing, OVObjectId object, VPoint point) override;

    // ---- Points ------------------------------------------------------------------

    // The computed points. With a rectangle, missing or emptied points are
    // first rebuilt from the path for it and stored; the answer is then
    // true only when the points belong to exactly that rectangle. False
    // without points.
    bool GetLinePoints(uint32_t fieldsRecord, const VRect* rect, OVLinePointBlock* out);
    // The path; false when it is missing, damaged or empty.
    bool GetPathPoints(uint32_t fieldsRecord, OVLinePointBlock* out);
    // Stores a new path and empties the computed points. False when the
    // value cannot be written.
    bool SetPathPoints(uint32_t fieldsRecord, const OVLinePoint* points, int32_t count);
    // Without a block, the path's point count. With one, fills it with the
    // path's points placed into the block's bounds and answers the count.
    int32_t GetPathPointsInRect(uint32_t fieldsRecord, OVLinePointBlock* block);
    // The document's manager of connecting lines; null without a document
    // or without one installed.
    static LineSymbolManager* ForConnectingLines(const OVDocument* document);
    static VRect GetLinePointsBounds(const OVLinePoint* points, int32_t count)
    {
        return ::GetLinePointsBounds(points, count);
    }
    // The points of the line placed into `rect`: the computed points as they
    // are when they belong to it, else the computed points or the path
    // mapped into it. False without points.
    bool GetControlPoints(uint32_t fieldsRecord, const VRect& rect, OVLinePointBlock* out);

    // The points to draw for `rect`, curves flattened at `depth`, in the
    // shared point buffer (lock it for the answered count to read them).
    // `pieceSegments`, when given, receives for each drawn point after the
    // first the 1-based control segment its piece belongs to. 0 without a
    // record or points.
    int32_t ComputeDrawPoints(int32_t kind, const VRect& rect, uint32_t fieldsRecord, PortScratchBuffer& buffer,
                              int depth, bool* hasCurves, std::vector<int32_t>* pieceSegments = nullptr);
    // The buffer the manager draws and hit-tests with; made on first use,
    // grown when needed and kept for the program's life.
    static PortScratchBuffer& SharedPointBuffer();

    // 1-based index of the line's point within 3 of `point` in both
    // directions, the first in order; 0 none. `isEnd` tells the first or
    // last point.
    int32_t HitTestVertex(int32_t drawing, OVObjectId object, VPoint point, bool* isEnd);
    // 1-based index of the segment within 3 of `point`; 0 none. `isEnd`
    // tells the first or last segment.
    int32_t HitTestSegment(int32_t drawing, OVObjectId object, VPoint point, bool* isEnd);
    // Whether the flattened, closed polygon holds the point.
    bool PointInLinePolygon(int32_t drawing, OVObjectId object, VPoint point);

    // ---- Curves ------------------------------------------------------------------

    // The smoothed line through `control`: its first point, then every
    // quadratic piece in 2^depth points. Writes at most `capacity` points;
    // answers how many were written.
    static int32_t FlattenSpline(POINT* out, int32_t capacity, const POINT* control, int32_t count, int depth);
    // 2^depth for depths 1 to 8 (8 above), 1 for 0 or less.
    static int32_t SubdivisionCount(int depth);
    static int32_t FlattenedPointCapacity(int32_t segments, int depth);
    // The depth at which a port draws curves: 3 while a region is recorded,
    // on screen 4 up to 100 percent and 5 above, when printing by the zoom.
    static int DrawingDepth(const imgPort& port);

private:
    bool DrawLine(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort& port, bool outlineOnly);
    void DrawLineWithCrossings(uint32_t fieldsRecord, const std::vector<OVLineCrossing>& crossings,
                               const POINT* points, int32_t count, int depth, imgPort& port);
    static void DrawCrossingJump(POINT entry, POINT exit, int depth, imgPort& port);
    bool ReadCrossings(uint32_t fieldsRecord, std::vector<OVLineCrossing>* crossings);
    void EmptyComputedPoints(uint32_t fieldsRecord);
    bool FlattenedPoints(int32_t drawing, OVObjectId object, std::vector<POINT>* points,
                         std::vector<int32_t>* pieceSegments, int32_t* controlCount);
    int32_t FieldOf(int key);
};
