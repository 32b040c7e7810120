// The program's document manager: its open and save dialogs offer every
// kind of file the program reads and start in the folder of the last file
// chosen.
#pragma once

#include "framework/CDocManager.h"

class OVDocManager : public CDocManager {
    DECLARE_RUNTIME_CLASS(OVDocManager)

public:
    bool DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, bool openDialog,
                          CDocTemplate* docTemplate) override;

    // The folder the next dialog starts in (read once from the profile).
    static const char* StartingFolder();
    // Forgets the folder, so the next dialog reads the profile again.
    static void ResetStartingFolder();
};
