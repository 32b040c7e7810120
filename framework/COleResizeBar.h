// The hatched border around a document active in place, with handles at its
// corners and sides: dragging one asks the container for a new place of the
// object (its frame tells the container's site).
#pragma once

#include "framework/CWnd.h"

class COleResizeBar : public CWnd {
    DECLARE_RUNTIME_CLASS(COleResizeBar)

public:
    // Width of the border, in pixels.
    static constexpr int kBorder = 4;

    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0xE803);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(HDC) override { return true; }

private:
    // The edges (1 left, 2 top, 4 right, 8 bottom) under a client point.
    int EdgesAt(POINT point) const;
    void Finish(int edges, POINT point);

    int dragEdges_ = 0;
    POINT dragStart_ = {0, 0};
};
