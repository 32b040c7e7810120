// A solid 1-pixel pen of one colour and a solid brush of another (or the
// stock null brush), made and selected while it lives.
#pragma once

#include <windows.h>

class SolidPenAndBrush {
public:
    SolidPenAndBrush(HDC dc, COLORREF pen, COLORREF brush);
    SolidPenAndBrush(HDC dc, COLORREF pen); // the null brush
    ~SolidPenAndBrush();
    SolidPenAndBrush(const SolidPenAndBrush&) = delete;
    SolidPenAndBrush& operator=(const SolidPenAndBrush&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
};
