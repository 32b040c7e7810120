/*
 * Creates a pen, and a brush if a second colour is given, and keeps them selected for the object's
 * life.
 */
#include "game/SolidPenAndBrush.h"

SolidPenAndBrush::SolidPenAndBrush(HDC dc, COLORREF pen, COLORREF brush)
    : dc_(dc), pen_(::CreatePen(PS_SOLID, 1, pen)), brush_(::CreateSolidBrush(brush))
{
    oldPen_ = ::SelectObject(dc_, pen_);
    oldBrush_ = ::SelectObject(dc_, brush_);
}

SolidPenAndBrush::SolidPenAndBrush(HDC dc, COLORREF pen) : dc_(dc), pen_(::CreatePen(PS_SOLID, 1, pen)), brush_(nullptr)
{
    oldPen_ = ::SelectObject(dc_, pen_);
    oldBrush_ = ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
}

SolidPenAndBrush::~SolidPenAndBrush()
{
    ::SelectObject(dc_, oldBrush_);
    ::SelectObject(dc_, oldPen_);
    // Deleted after the old objects are back, since GDI objects must not be deleted while
    // selected.
    if (brush_)
        ::DeleteObject(brush_);
    ::DeleteObject(pen_);
}
