// The pictures of the document menu's Lines submenus (line paths, begin,
// inside and end arrowheads, pen widths) and of the Format menu's
// justifications: which command shows which bitmap, and where a column starts.
#pragma once

#include <windows.h>

class OVMainFrame;

// Attaches the frame's bitmap menus to the submenus of `bar` (the Lines
// popup at position 3, the Format popup at position 2) and gives their
// items pictures; with `justificationColumns` false the twelve
// justifications stay in one column. False when `bar` lacks either popup.
bool AttachBitmapMenus(OVMainFrame& frame, HMENU bar, bool justificationColumns);

// The picture of an arrowhead style (1 to 24) in the Begin and End Arrow
// menus; 0 for any other style.
UINT ArrowheadBitmap(int style);
