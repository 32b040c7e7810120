/*
 * Runs a modal prompt whose procedure ends the dialog with the id of the pressed button, which Ask
 * then hands back as the answer.
 */
#include "text/OVResizeSymbolDlg.h"

#include "framework/ModalSeam.h"
#include "text/TextShellServices.h"

namespace {

INT_PTR CALLBACK ResizeSymbolProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case OVResizeSymbolDlg::kResize:
        case OVResizeSymbolDlg::kSkip:
        case OVResizeSymbolDlg::kResizeAll:
        case OVResizeSymbolDlg::kSkipAll:
            ::EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        default:
            break;
        }
        break;
    // Closing the window skips this one symbol, not all of them.
    case WM_CLOSE:
        ::EndDialog(dialog, OVResizeSymbolDlg::kSkip);
        return TRUE;
    case WM_HELP:
        TextShellServices::ShowHelp(OVResizeSymbolDlg::kHelpTopic);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

} // namespace

int OVResizeSymbolDlg::Ask(HWND owner)
{
    const INT_PTR answer = ModalSeam::RunModalDialog(owner, kTemplateId, ResizeSymbolProc, 0);
    switch (answer) {
    case kResize:
    case kResizeAll:
    case kSkipAll:
        return int(answer);
    // Skip and every unexpected result, such as one from a dialog that never ran, end here, so
    // callers only ever see the four answers.
    default:
        return kSkip;
    }
}
