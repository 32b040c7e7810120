/*
 * Turns a client rectangle into positions for tools, wells and shapes, and turns points back into
 * cells and scroll moves. Layout does the reckoning and leaves it in the members, where ToolRect,
 * HitIndex, ThumbPosition and ScrollClick read it, so it has to run before them. ScrollClick and
 * ScrollToShow change only firstVisible; Layout must run again before the drawn count and the
 * arrow states match. Framework size requests are answered separately, by OVPaletteSizing.
 */
#include "symbols/OVPaletteLayout.h"

#include "framework/CControlBar.h"

#include <algorithm>
#include <cmath>

const int32_t OVPaletteLayout::kCellIds[kCells] = {
    0, 2, 1, 6, 8, 9, 10, 7,
    kFillWell, kFillWell, kPenWell, kPenWell, kTextWell, kTextWell, kShadowWell, kShadowWell,
};

// The class is how many 46-pixel groups fit side by side, in steps of 1, 2, 4 and 8: a width of
// 200 gives 4. Below 46 the previous class stays, as a class of 0 would make ToolRect divide by
// zero.
int OVPaletteLayout::WidthClassFor(int width, int previous)
{
    if (width >= 368)
        return 8;
    if (width >= 184)
        return 4;
    if (width >= 92)
        return 2;
    if (width >= 46)
        return 1;
    return previous;
}

void OVPaletteLayout::Layout(const RECT& clientRect, bool hasDocument, int count)
{
    client = clientRect;
    origin = {0, 2};
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    widthClass = WidthClassFor(width, widthClass);

    // Each group goes right of the previous one while the class is larger
    // than its threshold, else to the start of the next line.
    groupCount = 0;
    int x = origin.x, y = origin.y, lineBottom = origin.y;
    // For the 92-pixel groups, class 8 exceeds every threshold and gives one line; class 4 fails
    // only at the third group, giving two lines; class 2 gives four.
    auto place = [&](int groupWidth, int firstCell, int threshold) {
        if (groupCount > 0) {
            if (widthClass > threshold) {
                x = groups[groupCount - 1].rect.right;
            } else {
                x = origin.x;
                y = lineBottom;
            }
        }
        groups[groupCount].rect = {x, y, x + groupWidth, y + kCellHeight};
        groups[groupCount].firstCell = firstCell;
        lineBottom = std::max<int>(lineBottom, y + kCellHeight);
        ++groupCount;
    };
    if (widthClass == 1) {
        for (int half = 0; half < 8; ++half)
            place(46, half * 2, 8);
    } else {
        place(92, 0, 0);
        place(92, 4, 2);
        // A wide bar too low for one line of 46 but not for three puts the
        // wells on a second line.
        if (widthClass == 8 && height > 44 && height < 66)
            widthClass = 4;
        // If the class was just lowered to 4, the two groups already placed stay right, since both
        // classes put them side by side; ToolRect and HitIndex then count eight cells a line as
        // well.
        place(92, 8, 4);
        place(92, 12, 2);
    }
    const RECT& last = groups[groupCount - 1].rect;
    const int xe = last.right, ye = last.bottom;

    showsShapes = false;
    shapesDrawn = 0;
    shapeCount = count;
    if (!hasDocument) {
        scrollState = 0;
        shapeArea = {0, 0, 0, 0};
        return;
    }
    shapeArea = client;
    shapeArea.bottom -= kStripHeight;
    // Space below the tools is preferred, then space beside them; with too little of either, no
    // shapes are shown.
    if (shapeArea.bottom - shapeArea.top > ye + kShapeHeight) {
        shapeArea.top = ye;
        showsShapes = true;
    } else if (width > xe + kShapeWidth) {
        shapeArea.left = xe;
        showsShapes = true;
    }

    // Cells fill each column top to bottom; rows is the column's height in
    // cells, so scrolling moves by whole columns.
    rows = 1;
    if (showsShapes) {
        int fitting = 0;
        // The 43 and 45 admit whole cells only: an area from 90 to 284 holds rows at 90, 134, 178
        // and 222, and a width of 102 holds 2 columns, so up to 8 shapes are drawn.
        for (int top = shapeArea.top; top < shapeArea.bottom - 43; top += kShapeHeight)
            ++fitting;
        int columns = 0;
        for (int left = shapeArea.left; left < shapeArea.right - 45; left += kShapeWidth)
            ++columns;
        rows = std::max(1, fitting);
        const int remaining = std::max(0, count - firstVisible + 1);
        shapesDrawn = std::min(remaining, fitting * columns);
    }
    scrollState = 0;
    if (firstVisible > 1)
        scrollState |= 1;
    if (firstVisible - 1 + shapesDrawn < count)
        scrollState |= 2;
}

int OVPaletteLayout::CellIndexOf(int32_t id)
{
    for (int i = 0; i < kCells; ++i)
        if (kCellIds[i] == id)
            return i;
    return -1;
}

