/*
 * Supplies the point patterns for line paths and builds the command that applies one of them to
 * the selected connecting lines. GetLinePathTemplate picks a pattern by number and works the bend
 * distance into its coordinates, using one of a few box layouts. CreateLinePathCmd turns a menu
 * command into a path number and passes each selected connecting line to an OVModifyLinePoints;
 * the caller owns the command it gets back.
 */
#include "symbols/OVLinePath.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVObjectFilter.h"
#include "symbols/OVModifyLinePoints.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

int16_t Coordinate(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

struct GridPoint {
    int32_t v;
    int32_t h;
};

// Layout A starts at 0 and suits bends between the boxes or beyond the end box. Layout B leaves
// 1000 units before the start box for paths that bend on that side.
constexpr VRect kLayoutAStart(0, 0, 1000, 1000);
constexpr VRect kLayoutAEnd(2000, 2000, 3000, 3000);
constexpr VRect kLayoutBStart(1000, 1000, 2000, 2000);
constexpr VRect kLayoutBEnd(3000, 3000, 4000, 4000);

// Needs the path zeroed beforehand, as it sets nothing beyond the given points, and at most
// kMaxPoints of them, as it does not check.
void Fill(OVLinePathTemplate& path, const VRect& start, const VRect& end, std::initializer_list<GridPoint> points)
{
    path.startBox = start;
    path.endBox = end;
    path.count = int16_t(points.size());
    int i = 0;
    for (const GridPoint& point : points)
        path.points[i++] = OVLinePoint(Coordinate(point.v), Coordinate(point.h));
}

} // namespace

bool GetLinePathTemplate(OVLinePathTemplate* path, int32_t pathNumber, int32_t bend)
{
    if (!path)
        return false;
    std::memset(static_cast<void*>(path), 0, sizeof(*path));
    // The low 16 bits are read as signed, so 65535 becomes -1. Sums such as 4000 + d are formed in
    // 32 bits and clamped in Fill.
    const int32_t d = int16_t(bend & 0xFFFF);
    const VRect& aStart = kLayoutAStart;
    const VRect& aEnd = kLayoutAEnd;
    const VRect& bStart = kLayoutBStart;
    const VRect& bEnd = kLayoutBEnd;
    switch (int16_t(pathNumber & 0xFFFF)) {
    case 1: Fill(*path, aStart, aEnd, {{500, 500}, {500, 2500}, {2500, 2500}}); break;
    case 2: Fill(*path, aStart, aEnd, {{500, 500}, {2500, 500}, {2500, 2500}}); break;
    // The bend lies d beyond the start box's far edge: d = 500 puts it at v 1500, halfway between
    // the boxes.
    case 3: Fill(*path, aStart, aEnd, {{500, 500}, {1000 + d, 500}, {1000 + d, 2500}, {2500, 2500}}); break;
    case 4: Fill(*path, aStart, aEnd, {{500, 500}, {500, 1000 + d}, {2500, 1000 + d}, {2500, 2500}}); break;
    // Here the bend lies before the start box: d = 200 gives 1000 - 200 = 800.
    case 5: Fill(*path, bStart, bEnd, {{1500, 1500}, {1000 - d, 1500}, {1000 - d, 3500}, {3500, 3500}}); break;
    case 6: Fill(*path, aStart, aEnd, {{500, 500}, {3000 + d, 500}, {3000 + d, 2500}, {2500, 2500}}); break;
    case 7: Fill(*path, bStart, bEnd, {{1500, 1500}, {1500, 1000 - d}, {3500, 1000 - d}, {3500, 3500}}); break;
    case 8: Fill(*path, aStart, aEnd, {{500, 500}, {500, 3000 + d}, {2500, 3000 + d}, {2500, 2500}}); break;
    case 9: Fill(*path, VRect(0, 0, 1000, 1000), VRect(0, 2000, 1000, 3000), {{500, 500}, {500, 2500}}); break;
    // Paths 11 and 12 run from edge to edge instead of from centre to centre.
    case 11: Fill(*path, aStart, aEnd, {{500, 1000}, {2500, 2000}}); break;
    case 12: Fill(*path, aStart, aEnd, {{1000, 500}, {2000, 2500}}); break;
    case 13:
        // Paths 13 to 16 leave one box edge, go round outside both boxes at distance d and come in
        // at the opposite edge of the end box.
        Fill(*path, bStart, bEnd,
             {{1500, 1000}, {1500, 1000 - d}, {1000 - d, 1000 - d}, {1000 - d, 4000 + d}, {3500, 4000 + d},
              {3500, 4000}});
        break;
    case 14:
        Fill(*path, bStart, bEnd,
             {{1500, 1000}, {1500, 1000 - d}, {4000 + d, 1000 - d}, {4000 + d, 4000 + d}, {3500, 4000 + d},
              {3500, 4000}});
        break;
    case 15:
        Fill(*path, bStart, bEnd,
             {{1000, 1500}, {1000 - d, 1500}, {1000 - d, 1000 - d}, {4000 + d, 1000 - d}, {4000 + d, 3500},
              {4000, 3500}});
        break;
    case 16:
        Fill(*path, bStart, bEnd,
             {{1000, 1500}, {1000 - d, 1500}, {1000 - d, 4000 + d}, {4000 + d, 4000 + d}, {4000 + d, 3500},
              {4000, 3500}});
        break;
    case 17:
    // Paths 17 to 20 pass through the gap between the boxes at 2500, midway between 2000 and 3000.
    case 18:
        Fill(*path, bStart, bEnd,
             {{1500, 1000}, {1500, 1000 - d}, {2500, 1000 - d}, {2500, 4000 + d}, {3500, 4000 + d},
              {3500, 4000}});
        break;
    case 19:
    case 20:
        Fill(*path, bStart, bEnd,
             {{1000, 1500}, {1000 - d, 1500}, {1000 - d, 2500}, {4000 + d, 2500}, {4000 + d, 3500},
              {4000, 3500}});
        break;
    default: // 10, and every number outside 1..20: centre to centre
        Fill(*path, aStart, aEnd, {{500, 500}, {2500, 2500}});
        break;
    }
    return true;
}

OVModifyLinePoints* CreateLinePathCmd(OVDrawingWindow* window, int32_t command)
{
    if (command < kFirstLinePathCommand || command > kLastLinePathCommand || !window || !window->IsChartWindow())
        return nullptr;
    OVDocument* document = window->GetDrawingDocument();
    const int32_t number = window->GetDrawingNumber();
    OVDrawing* drawing = document ? document->GetDrawing(number) : nullptr;
    if (!drawing)
        return nullptr;
    auto* built = new OVModifyLinePoints;
    if (!built->Init(document, number)) {
        delete built;
        return nullptr;
    }
    // Command 32092 gives path 1 and 32111 gives path 20.
    const int16_t pathNumber = int16_t(command - (kFirstLinePathCommand - 1));
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        // Selected objects of other kinds are passed over. A missing record or a line that cannot
        // be added discards the whole command, so no partly filled one is returned.
        if (!record || (record->kind == kKindConnectingLine &&
                        !built->AddLine(id, pathNumber, 0, nullptr, nullptr, nullptr))) {
            delete built;
            return nullptr;
        }
    }
    return built;
}
