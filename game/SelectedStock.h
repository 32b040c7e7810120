// The stock brush and pen given, selected while it lives; the old ones are
// selected back.
#pragma once

#include <windows.h>

class SelectedStock {
public:
    SelectedStock(HDC dc, int brush, int pen);
    ~SelectedStock();
    SelectedStock(const SelectedStock&) = delete;
    SelectedStock& operator=(const SelectedStock&) = delete;

private:
    HDC dc_;
    HGDIOBJ oldBrush_;
    HGDIOBJ oldPen_;
};
