// Makes an undoable command, initialises it and hands it to a view: the
// path of every menu item that posts one command for what the view shows.
#pragma once

#include "model/NewInitialised.h"
#include "model/OVDrawingWindow.h"

// Makes a `Command`, calls its Init(args...) and posts it to `view`, which
// then owns it. False, with nothing posted and nothing kept, when the
// command cannot be made, refuses the arguments or the view refuses it.
template <class Command, class... Args>
bool PostNewCommand(OVDrawingWindow& view, Args... args)
{
    Command* command = NewInitialised<Command>(args...);
    if (!command)
        return false;
    if (!view.PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}
