// Main of every test program: OLE is initialised for the thread and any
// message box that a test did not expect fails it at once.
#include <gtest/gtest.h>

#include <ole2.h>
#include <oledlg.h>
#include <cderr.h>

#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::OleInitialize(nullptr);
    ModalSeam::SetMessageBoxHandler(FailUnexpectedMessageBox);
    // Dialogs a test did not answer fail it instead of waiting for a user.
    ModalSeam::SetDialogHandler([](DialogRequest& request) -> INT_PTR {
        ADD_FAILURE() << "unexpected dialog " << request.templateId;
        return IDCANCEL;
    });
    ModalSeam::SetPrintDialogHandler([](PRINTDLGA& dialog) -> BOOL {
        if (dialog.Flags & PD_RETURNDEFAULT) {
            // The tests see a machine without a printer, whatever printers
            // this one has; a test that needs one installs its own handler.
            ModalSeam::SetLastPrintDialogError(PDERR_NODEFAULTPRN);
            return FALSE;
        }
        ADD_FAILURE() << "unexpected print dialog";
        ModalSeam::SetLastPrintDialogError(0);
        return FALSE;
    });
    ModalSeam::SetFileDialogHandler(FailUnexpectedFileDialog);
    ModalSeam::SetFontDialogHandler([](CHOOSEFONTA&) -> BOOL {
        ADD_FAILURE() << "unexpected font dialog";
        return FALSE;
    });
    // A framework dialog no test answers fails it and is cancelled.
    ModalSeam::SetLiveDialogHandler([](HWND, int templateId) {
        ADD_FAILURE() << "unexpected dialog " << templateId;
    });
    ModalSeam::SetInsertObjectHandler([](OLEUIINSERTOBJECTA&) -> UINT {
        ADD_FAILURE() << "unexpected Insert Object dialog";
        return OLEUI_CANCEL;
    });
    ModalSeam::SetPasteSpecialHandler([](OLEUIPASTESPECIALA&) -> UINT {
        ADD_FAILURE() << "unexpected Paste Special dialog";
        return OLEUI_CANCEL;
    });
    // No test starts the help viewer or a browser; closing the help viewer
    // when the program ends is always answered.
    ShellSeam::SetWinHelpHandler([](HWND, const char* path, UINT command, ULONG_PTR) -> BOOL {
        if (command != HELP_QUIT)
            ADD_FAILURE() << "unexpected help request for " << (path ? path : "");
        return TRUE;
    });
    ShellSeam::SetShellExecuteHandler([](HWND, const char*, const char* file, const char*, int) -> INT_PTR {
        ADD_FAILURE() << "unexpected shell request for " << (file ? file : "");
        return 2; // ERROR_FILE_NOT_FOUND
    });
    ShellSeam::SetWinExecHandler([](const char* commandLine, UINT) -> UINT {
        ADD_FAILURE() << "unexpected program start of " << (commandLine ? commandLine : "");
        return ERROR_FILE_NOT_FOUND;
    });
    ShellSeam::SetBeepHandler([](UINT) {});
    // So does a pop-up menu, which is dismissed.
    ModalSeam::SetPopupMenuHandler([](const PopupMenuRequest& request) -> UINT {
        ADD_FAILURE() << "unexpected pop-up menu of " << request.items.size() << " items";
        return 0;
    });
    int result = RUN_ALL_TESTS();
    ShellSeam::SetWinHelpHandler(nullptr);
    ShellSeam::SetShellExecuteHandler(nullptr);
    ShellSeam::SetWinExecHandler(nullptr);
    ShellSeam::SetBeepHandler(nullptr);
    ModalSeam::SetMessageBoxHandler(nullptr);
    ModalSeam::SetDialogHandler(nullptr);
    ModalSeam::SetPopupMenuHandler(nullptr);
    ModalSeam::SetPrintDialogHandler(nullptr);
    ModalSeam::SetFileDialogHandler(nullptr);
    ModalSeam::SetFontDialogHandler(nullptr);
    ModalSeam::SetLiveDialogHandler(nullptr);
    ::OleUninitialize();
    return result;
}
