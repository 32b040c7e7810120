/*
 * Swaps a stock brush and pen into a device context for a scope; stock objects need no deleting.
 */
#include "game/SelectedStock.h"

SelectedStock::SelectedStock(HDC dc, int brush, int pen)
    : dc_(dc), oldBrush_(::SelectObject(dc, ::GetStockObject(brush))), oldPen_(::SelectObject(dc, ::GetStockObject(pen)))
{
}

SelectedStock::~SelectedStock()
{
    ::SelectObject(dc_, oldPen_);
    ::SelectObject(dc_, oldBrush_);
}
