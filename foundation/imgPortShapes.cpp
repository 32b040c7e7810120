// The port's closed shapes: rectangles, ovals, rounded rectangles, polygons,
// and the exclusive-or rectangle of drag feedback.
#include "foundation/imgPort.h"

#include "foundation/PortPointBlock.h"
#include "foundation/ScopedPortFill.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace {

// Polygons of more points than this are split before they reach GDI.
constexpr int kMaxPolygonPoints = 4095;
constexpr int kMaxSplitDepth = 9;

// The mean of the vertical coordinates, rounded to the nearest, a half down.
LONG MeanVertical(const POINT* points, int count)
{
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += points[i].y;
    long long twice = 2 * sum;
    long long n = count;
    // floor((2 * sum + n - 1) / (2 * n)) rounds halves down, also below 0.
    long long numerator = twice + n - 1, denominator = 2 * n;
    long long mean = numerator / denominator;
    if (numerator % denominator != 0 && (numerator < 0) != (denominator < 0))
        --mean;
    return LONG(mean);
}

// Where the edge a-b crosses the horizontal line y.
POINT CrossingAt(POINT a, POINT b, LONG y)
{
    double t = double(y - a.y) / double(b.y - a.y);
    return POINT{LONG(std::lround(a.x + t * (b.x - a.x))), y};
}

} // namespace

// ---- Rectangles, ovals and rounded rectangles ----

bool imgPort::DrawRect(const VRect& rect)
{
    LoadWorkingState();
    return DrawShape(kRectShape, rect);
}

bool imgPort::DrawRectWith(const VRect& rect, const VColor& penColor, const VColor& fillColor, int32_t penKind,
                           int32_t fillKind, int32_t penWidth)
{
    LoadWorkingState();
    working_.UpdatePen(penColor, penKind, penWidth);
    working_.UpdateFill(fillColor, fillKind);
    return DrawShape(kRectShape, rect);
}

bool imgPort::DrawOval(const VRect& rect)
{
    LoadWorkingState();
    return DrawShape(kOvalShape, rect);
}

bool imgPort::DrawOvalWith(const VRect& rect, const VColor& penColor, const VColor& fillColor, int32_t penKind,
                           int32_t fillKind, int32_t penWidth)
{
    LoadWorkingState();
    working_.UpdatePen(penColor, penKind, penWidth);
    working_.UpdateFill(fillColor, fillKind);
    return DrawShape(kOvalShape, rect);
}

bool imgPort::DrawRoundRect(const VRect& rect)
{
    LoadWorkingState();
    return DrawShape(kRoundRectShape, rect);
}

bool imgPort::DrawXorRect(const VRect& rect, int hollow)
{
    int32_t previousMode = SetPenMode(kPenNotXor);
    LoadWorkingState();
    working_.SetPen(VColor::kBlack, kPortColor, 1);
    working_.SetFill(VColor::kBlack, hollow == 1 ? kPortNone : kPortColor);
    bool drawn = DrawShape(kRectShape, rect);
    SetPenMode(previousMode);
    return drawn;
}

int imgPort::CornerDiameter(const RECT& r) const
{
    int64_t corner = int64_t(working_.cornerSize) * zoom_ / 100;
    int64_t halfWidth = (r.right - r.left) / 2, halfHeight = (r.bottom - r.top) / 2;
    int64_t smallerHalf = std::min(halfWidth, halfHeight);
    if (smallerHalf < corner)
        corner = smallerHalf;
    return int(std::max<int64_t>(2, std::min<int64_t>(256, corner)));
}

void imgPort::PaintShape(ShapeKind kind, const RECT& r, int corner)
{
    switch (kind) {
    case kRectShape: ::Rectangle(dc_, r.left, r.top, r.right, r.bottom); break;
    case kOvalShape: ::Ellipse(dc_, r.left, r.top, r.right, r.bottom); break;
    case kRoundRectShape: ::RoundRect(dc_, r.left, r.top, r.right, r.bottom, corner, corner); break;
    }
}

