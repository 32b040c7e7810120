// Makes an undoable command, initialises it and hands it to a view: the
// path of every menu item that posts one command for what the view shows.
#pragma once

#include "model/OVDrawingWindow.h"

#include <new>

// Makes a `Command`, calls its Init(args...) and posts it to `view`, which
// then owns it. False, with nothing posted and nothing kept, when the
// command cannot be made, refuses the arguments or the view refuses it.
template <class Command, class... Args>
bool PostNewCommand(OVDrawingWindow& view, Args... args)
{
    Command* command = nullptr;
    try {
        command = new Command;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!command->Init(args...) || !view.PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}
