/*
 * Picks the help topic that fits a view's state and opens it when F1 or WM_HELP arrives. The
 * view's window procedure passes messages to HandleMessage, which gets the topic number from
 * TopicFor and reports whether the message was used up.
 */
#include "view/OVViewHelp.h"

#include "framework/KeyState.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "shell/HelpTopics.h"
#include "symbols/OVObjectKind.h"
#include "view/OVWindow.h"

namespace OVViewHelp {

namespace {

bool IsWin32s()
{
    OSVERSIONINFOA version = {};
    // GetVersionExA fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
    return ::GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32s;
}

} // namespace

int TopicFor(const OVWindow& view, bool control)
{
    const OVDocument* document = view.GetOVDocument();
    if (!document)
        return kContents;
    if (!control) {
        if (view.IsShapeEditing())
            return kEditingShapes;
        return view.IsMasterPage() ? kMasterPage : kDrawing;
    }
    const OVDocDefaults* defaults = document->GetDefaults();
    if (!defaults)
        return kContents;
    // Tested ahead of the other tools, so a text edit in progress wins whatever tool the palette
    // holds.
    if (defaults->paletteTool == kKindText || view.IsTextEditing())
        return kTextEditing;
    if (defaults->paletteTool == kKindConnectingLine)
        return kConnecting;
    return defaults->paletteTool == kKindPolygon ? kPolygons : kCreatingSymbols;
}

bool HandleMessage(const OVWindow& view, UINT message, WPARAM wParam, LRESULT* result)
{
    if (message == WM_KEYDOWN && wParam == VK_F1) {
        if (IsWin32s())
            ShowHelpTopic(TopicFor(view, KeyState::IsDown(VK_CONTROL)));
        *result = 1;
        return true;
    }
    if (message != WM_HELP)
        return false;
    ShowHelpTopic(TopicFor(view, KeyState::IsDown(VK_CONTROL)));
    *result = 1;
    return true;
}

} // namespace OVViewHelp