bool imgPort::DrawShape(ShapeKind kind, const VRect& rect)
{
    RECT r = MapRect(rect);
    int corner = kind == kRoundRectShape ? CornerDiameter(r) : 0;

    if (recording_) {
        HRGN shape = nullptr;
        switch (kind) {
        case kRectShape: shape = ::CreateRectRgn(r.left, r.top, r.right, r.bottom); break;
        case kOvalShape: shape = ::CreateEllipticRgn(r.left, r.top, r.right, r.bottom); break;
        case kRoundRectShape:
            shape = ::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner, corner);
            break;
        }
        RecordShape(shape);
        return shape != nullptr;
    }
    if (!dc_)
        return false;

    const int32_t savedWidth = working_.penWidth;
    const int w = std::max<int32_t>(0, ScaleByPercent(std::max<int32_t>(working_.penWidth, 0), zoom_));
    working_.penWidth = w;
    uint32_t flags = kFrame | kFill;
    // Without a fill, the inside of a pattern pen's band is painted white.
    std::optional<ScopedPortFill> whiteInside;

    if (working_.penKind >= kPortFirstPattern) {
        // A pattern pen paints the frame as a band centred on the outline, at
        // least one unit wide: a pen of width 0 is a hairline, as solid pens are.
        const int band = std::max(1, w);
        const int half = band / 2, rest = band - half;
        {
            const auto penFill = ScopedPortFill::FromPen(working_);
            ApplyPenAndBrush(kFill);
            // Without a pen GDI leaves the right and bottom edges: paint up to them.
            PaintShape(kind, RECT{r.left - half, r.top - half, r.right + rest + 1, r.bottom + rest + 1}, corner);
        }
        r = RECT{r.left + rest, r.top + rest, r.right - half, r.bottom - half};
        if (working_.fillKind == kPortNone)
            whiteInside.emplace(working_, working_.fillColor, kPortWhite);
        flags = kFill;
    }
    if (flags & kFrame) {
        ApplyPenAndBrush(flags);
    } else {
        ApplyPenAndBrush(kFill);
        r.right += 1;
        r.bottom += 1;
    }
    if (r.right > r.left && r.bottom > r.top)
        PaintShape(kind, r, corner);

    working_.penWidth = savedWidth;
    return true;
}

// ---- Polygons ----

bool imgPort::DrawPolygon(const VPoint* points, int count)
{
    if (!points)
        return false;
    if (count <= 2)
        return DrawPolyline(points, count);
    LoadWorkingState();
    if (recording_) {
        // Recorded as mapped device points, like every other shape.
        POINT* mapped = SharedPointBlock(size_t(count) + 1);
        if (!mapped)
            return false;
        MapPoints(points, mapped, count);
        mapped[count] = mapped[0];
        HRGN shape = ::CreatePolygonRgn(mapped, count + 1, ALTERNATE);
        RecordShape(shape);
        return shape != nullptr;
    }
    POINT* device = SharedPointBlock(size_t(count));
    if (!device)
        return false;
    for (int i = 0; i < count; ++i)
        device[i] = OffsetAndScale(points[i]);
    return DrawPolygonPoints(device, count, kFrame | kFill);
}

bool imgPort::DrawPolygonPoints(const POINT* points, int count, uint32_t flags)
{
    if (!points || count < 3 || !dc_)
        return false;
    POINT* turned = LockTurnedPoints(points, count);
    if (!turned)
        return false;
    const int32_t savedWidth = working_.penWidth;
    working_.penWidth = ScaleByPercent(std::max<int32_t>(working_.penWidth, 0), zoom_);
    if (flags & kFill) {
        ApplyPenAndBrush(kFill);
        FillPolygonDevice(turned, count, 0);
    }
    if (flags & kFrame) {
        ApplyPenAndBrush(kFrame);
        // A frame has no line ends, so the stroke leaves the points alone.
        StrokePolyline(turned, count, false, (working_.closeFrame & 0xFF) != 0);
    }
    working_.penWidth = savedWidth;
    pointBuffer_.Unlock();
    return true;
}

void imgPort::FillPolygonDevice(const POINT* points, int count, int depth)
{
    if (count <= kMaxPolygonPoints || depth >= kMaxSplitDepth) {
        ::Polygon(dc_, points, count);
        return;
    }
    // Split at the horizontal line through the mean height: each edge that
    // crosses it gives its crossing point to both halves, and the walk
    // switches halves there.
    const LONG line = MeanVertical(points, count);
    std::vector<POINT> halves[2];
    try {
        halves[0].reserve(size_t(count) / 2 + 8);
        halves[1].reserve(size_t(count) / 2 + 8);
        int current = 0;
        for (int i = 0; i < count; ++i) {
            POINT a = points[i], b = points[(i + 1) % count];
            halves[current].push_back(a);
            if ((a.y < line) != (b.y < line)) {
                POINT crossing = CrossingAt(a, b, line);
                halves[current].push_back(crossing);
                current ^= 1;
                halves[current].push_back(crossing);
            }
        }
    } catch (const std::exception&) {
        // No memory for the halves: hand GDI the whole polygon.
        ::Polygon(dc_, points, count);
        return;
    }
    int first = halves[0].size() <= halves[1].size() ? 0 : 1;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<POINT>& half = halves[pass == 0 ? first : 1 - first];
        if (half.size() >= 3)
            FillPolygonDevice(half.data(), int(half.size()), depth + 1);
    }
}
