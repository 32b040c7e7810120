// Cut's deletion of the selection once it has been copied: the deletion
// under a name of its own.
#pragma once

#include "commands/DeleteObjectCmd.h"

class CutCmd : public DeleteObjectCmd {
    V_DECLARE_CLASS(CutCmd, DeleteObjectCmd)
    V_DECLARE_NEW(CutCmd)

    CutCmd() { RegisterOwnClass(); }

    // A deletion that asks before lower levels go.
    bool Init(OVDrawing* drawing) { return DeleteObjectCmd::Init(drawing, false); }
};
