// Answers the print common dialog through the modal seam as the real one
// would, for a test printer (TestPrintDevice): PD_RETURNDEFAULT gets the
// printer's blocks; a Print or Print Setup dialog with the program's
// template and hook runs live on that template, where the test's user acts
// on the window (its controls, the hook's messages) before OK or Cancel;
// OK reads the range, copies and check boxes back as the common dialog
// does and returns the printer's device context.
#pragma once

#include "TestPrintDevice.h"
#include "framework/ModalSeam.h"

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <vector>

class StandInPrintDialog {
public:
    explicit StandInPrintDialog(TestPrintDevice& device);
    ~StandInPrintDialog();
    StandInPrintDialog(const StandInPrintDialog&) = delete;
    StandInPrintDialog& operator=(const StandInPrintDialog&) = delete;

    // The user of the live dialog: acts on it, then answers true for OK.
    // Without one the dialog is confirmed as it opened.
    std::function<bool(HWND dialog)> user;
    // What the user chose in the common dialog's own part.
    int copies = 1;
    bool collate = false;
    bool printToFile = false;
    // Answered instead of showing a dialog, with its error (0: Cancel).
    bool fail = false;
    DWORD failWith = 0;
    // OK without a printer device context, reporting this error.
    bool withoutDC = false;
    DWORD errorAfterOK = 0;

    // The flags of every dialog shown (not the default queries).
    std::vector<DWORD> shownFlags;
    int defaultQueries = 0;

    // New printer blocks naming the test printer (the caller's to free).
    static HGLOBAL NewDevNames();
    static HGLOBAL NewDevMode(int copies);

private:
    BOOL Answer(PRINTDLGA& dialog);
    BOOL RunLive(PRINTDLGA& dialog);

    TestPrintDevice& device_;
    ModalSeam::PrintDialogHandler previous_;
};
