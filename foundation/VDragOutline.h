// One shape of a tracker's drag feedback: a line, rectangle, rounded rectangle
// or oval drawn in exclusive-or mode, so that drawing it twice erases it. A
// tracker keeps a list of them (newest first) and moves them all by one
// offset. Outlines of symbols and line points derive from it.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VPoint.h"
#include "foundation/VRect.h"

#include <cstdint>

class imgPort;
class VTracker;

class VDragOutline {
public:
    // Low byte: the shape. High byte: the edges that stay put when the
    // outline moves.
    enum Kind : uint16_t {
        kLine = 0x01, // from the rectangle's top-left to its bottom-right corner
        kRectangle = 0x02,
        kRoundRect = 0x04,
        kOval = 0x08,
        kNoNormalize = 0x10,
        kHoldTop = 0x0100,
        kHoldLeft = 0x0200,
        kHoldBottom = 0x0400,
        kHoldRight = 0x0800,
    };

    VDragOutline() = default;
    virtual ~VDragOutline() = default;
    VDragOutline(const VDragOutline&) = delete;
    VDragOutline& operator=(const VDragOutline&) = delete;

    // Kind, no owner, no next; a black pen of width 1, no fill; base and
    // current both `rect`.
    void Init(const VRect& rect, uint16_t kind);

    void SetPenWidth(int32_t width) { penWidth_ = width; }
    void SetPenColor(const VColor& color) { penColor_ = color; }
    void SetPenKind(int32_t kind) { penKind_ = kind; }
    void SetFillColor(const VColor& color) { fillColor_ = color; }
    void SetFillKind(int32_t kind) { fillKind_ = kind; }

    // Exclusive-or pen mode and the outline's pen and fill; false for a null
    // port.
    virtual bool SetUpPort(imgPort* port);
    // Draws the current shape.
    virtual bool Draw(imgPort* port);
    // Current = base moved by the offset.
    virtual bool Offset(VPoint offset, uint32_t flags);
    // `source` moved by the offset, except for the held edges.
    virtual bool OffsetRect(VRect& out, const VRect& source, VPoint offset, uint32_t flags);

    // List helpers; each takes the first outline of a list.
    // Draws each outline; when one fails the ones before it are drawn again
    // (erased) and the answer is false: all or nothing.
    static bool DrawOutlines(VDragOutline* list, imgPort* port);
    // Offset on each outline; stops with false at the first failure.
    static bool OffsetOutlines(VDragOutline* list, VPoint offset, uint32_t flags);
    // The union of the base rectangles moved by the offset and normalised;
    // `out` is left alone for an empty list.
    static void GetOutlinesBounds(VDragOutline* list, VPoint offset, VRect& out, uint32_t flags);
    static void NormalizeRect(VRect& out, const VRect& source, bool normalize);

    VDragOutline* Next() const { return next_; }
    VTracker* Owner() const { return owner_; }
    uint16_t Kind() const { return kind_; }
    int32_t PenWidth() const { return penWidth_; }
    const VColor& PenColor() const { return penColor_; }
    int32_t PenKind() const { return penKind_; }
    const VColor& FillColor() const { return fillColor_; }
    int32_t FillKind() const { return fillKind_; }
    const VRect& Base() const { return base_; }
    const VRect& Current() const { return current_; }

protected:
    // For outlines whose fixed corner moves during a drag.
    void SetRects(const VRect& base, const VRect& current)
    {
        base_ = base;
        current_ = current;
    }

private:
    friend class VTracker;

    VDragOutline* next_ = nullptr;
    VTracker* owner_ = nullptr;
    uint16_t kind_ = 0;
    int32_t penWidth_ = 1;
    VColor penColor_ = VColor::kBlack;
    int32_t penKind_ = 3;
    VColor fillColor_ = VColor::kWhite;
    int32_t fillKind_ = 1;
    VRect base_;
    VRect current_;
};
