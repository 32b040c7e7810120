// Opens the outside end of a symbol's web or program link. A link's text
// comes with the document, from anyone, so nothing in it is trusted: a web
// link opens only an address of the web, ftp or e-mail, through the shell and
// never as a command line; a program link runs only after the user said Yes
// to its name as stored; any other kind is refused. A refused or failed link
// ends with the question beep.
#pragma once

#include "model/OVLinkRecord.h"

#include <windows.h>

class LinkLauncher {
public:
    // The hidden game: started, with the program's instance, for a link
    // whose name is the game's; the link then goes its usual way.
    using HiddenGameStarter = void (*)(HINSTANCE instance);
    static constexpr const char* kHiddenGameName = "pindrake";
    static HiddenGameStarter SetHiddenGameStarter(HiddenGameStarter starter);

    // Whether a record of this kind links outside the document (kinds 1 and 2).
    static bool IsExternal(const OVLinkRecord& link);
    // Whether a web link's address may be handed to the shell: it starts
    // with http://, https://, ftp:// or mailto: and holds no space or
    // control character.
    static bool IsOpenableAddress(const char* address);
    // Follows an external link with `owner` as the owner of the question
    // and of the shell's windows. True when something was opened or run.
    static bool Open(HWND owner, const OVLinkRecord& link);
};
