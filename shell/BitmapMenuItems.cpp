/*
 * Ties fixed menu positions and command ids to bitmap ids and loads them into the bitmap menus
 * that the frame owns. AttachBitmapMenus finds each submenu by its position, attaches the matching
 * frame menu and then sets its pictures from the tables. Begin and end arrows share one bitmap
 * table, which ArrowheadBitmap also reads. The tables therefore have to stay in step with the menu
 * resource's order and command numbers.
 */
#include "shell/BitmapMenuItems.h"

#include "shell/OVMainFrame.h"

namespace {

// One menu command with its picture; newColumn marks the item that starts a further column.
struct Item {
    UINT command;
    UINT bitmap;
    bool newColumn;
};

// Line paths: odd paths, then even paths.
const Item kLinePaths[] = {
    {32092, 220, false}, {32093, 224, true},  {32094, 225, false}, {32095, 226, false},
    {32096, 227, false}, {32097, 228, false}, {32098, 229, false}, {32099, 230, false},
    {32100, 191, false}, {32101, 221, false}, {32102, 222, false}, {32103, 223, false},
};

// Begin arrows: three columns of eight (column c holds 32774 + c, + 3, ...);
// item n shows the head of style n + 1.
const UINT kBeginArrowBitmaps[24] = {211, 198, 200, 204, 202, 207, 199, 206, 203, 192, 218, 196,
                                     197, 193, 219, 231, 208, 195, 217, 201, 216, 194, 214, 215};
const UINT kInsideArrowBitmaps[10] = {211, 204, 202, 207, 199, 206, 203, 192, 218, 196};
const Item kPenWidths[] = {{32834, 213, false}, {32835, 210, false}, {32836, 212, false},
                           {32837, 209, false}, {32838, 205, false}};
// Justifications: columns Left, Center, Right, Full; rows Top, Center, Bottom.
const UINT kJustificationBitmaps[12] = {301, 294, 295, 296, 297, 298, 299, 300, 290, 291, 292, 293};

// Item n has the command first + n. Items 1 to breakCount head the further columns, so a
// breakCount of 2 gives three columns: for begin arrows, commands 32775 and 32776 head the second
// and third.
void SetArrows(OVBitmapMenu& menu, UINT first, const UINT* bitmaps, int count, int breakCount)
{
    for (int n = 0; n < count; ++n)
        menu.SetItemBitmap(first + UINT(n), bitmaps[n], n >= 1 && n <= breakCount);
}

} // namespace

UINT ArrowheadBitmap(int style)
{
    // Styles count from 1 and the table from 0: style 1 gives 211 and style 24 gives 215. The
    // range check also guards the index.
    return style >= 1 && style <= 24 ? kBeginArrowBitmaps[style - 1] : 0;
}

bool AttachBitmapMenus(OVMainFrame& frame, HMENU bar, bool justificationColumns)
{
    HMENU lines = bar ? ::GetSubMenu(bar, 3) : nullptr;
    if (!lines)
        return false;
    // Both popups are looked up before anything is attached, so a false answer leaves the frame's
    // menus as they were.
    HMENU format = ::GetSubMenu(bar, 2);
    if (!format)
        return false;

    // Indexed by position in the Lines popup; the order must match both that popup and the switch
    // below.
    const OVMainFrame::BitmapMenu linesMenus[] = {OVMainFrame::kLinePaths, OVMainFrame::kBeginArrow,
                                                  OVMainFrame::kInsideArrow, OVMainFrame::kEndArrow,
                                                  OVMainFrame::kPenWidth};
    for (int position = 0; position < 5; ++position) {
        HMENU submenu = ::GetSubMenu(lines, position);
        // A missing submenu is passed over and the remaining ones still get their pictures.
        if (!submenu)
            continue;
        OVBitmapMenu& menu = frame.GetBitmapMenu(linesMenus[position]);
        menu.Attach(submenu);
        switch (position) {
        case 0:
            for (const Item& item : kLinePaths)
                menu.SetItemBitmap(item.command, item.bitmap, item.newColumn);
            break;
        case 1:
            SetArrows(menu, 32774, kBeginArrowBitmaps, 24, 2);
            break;
        case 2:
            SetArrows(menu, 32798, kInsideArrowBitmaps, 10, 1);
            break;
        case 3:
            // End arrow n shows the picture of begin arrow n - 34.
            SetArrows(menu, 32808, kBeginArrowBitmaps, 24, 2);
            break;
        default:
            for (const Item& item : kPenWidths)
                menu.SetItemBitmap(item.command, item.bitmap, item.newColumn);
            break;
        }
    }
    // A missing justification submenu does not count as failure. With columns wanted, commands
    // 20016, 20017 and 20018 head Center, Right and Full, following 20015 in the first column.
    if (HMENU justification = ::GetSubMenu(format, 5)) {
        OVBitmapMenu& menu = frame.GetBitmapMenu(OVMainFrame::kJustification);
        menu.Attach(justification);
        for (int n = 0; n < 12; ++n)
            menu.SetItemBitmap(20015 + UINT(n), kJustificationBitmaps[n],
                               justificationColumns && n >= 1 && n <= 3);
    }
    return true;
}
