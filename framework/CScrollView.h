// A view that scrolls over a drawing larger than its window. Positions and
// sizes are 32-bit device pixels; the thumb's position is read with
// GetScrollInfo, so it is not cut to 16 bits. Scrolling moves the pixels
// already drawn and repaints only the strip that comes into view.
#pragma once

#include "framework/CView.h"

class CScrollView : public CView {
    DECLARE_RUNTIME_CLASS(CScrollView)

public:
    // The total size of the drawing and the page and line steps (0 for the
    // defaults: a tenth of the total a page, a tenth of a page a line).
    void SetScrollSizes(SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
    SIZE GetTotalSize() const { return total_; }
    POINT GetScrollPosition() const { return position_; }
    // Scrolls so that `position` is at the window's top left, held inside
    // the drawing.
    void ScrollToPosition(POINT position);
    // Scrolls by (dx, dy) pixels, held inside the drawing; false when it did
    // not move.
    bool ScrollBy(int dx, int dy);

    // Moves the origin so that drawing coordinates come out scrolled.
    void OnPrepareDC(HDC dc) override;

protected:
    void OnSize(UINT type, int width, int height) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;
    // The furthest position each way for the window's present size.
    POINT MaxPosition() const;
    void UpdateBars();

private:
    int NewPosition(int bar, UINT code, int current, int page, int line) const;

    SIZE total_ = {0, 0};
    SIZE page_ = {0, 0};
    SIZE line_ = {0, 0};
    POINT position_ = {0, 0};
    HWND barsWindow_ = nullptr; // the window whose bars show the sizes
    bool updatingBars_ = false;
};
