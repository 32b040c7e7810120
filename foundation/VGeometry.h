// Plane geometry on document points and rectangles: distances, line and
// segment intersections, hit tests against segments and ellipses, rectangle
// intersection and proportional mapping between frames.
//
// A segment is held in a VRect: its first point in top/left, its second in
// bottom/right. Results are integers; values are rounded half up
// (floor(x + 0.5)) unless a function says otherwise. Out points may be null
// where noted; they are written only when the answer is true.
#pragma once

#include "foundation/VRect.h"

#include <cstdint>

struct OVLinePoint;

// Distance between two points, rounded half up.
int PointDistance(VPoint a, VPoint b);

// The vertical coordinate of the line through p1 and p2 at at.h, rounded half
// up. A vertical line (equal h) has no single answer: p1.v is given.
int16_t InterpolateV(VPoint p1, VPoint p2, VPoint at);

// Whether the infinite lines through (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4)
// meet, x horizontal and y vertical. Lines of equal direction meet only when
// both are horizontal or both vertical and at most 1 unit apart. A meeting
// point outside the 16-bit coordinate range counts as no meeting.
bool IntersectLines(double x1, double y1, double x2, double y2,
                    double x3, double y3, double x4, double y4, VPoint* out);
// The same for two lines each given by two points in a segment record.
bool IntersectLines(const VRect& line1, const VRect& line2, VPoint* out);

// The segments' lines meet at a point that lies on both within 1 unit.
bool SegmentsIntersect(const VRect& segment1, const VRect& segment2, VPoint* out);
// The infinite line through `line` meets `segment` within 1 unit of it.
bool LineSegmentIntersection(const VRect& line, const VRect& segment, VPoint* out);
// Where the segment's infinite line crosses one of the rectangle's diagonals
// inside the rectangle (edges included): the top-left to bottom-right one
// first, then top-right to bottom-left.
bool SegmentRectIntersection(const VRect& segment, const VRect& rect, VPoint* out);

// Whether the point lies within `tolerance` of the segment: strictly inside
// its bounding box widened by the tolerance, and, for a slanted segment, at
// most the tolerance away along the axis in which the segment changes less.
bool PointOnSegment(const VRect& segment, VPoint point, int tolerance);

// Whether the point lies inside the ellipse of the rectangle. An ellipse with
// a zero radius contains every point.
bool PointInEllipse(const VRect& rect, VPoint point);

// Where the segment's line crosses the ellipse of the rectangle: of the two
// crossings the one nearer to the segment's first point (the second on a tie).
// With a null out point only the existence is answered.
bool LineEllipseIntersection(const VRect& segment, const VRect& rect, VPoint* out);

// Where a line of stored points meets a rectangle. The first point inside the
// rectangle (edges included) gives both indices (0-based) and itself.
// Otherwise the first segment (points i and i + 1) that crosses the
// rectangle's border gives firstIndex = i, secondIndex = -1 and the middle of
// its nearest and farthest crossings. False when neither.
bool FindPointsInRect(const OVLinePoint* points, int32_t count, const VRect& rect,
                      int32_t* firstIndex, int32_t* secondIndex, VPoint* out);

// Whether the intersection of the two rectangles is not empty.
bool RectsIntersect(const VRect& a, const VRect& b);
// The intersection (larger top and left, smaller bottom and right) and
// whether it is not empty.
bool IntersectRects(const VRect& a, const VRect& b, VRect* out);

// Maps points proportionally from the source frame onto the target frame;
// each result is truncated towards zero and kept within 16 bits. A source
// frame without width (height) maps every point to the target's left (top).
bool MapPointsBetween(VPoint* points, VPoint fromTopLeft, VPoint fromBottomRight,
                      VPoint toTopLeft, VPoint toBottomRight, int32_t count);
// Maps a rectangle the same way; a rectangle equal to the source frame
// becomes the target frame exactly.
bool MapRectBetween(VRect* rect, VPoint fromTopLeft, VPoint fromBottomRight,
                    VPoint toTopLeft, VPoint toBottomRight);
