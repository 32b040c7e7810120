// The help that a document view opens for F1 (WM_HELP): the drawing's own
// topic, or with Ctrl held the topic of the palette tool in hand.
#pragma once

#include <windows.h>

class OVWindow;

namespace OVViewHelp {

enum Topic : int {
    kContents = 2,
    kDrawing = 6,
    kEditingShapes = 7,
    kMasterPage = 8,
    kConnecting = 10,
    kCreatingSymbols = 11,
    kPolygons = 12,
    kTextEditing = 13,
};

// Without Ctrl: the shape-editing or master-page topic for those drawings,
// else the drawing's. With Ctrl: text editing for the text tool or while
// text is edited, connecting for the connecting-line tool, polygons for
// the polygon tool, creating symbols for every other tool. The contents
// without a document (or its defaults).
int TopicFor(const OVWindow& view, bool control);

// WM_HELP opens the view's topic. The F1 key press itself opens it only
// where the system sends no WM_HELP (Win32s); elsewhere it is taken
// without anything done, so that help opens once. True when the message
// was taken; `result` is then the window procedure's answer.
bool HandleMessage(const OVWindow& view, UINT message, WPARAM wParam, LRESULT* result);

} // namespace OVViewHelp
