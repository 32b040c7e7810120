/*
 * Takes over the program's print dialog requests while the object lives and sorts each one in
 * Answer. A default query gets new blocks at once, a request without a template is settled from
 * the public fields, and one with a template goes to RunLive, which opens a real window on it.
 * StandInProc and RunLive share a LiveState: the procedure passes messages to the program's hook
 * and notes the button pressed, and RunLive reads the controls back before it destroys the window.
 * The fields are read during the request, so they must be set before it.
 */
#include "StandInPrintDialog.h"

#include <cstdlib>
#include <cderr.h>
#include <cstring>
#include <string>

namespace {

// Lives on RunLive's stack while the window holds a pointer to it as a property, so the window
// must be gone before RunLive returns.
struct LiveState {
    PRINTDLGA* record;
    LPPRINTHOOKPROC hook;
    int answer; // 0 open, IDOK, IDCANCEL
};

constexpr char kStateProperty[] = "StandInPrintDialog";

INT_PTR CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = static_cast<LiveState*>(::GetPropA(window, kStateProperty));
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<LiveState*>(lParam);
        ::SetPropA(window, kStateProperty, state);
        // The common dialog fills its own controls before its hook hears.
        PRINTDLGA& record = *state->record;
        ::SetDlgItemInt(window, 1152, record.nFromPage, FALSE);
        ::SetDlgItemInt(window, 1153, record.nToPage, FALSE);
        ::SetDlgItemInt(window, 1154, record.nCopies, FALSE);
        ::CheckDlgButton(window, (record.Flags & PD_PAGENUMS) ? 1058 : 1056, BST_CHECKED);
        ::CheckDlgButton(window, 1041, (record.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
        // A print hook expects the PRINTDLGA in lParam of WM_INITDIALOG, so the LiveState pointer
        // that arrived there is replaced.
        return state->hook ? state->hook(window, message, wParam, reinterpret_cast<LPARAM>(state->record)) : TRUE;
    }
    // Messages such as WM_SETFONT come before WM_INITDIALOG has stored the property, when there is
    // no state to use yet.
    if (!state)
        return FALSE;
    if (message == WM_NCDESTROY) {
        ::RemovePropA(window, kStateProperty);
        return FALSE;
    }
    // The hook goes first and can swallow OK. The answer then stays 0, and RunLive returns FALSE
    // as for Cancel.
    if (state->hook && state->hook(window, message, wParam, lParam))
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == 0) {
        // Only the answer is noted. The window stays open because RunLive still has to read its
        // controls.
        state->answer = LOWORD(wParam);
        return TRUE;
    }
    return FALSE;
}

// The fallback serves for an empty field, text that is not a number, or a minus sign, since the
// field is read as unsigned.
int NumberIn(HWND dialog, int id, int fallback)
{
    BOOL ok = FALSE;
    const UINT value = ::GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? int(value) : fallback;
}

} // namespace

StandInPrintDialog::StandInPrintDialog(TestPrintDevice& device)
    : device_(device),
      previous_(ModalSeam::SetPrintDialogHandler([this](PRINTDLGA& dialog) { return Answer(dialog); }))
{
}

StandInPrintDialog::~StandInPrintDialog() { ModalSeam::SetPrintDialogHandler(previous_); }

HGLOBAL StandInPrintDialog::NewDevNames()
{
    const char driver[] = "winspool";
    const char device[] = "Test Printer";
    const char port[] = "TEST:";
    const size_t size = sizeof(DEVNAMES) + sizeof(driver) + sizeof(device) + sizeof(port);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(block));
    char* base = reinterpret_cast<char*>(names);
    // The strings follow the structure, each with its terminating null. With 8 bytes of DEVNAMES
    // the driver starts at 8, the device at 8 + 9 = 17 and the port at 17 + 13 = 30, which makes
    // 36 bytes in all.
    names->wDriverOffset = sizeof(DEVNAMES);
    names->wDeviceOffset = WORD(names->wDriverOffset + sizeof(driver));
    names->wOutputOffset = WORD(names->wDeviceOffset + sizeof(device));
    std::memcpy(base + names->wDriverOffset, driver, sizeof(driver));
    std::memcpy(base + names->wDeviceOffset, device, sizeof(device));
    std::memcpy(base + names->wOutputOffset, port, sizeof(port));
    ::GlobalUnlock(block);
    return block;
}

HGLOBAL StandInPrintDialog::NewDevMode(int copies)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* mode = static_cast<DEVMODEA*>(::GlobalLock(block));
    std::strcpy(reinterpret_cast<char*>(mode->dmDeviceName), "Test Printer");
    mode->dmSpecVersion = DM_SPECVERSION;
    mode->dmSize = sizeof(DEVMODEA);
    // dmFields names the members that count, so a further setting needs its bit here as well.
    mode->dmFields = DM_COPIES | DM_ORIENTATION;
    mode->dmOrientation = DMORIENT_PORTRAIT;
    mode->dmCopies = short(copies);
    ::GlobalUnlock(block);
    return block;
}

