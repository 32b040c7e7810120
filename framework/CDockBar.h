// One edge of a frame where control bars dock: a strip that holds its bars
// in rows (left to right along the top and bottom, top to bottom along the
// sides) and grows to fit them; a row longer than the edge runs on in a
// further line. Without visible bars it takes no room.
#pragma once

#include "framework/CControlBar.h"

#include <vector>

class CDockBar : public CControlBar {
    DECLARE_RUNTIME_CLASS(CDockBar)
    DECLARE_MESSAGE_MAP()

public:
    // Made by CFrameWnd::EnableDocking for one of the four dock bar ids.
    bool Create(CFrameWnd* frame, UINT dockBarId);

    bool IsHorizontalEdge() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    // Puts `bar` into row `row` at `index` (-1: the end of the last row; a
    // row past the last starts new rows; `newRow` puts a new row in at
    // `row`). The bar becomes a child of this.
    void Insert(CControlBar* bar, int row, int index, bool newRow = false);
    void Remove(CControlBar* bar);
    bool Contains(const CControlBar* bar) const;
    // Where `bar` is: its row and index, false when it is not here.
    bool Find(const CControlBar* bar, int& row, int& index) const;
    const std::vector<std::vector<CControlBar*>>& Rows() const { return rows_; }
    bool HasVisibleBars() const;

    // The thickness needed for `length` pixels along the edge; with
    // `apply` the bars are moved to their places.
    int Layout(int length, bool apply);
    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;

    // Where a bar dropped at `point` (client) goes: row and index, and
    // whether it makes a new row there.
    void DropPlace(POINT point, int& row, int& index, bool& newRow) const;

protected:
    bool IsDragPoint(POINT) const override { return false; }
    void PostNcDestroy() override { delete this; }

private:
    std::vector<std::vector<CControlBar*>> rows_;
    // The lines of the last layout: their row, start and thickness.
    struct Line {
        int row;
        int start;
        int thickness;
    };
    std::vector<Line> lines_;
    int length_ = 0;
};