bool OVPaletteLayout::ToolRect(int index, RECT* rect) const
{
    if (index < 0)
        return false;
    if (index < kCells) {
        const int perLine = 2 * widthClass;
        const int line = index / perLine, column = index % perLine;
        RECT r;
        r.left = column * kCellWidth + origin.x;
        r.top = line * kCellHeight + origin.y;
        r.right = r.left + kCellWidth;
        r.bottom = r.top + kCellHeight;
        // Either half gives the whole well: in class 4, cell 10 starts as 46 to 69 and grows
        // right, cell 11 as 69 to 92 and grows left, both ending as 46 to 92.
        if (index >= 8) {
            if (index % 2)
                r.left -= kCellWidth;
            else
                r.right += kCellWidth;
        }
        *rect = r;
        return true;
    }
    const int p = index - kCells - firstVisible;
    if (!showsShapes || p < 0 || p >= shapesDrawn)
        return false;
    const int column = p / rows, row = p % rows;
    const int left = shapeArea.left + column * kShapeWidth, top = shapeArea.top + row * kShapeHeight;
    *rect = {left + 4, top + 4, left + kShapeWidth - 4, top + kShapeHeight - 4};
    return true;
}

int OVPaletteLayout::HitIndex(int x, int y, RECT* rect) const
{
    const POINT inCells = {x - origin.x, y - origin.y};
    if (inCells.x >= 0 && inCells.y >= 0 && ::PtInRect(&client, inCells)) {
        const int column = inCells.x / kCellWidth, line = inCells.y / kCellHeight;
        const int index = column + 2 * widthClass * line;
        if (column < 2 * widthClass && index < kCells) {
            ToolRect(index, rect);
            return index;
        }
    }
    if (!showsShapes)
        return -1;
    const POINT point = {x, y};
    if (!::PtInRect(&shapeArea, point))
        return -1;
    const int column = (x - shapeArea.left) / kShapeWidth, row = (y - shapeArea.top) / kShapeHeight;
    const int left = shapeArea.left + column * kShapeWidth, top = shapeArea.top + row * kShapeHeight;
    const RECT inner = {left + 6, top + 6, left + kShapeWidth - 6, top + kShapeHeight - 6};
    if (!::PtInRect(&inner, point) || row >= rows)
        return -1;
    const int position = rows * column + firstVisible + row;
    if (position > shapeCount || position - firstVisible >= shapesDrawn)
        return -1;
    *rect = inner;
    return kCells + position;
}

int OVPaletteLayout::ThumbPosition() const
{
    if (!showsShapes)
        return 0;
    const double track = double(client.right - client.left - 48);
    // Sets the columns scrolled past against all columns but two. With a track of 100, 40 shapes
    // in 4 rows and firstVisible 17, that is 4 of 8, so 50. Exactly two columns divide by zero;
    // the result is then not finite and the thumb stays at 0.
    const double t = track / (double(shapeCount) / rows - 2) * double(firstVisible / rows);
    if (!std::isfinite(t))
        return 0;
    return int(std::lround(std::clamp(t, 0.0, std::max(0.0, track))));
}

bool OVPaletteLayout::ScrollClick(int x, int y, bool* moved)
{
    *moved = false;
    if (y <= client.bottom - kStripHeight || y >= client.bottom)
        return false;
    const int before = firstVisible;
    if (x < client.left + 16) {
        if (scrollState & 1)
            firstVisible = std::max(firstVisible - rows, 1);
    } else if (x > client.right - 16) {
        if ((scrollState & 2) && firstVisible + rows <= shapeCount)
            firstVisible += rows;
    } else {
        const int thumb = client.left + 16 + ThumbPosition();
        if (x < thumb) {
            if (scrollState & 1)
                firstVisible = std::max(firstVisible - 2 * rows, 1);
        } else if (x > thumb + 16 && (scrollState & 2)) {
            // An arrow moves one column, the track two. Near the end the track moves one: with 40
            // shapes in 4 rows, 25 goes to 33, and so does 29.
            if (shapeCount - rows >= firstVisible + 2 * rows)
                firstVisible += 2 * rows;
            else if (firstVisible + rows <= shapeCount)
                firstVisible += rows;
        }
    }
    *moved = firstVisible != before;
    return true;
}

bool OVPaletteLayout::ScrollToShow(int position)
{
    if (position < 1 || (position >= firstVisible && position < firstVisible + 2 * rows))
        return false;
    // Goes to the start of the position's column, and back one if that column is the last: with 4
    // rows and 12 shapes, position 11 gives 9, then 5.
    firstVisible = rows * ((position - 1) / rows) + 1;
    if (shapeCount < firstVisible + rows)
        firstVisible = std::max(1, firstVisible - rows);
    return true;
}

// The first matching mode wins, and a request that matches none returns the size unchanged. A
// commit remembers the current size as the one a later MRU-width request restores.
SIZE OVPaletteSizing::Calc(int length, DWORD mode, SIZE frameClient)
{
    if (mode & LM_MRUWIDTH) {
        size = floating;
    } else if (mode & LM_COMMIT) {
        floating = size;
    } else if (mode & LM_VERTDOCK) {
        size = {102, length > 0 ? length : frameClient.cy};
        dockMode = mode;
    } else if (mode & LM_HORZDOCK) {
        size = {length > 0 ? length : frameClient.cx, 55};
        dockMode = mode;
    } else if ((mode & LM_HORZ) && !(mode & LM_STRETCH)) {
        size.cx = 108;
        // The height is a whole number of 44-pixel rows, at least one, plus 26: a length of 150
        // gives 3 rows and 158.
        size.cy = (mode & LM_LENGTHY) ? 26 + 44 * std::max((length - 10) / 44, 1) : floating.cy;
    }
    return size;
}
