// What the clipboard offers to paste, as the update handlers of the Paste
// items and buttons ask after every message: whether a format is there, and
// whether an OLE object can be made from its data. Each question asks the
// window server, several times for the OLE one; the answers are kept with
// the clipboard's sequence number, which every change of its content
// changes, and are asked again only when it has changed. An update pass
// reads the number once.
#pragma once

#include <windows.h>

class OVClipboardOffer {
public:
    // IsClipboardFormatAvailable.
    static bool HasFormat(UINT format);
    // Whether OleGetClipboard gives data that OleQueryCreateFromData takes.
    static bool CanCreateObject();
};