BOOL StandInPrintDialog::Answer(PRINTDLGA& dialog)
{
    if (dialog.Flags & PD_RETURNDEFAULT) {
        ++defaultQueries;
        dialog.hDevNames = NewDevNames();
        dialog.hDevMode = NewDevMode(1);
        return TRUE;
    }
    shownFlags.push_back(dialog.Flags);
    // Checked after the flags are noted, so a failed request still counts as a shown dialog.
    if (fail) {
        ModalSeam::SetLastPrintDialogError(failWith);
        return FALSE;
    }
    const bool setup = (dialog.Flags & PD_PRINTSETUP) != 0;
    const bool templated = setup ? (dialog.Flags & PD_ENABLESETUPTEMPLATE) : (dialog.Flags & PD_ENABLEPRINTTEMPLATE);
    if (templated)
        return RunLive(dialog);
    // There is no window on this path, so a user callback must cope with null. Its false returns
    // before the record is changed.
    if (user && !user(nullptr))
        return FALSE;
    if (!setup) {
        dialog.nCopies = WORD(copies);
        if (collate)
            dialog.Flags |= PD_COLLATE;
        if (printToFile)
            dialog.Flags |= PD_PRINTTOFILE;
    }
    // Blocks the caller passed in are kept; only missing ones are made.
    if (!dialog.hDevNames)
        dialog.hDevNames = NewDevNames();
    if (!dialog.hDevMode)
        dialog.hDevMode = NewDevMode(1);
    if ((dialog.Flags & PD_RETURNDC) && !withoutDC)
        dialog.hDC = device_.NewDC();
    if (withoutDC)
        ModalSeam::SetLastPrintDialogError(errorAfterOK);
    return TRUE;
}

BOOL StandInPrintDialog::RunLive(PRINTDLGA& dialog)
{
    const bool setup = (dialog.Flags & PD_PRINTSETUP) != 0;
    LiveState state = {&dialog, setup ? dialog.lpfnSetupHook : dialog.lpfnPrintHook, 0};
    // A hook pointer counts only when its enable flag is set, and Print and Print Setup have
    // separate flags.
    if (!(dialog.Flags & (setup ? PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK)))
        state.hook = nullptr;
    const char* name = setup ? dialog.lpSetupTemplateName : dialog.lpPrintTemplateName;
    HWND window = ::CreateDialogParamA(dialog.hInstance, name, dialog.hwndOwner, StandInProc,
                                       reinterpret_cast<LPARAM>(&state));
    if (!window) {
        ModalSeam::SetLastPrintDialogError(CDERR_LOADRESFAILURE);
        return FALSE;
    }
    // CreateDialogParamA has already run WM_INITDIALOG, hook included, so the user's choices
    // replace what the record and the hook put there.
    if (!setup) {
        ::SetDlgItemInt(window, 1154, UINT(copies), FALSE);
        ::CheckDlgButton(window, 1041, collate ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(window, 1040, printToFile ? BST_CHECKED : BST_UNCHECKED);
    }
    const bool ok = user ? user(window) : true;
    // A user callback that pressed OK or Cancel itself has settled the answer, and its return
    // value no longer matters. The window test covers a callback that destroyed the dialog.
    if (state.answer == 0 && ::IsWindow(window))
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, 0), 0);
    const bool confirmed = state.answer == IDOK;
    if (confirmed && !setup) {
        // What the common dialog reads back on OK.
        dialog.Flags &= ~(PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
        if (::IsDlgButtonChecked(window, 1058) == BST_CHECKED)
            dialog.Flags |= PD_PAGENUMS;
        if (::IsDlgButtonChecked(window, 1041) == BST_CHECKED)
            dialog.Flags |= PD_COLLATE;
        if (::IsDlgButtonChecked(window, 1040) == BST_CHECKED)
            dialog.Flags |= PD_PRINTTOFILE;
        // An empty range field falls back to the limits: with pages 1 to 9 allowed and both fields
        // blank, the range becomes 1 to 9.
        dialog.nFromPage = WORD(NumberIn(window, 1152, dialog.nMinPage));
        dialog.nToPage = WORD(NumberIn(window, 1153, dialog.nMaxPage));
        dialog.nCopies = WORD(NumberIn(window, 1154, 1));
    }
    if (::IsWindow(window))
        ::DestroyWindow(window);
    // Cancel leaves here with the record's flags, range and copies as they were before the user's
    // choice.
    if (!confirmed)
        return FALSE;
    if (!dialog.hDevNames)
        dialog.hDevNames = NewDevNames();
    if (!dialog.hDevMode)
        dialog.hDevMode = NewDevMode(1);
    if ((dialog.Flags & PD_RETURNDC) && !withoutDC)
        dialog.hDC = device_.NewDC();
    if (withoutDC)
        ModalSeam::SetLastPrintDialogError(errorAfterOK);
    return TRUE;
}
