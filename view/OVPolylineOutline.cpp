#include "view/OVPolylineOutline.h"

#include "foundation/imgPort.h"

void OVPolylineOutline::Init(VPoint point, int32_t penWidth)
{
    VDragOutline::Init(VRect(point, point), kPolylineKind);
    SetPenWidth(penWidth > 0 ? penWidth : 1);
    points_.clear();
    points_.reserve(5);
    points_.emplace_back(point.v, point.h);
}

void OVPolylineOutline::FixEndPoint(VPoint shownDelta)
{
    const VPoint end = EndPoint();
    if (points_.empty() || points_.back().Point() != end)
        points_.emplace_back(end.v, end.h);
    // Held top left at the new point; the moving corner is where the current
    // offset puts it, so the rubber line is empty until the mouse moves on.
    const VPoint base(int16_t(end.v - shownDelta.v), int16_t(end.h - shownDelta.h));
    SetRects(VRect(end, base), VRect(end, end));
}

bool OVPolylineOutline::DrawSegments(imgPort* port)
{
    if (!port || points_.size() < 2)
        return port != nullptr;
    if (!SetUpPort(port))
        return false;
    std::vector<VPoint> corners;
    corners.reserve(points_.size());
    for (const OVLinePoint& point : points_)
        corners.push_back(point.Point());
    for (size_t i = 1; i < corners.size(); ++i)
        port->DrawPolyline(&corners[i - 1], 2);
    return true;
}
