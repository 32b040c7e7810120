// A large chart made in code for the benchmarks: n symbols of 60 x 30 in 50
// columns at a pitch of 100 x 60 (every 25th an oval, the rest rectangles)
// and n connecting lines. 60 % of the lines join a symbol to the one below
// (straight or slanted two-point paths), the rest join it to one 1 to 3 rows
// down and 1 to 3 columns across along paths 1 (an L), 3 (a Z) and 13 (a
// detour). Every line is routed once, so it has its points and rectangle.
// Header only: each benchmark source is a program of its own.
#pragma once

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVLineRouter.h"
#include "symbols/OVObjectKind.h"

#include <cstdint>
#include <vector>

namespace routing_chart {

constexpr int kColumns = 50;
constexpr int kPitchH = 100;
constexpr int kPitchV = 60;
constexpr int kWidth = 60;
constexpr int kHeight = 30;
constexpr int kMargin = 40;

// A small seeded generator, the same on every machine.
struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Range(int low, int high) { return low + int(Next() % uint32_t(high - low + 1)); }
};

struct Chart {
    int32_t drawing = 0;
    std::vector<OVObjectId> symbols;
    std::vector<OVObjectId> lines;
};

inline VRect SymbolRect(int index)
{
    const int row = index / kColumns, column = index % kColumns;
    const int top = kMargin + row * kPitchV, left = kMargin + column * kPitchH;
    return VRect(int16_t(top), int16_t(left), int16_t(top + kHeight), int16_t(left + kWidth));
}

// The route step for one connecting line: its stored path fitted to the
// current rectangles of its symbols, stored as LinePts, and the line's
// rectangle set to the points' bounds. False when the line cannot be routed.
inline bool RouteOneLine(OVDocument& document, int32_t drawingNumber, OVObjectId line)
{
    OVDrawing* drawing = document.GetDrawing(drawingNumber);
    OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    auto* lines = static_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine));
    OVLinePointBlock path;
    OVLineConnection connection;
    if (!record || !lines || !lines->GetPathPoints(record->fieldsRecord, &path) ||
        !OVLineConnection::ReadField(document, record->fieldsRecord, &connection))
        return false;
    const OVObjectRecord* start = drawing->GetObject(connection.startId);
    const OVObjectRecord* end = drawing->GetObject(connection.endId);
    if (!start || !end)
        return false;
    OVRouteContext context;
    context.oldStart = connection.startRect;
    context.oldEnd = connection.endRect;
    context.newStart = start->bounds;
    context.newEnd = end->bounds;
    context.startManager = document.GetSymbolManager(start->kind);
    context.endManager = document.GetSymbolManager(end->kind);
    context.drawing = drawingNumber;
    context.startId = connection.startId;
    context.endId = connection.endId;
    int32_t count = path.Count();
    if (!OVLineRouter::RouteLine(path.points.data(), &count, context))
        return false;
    path.points.resize(size_t(count));
    path.bounds = GetLinePointsBounds(path.points.data(), count);
    if (!path.WriteField(document, record->fieldsRecord, document.GetDataKeyField(kKeyLinePts)))
        return false;
    record->bounds = path.bounds;
    return true;
}

// Makes the chart on the document's top drawing; false when an object or
// value cannot be made.
inline bool Build(OVDocument& document, int n, uint32_t seed, Chart* chart)
{
    chart->drawing = document.GetRootDrawing();
    OVDrawing* drawing = document.GetDrawing(chart->drawing);
    auto* lines = static_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine));
    if (!drawing || !lines)
        return false;
    const int rows = (n + kColumns - 1) / kColumns;
    drawing->SetSize(VPoint(int16_t(kMargin * 2 + rows * kPitchV), int16_t(kMargin * 2 + kColumns * kPitchH)));
    for (int i = 0; i < n; ++i) {
        const OVObjectId id = drawing->NewObject(i % 25 == 24 ? kKindOval : kKindRectangle);
        OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            return false;
        record->bounds = SymbolRect(i);
        record->shadowStyle = 0;
        chart->symbols.push_back(id);
    }
    Random random{seed};
    static const int16_t kPaths[] = {1, 3, 13};
    for (int i = 0; i < n; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        int target;
        OVLinePoint points[OVLinePathTemplate::kMaxPoints];
        int count = 2;
        VRect startRef, endRef;
        int16_t pathNumber = 0;
        const bool down = random.Next() % 100 < 60;
        if (down) {
            // The one below, or above on the last row.
            target = row + 1 < rows && i + kColumns < n ? i + kColumns : i - kColumns;
            startRef = SymbolRect(i);
            endRef = SymbolRect(target);
            const VPoint a = OVLineRouter::Centre(startRef), b = OVLineRouter::Centre(endRef);
            if (random.Next() % 2) {
                points[0] = OVLinePoint(a.v, a.h);
                points[1] = OVLinePoint(b.v, a.h);
            } else {
                points[0] = OVLinePoint(a.v, int16_t(a.h - 10));
                points[1] = OVLinePoint(b.v, int16_t(b.h + 10));
            }
        } else {
            int rowsDown = random.Range(1, 3), across = random.Range(1, 3);
            if (random.Next() % 2)
                across = -across;
            int targetRow = row + rowsDown, targetColumn = column + across;
            if (targetRow >= rows || targetRow * kColumns + targetColumn >= n)
                targetRow = row - rowsDown;
            if (targetRow < 0)
                targetRow = row == 0 ? 1 : 0; // a chart of few rows
            if (targetColumn < 0 || targetColumn >= kColumns)
                targetColumn = column - across;
            target = targetRow * kColumns + targetColumn;
            pathNumber = kPaths[random.Next() % 3];
            OVLinePathTemplate path;
            GetLinePathTemplate(&path, pathNumber, 200);
            count = path.count;
            for (int p = 0; p < count; ++p)
                points[p] = path.points[p];
            startRef = path.startBox;
            endRef = path.endBox;
        }
        const OVObjectId line = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(line);
        if (!record)
            return false;
        record->lineSetting = pathNumber;
        record->firstBendDistance = 200;
        if (!lines->SetPathPoints(record->fieldsRecord, points, count) ||
            !drawing->ConnectLine(line, chart->symbols[size_t(i)], startRef, chart->symbols[size_t(target)], endRef))
            return false;
        record->bounds = GetLinePointsBounds(points, count);
        chart->lines.push_back(line);
        if (!RouteOneLine(document, chart->drawing, line))
            return false;
    }
    return true;
}

// Moves every symbol by a seeded offset of up to a third of the pitch.
inline void MoveSymbols(OVDocument& document, const Chart& chart, uint32_t seed)
{
    OVDrawing* drawing = document.GetDrawing(chart.drawing);
    Random random{seed};
    for (OVObjectId id : chart.symbols)
        if (OVObjectRecord* record = drawing->GetObject(id)) {
            const int dv = random.Range(-kPitchV / 3, kPitchV / 3), dh = random.Range(-kPitchH / 3, kPitchH / 3);
            record->bounds = VRect(int16_t(record->bounds.top + dv), int16_t(record->bounds.left + dh),
                                   int16_t(record->bounds.bottom + dv), int16_t(record->bounds.right + dh));
        }
}

} // namespace routing_chart
