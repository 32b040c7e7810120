/*
 * Runs dialogs, message boxes and popup menus through the system or through a handler installed in
 * its place. Each kind keeps its handler in a function-local static: the Set function swaps it and
 * returns the previous one, so a caller can put it back, and an empty handler means the system's
 * own. Live dialogs and live sheets differ, because there the handler is given the window of a
 * real one. The print and file dialogs also keep an error value, which every run clears before it
 * does anything else.
 */
#include "framework/ModalSeam.h"

#include <ole2.h>
#include <oledlg.h>

#include <algorithm>
#include <utility>

namespace {

ModalSeam::MessageBoxHandler& InstalledMessageBoxHandler()
{
    static ModalSeam::MessageBoxHandler handler;
    return handler;
}

ModalSeam::PrintDialogHandler& InstalledPrintDialogHandler()
{
    static ModalSeam::PrintDialogHandler handler;
    return handler;
}

DWORD& PrintDialogError()
{
    static DWORD error = 0;
    return error;
}

ModalSeam::FileDialogHandler& InstalledFileDialogHandler()
{
    static ModalSeam::FileDialogHandler handler;
    return handler;
}

DWORD& FileDialogError()
{
    static DWORD error = 0;
    return error;
}

ModalSeam::PopupMenuHandler& InstalledPopupMenuHandler()
{
    static ModalSeam::PopupMenuHandler handler;
    return handler;
}

ModalSeam::DialogHandler& InstalledDialogHandler()
{
    static ModalSeam::DialogHandler handler;
    return handler;
}

// Serves the plain text dialogs of RunDialog: the request's texts fill the controls at the start
// and are read back only on OK, so a cancelled dialog leaves them as they were.
INT_PTR HandleTextDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Nothing moves the dialog between this reading and the call, so PlaceStartedWindow does
        // not take it for one that has placed itself.
        RECT before = {};
        ::GetWindowRect(dialog, &before);
        ModalSeam::PlaceStartedWindow(dialog, before);
        auto* request = reinterpret_cast<DialogRequest*>(lParam);
        // Kept for the later WM_COMMAND, which does not carry the request. The pointer stays good
        // because RunDialog blocks until the dialog has ended.
        SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(request));
        for (const auto& [id, text] : request->texts)
            SetDlgItemTextA(dialog, id, text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* request = reinterpret_cast<DialogRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (request) {
                // Read before EndDialog, while the controls still exist. A text of more than 1023
                // characters is cut to fit the buffer.
                for (auto& [id, text] : request->texts) {
                    char buffer[1024] = {};
                    GetDlgItemTextA(dialog, id, buffer, sizeof(buffer));
                    text = buffer;
                }
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may unwind through the system's dialog loop.
    try {
        return HandleTextDialogMessage(dialog, message, wParam, lParam);
    } catch (...) {
        // FALSE tells the dialog manager that the message was not handled, so it does its default
        // work.
        return FALSE;
    }
}

ModalSeam::LiveDialogHandler& InstalledLiveDialogHandler()
{
    static ModalSeam::LiveDialogHandler handler;
    return handler;
}

// A dialog the seam runs: its own procedure and, for a test's handler, the
// message that hands it to the handler once it has started.
struct LiveDialog {
    DLGPROC procedure;
    LPARAM parameter;
    int templateId;
};
// Both messages are posted rather than sent, so the dialog's modal loop delivers them after the
// current message has been finished.
constexpr UINT kRunHandler = WM_APP + 0x3E0;
constexpr UINT kEndUnanswered = WM_APP + 0x3E1;
constexpr char kLiveDialogProperty[] = "OrvantaSeamDialog";
// Carries the LiveDialog to the window's first message. It is per thread because a dialog's
// messages arrive on the thread that created it.
thread_local LiveDialog* t_startingDialog = nullptr;

INT_PTR CALLBACK LiveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* live = static_cast<LiveDialog*>(::GetPropA(dialog, kLiveDialogProperty));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG brings its parameter, so the first
    // message of any kind binds the dialog. Later ones find the property and no longer depend on
    // the thread's variable, which a nested dialog may have changed.
    if (!live && t_startingDialog) {
        live = t_startingDialog;
        ::SetPropA(dialog, kLiveDialogProperty, live);
    }
    if (!live)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        // Measured before the dialog's own procedure runs, so that a procedure which moves the
        // window keeps the place it chose.
        RECT before = {};
        ::GetWindowRect(dialog, &before);
        INT_PTR result = live->procedure(dialog, message, wParam, live->parameter);
        // The procedure may have destroyed the window while starting.
        if (::IsWindow(dialog))
            ModalSeam::PlaceStartedWindow(dialog, before);
        // By the time this message is delivered, WM_INITDIALOG has returned and the handler meets
        // a fully started dialog.
        if (InstalledLiveDialogHandler())
            ::PostMessageA(dialog, kRunHandler, 0, 0);
        return result;
    }
    case kRunHandler:
        // An exception from the handler is dropped here, as it must not unwind through the
        // system's dialog loop.
        try {
            if (const auto& handler = InstalledLiveDialogHandler())
                handler(dialog, live->templateId);
        } catch (...) {
        }
        // Reached only while the dialog still runs: the handler left it open.
        ::PostMessageA(dialog, kEndUnanswered, 0, 0);
        return TRUE;
    // Ends the dialog as cancelled, so that RunModalDialog returns instead of waiting for input
    // that may never come.
    case kEndUnanswered:
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    // The procedure sees its last message while the binding still exists; the property is then
    // removed, as a window must do before it is gone.
    case WM_NCDESTROY: {
        INT_PTR result = live->procedure(dialog, message, wParam, lParam);
        ::RemovePropA(dialog, kLiveDialogProperty);
        return result;
    }
    default:
        return live->procedure(dialog, message, wParam, lParam);
    }
}

} // namespace

// Opens the real dialog with LiveDialogProc in front of the caller's procedure. `live` can stay on
// the stack because DialogBoxParamA returns only after the dialog has ended.
INT_PTR ModalSeam::RunModalDialog(HWND owner, int templateId, DLGPROC procedure, LPARAM parameter)
{
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    LiveDialog live = {procedure, parameter, templateId};
    // Saved and put back, so that a dialog opened from inside another restores the outer one's
    // value when it returns.
    LiveDialog* outer = t_startingDialog;
    t_startingDialog = &live;
    INT_PTR result = ::DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId), owner, LiveDialogProc, parameter);
    t_startingDialog = outer;
    return result;
}

ModalSeam::LiveDialogHandler ModalSeam::SetLiveDialogHandler(LiveDialogHandler handler)
{
    return std::exchange(InstalledLiveDialogHandler(), std::move(handler));
}

int ModalSeam::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    MessageBoxRequest request;
    request.owner = owner;
    // A null caption becomes an empty one for handler and system alike, so MessageBoxA does not
    // show its default title.
    request.caption = caption ? caption : "";
    request.text = text ? text : "";
    request.style = style;
    const MessageBoxHandler& handler = InstalledMessageBoxHandler();
    if (handler)
        return handler(request);
    return ::MessageBoxA(owner, request.text.c_str(), request.caption.c_str(), style);
}

ModalSeam::MessageBoxHandler ModalSeam::SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(InstalledMessageBoxHandler(), std::move(handler));
}

BOOL ModalSeam::RunPrintDialog(PRINTDLGA& dialog)
{
    // Cleared before the handler runs, so an error the handler records with
    // SetLastPrintDialogError survives the call.
    PrintDialogError() = 0;
    const PrintDialogHandler& handler = InstalledPrintDialogHandler();
    if (handler)
        return handler(dialog);
    const BOOL result = ::PrintDlgA(&dialog);
    // PrintDlgA answers zero both for a cancel and for a failure. The extended error separates
    // them: it is 0 after a cancel.
    if (!result)
        PrintDialogError() = ::CommDlgExtendedError();
    return result;
}

ModalSeam::PrintDialogHandler ModalSeam::SetPrintDialogHandler(PrintDialogHandler handler)
{
    return std::exchange(InstalledPrintDialogHandler(), std::move(handler));
}

DWORD ModalSeam::LastPrintDialogError()
{
    return PrintDialogError();
}

void ModalSeam::SetLastPrintDialogError(DWORD error)
{
    PrintDialogError() = error;
}

BOOL ModalSeam::RunFileDialog(bool open, OPENFILENAMEA& dialog)
{
    // The same order as in RunPrintDialog: the handler may record its own error after this.
    FileDialogError() = 0;
    const FileDialogHandler& handler = InstalledFileDialogHandler();
    if (handler)
        return handler(open, dialog);
    const BOOL result = open ? ::GetOpenFileNameA(&dialog) : ::GetSaveFileNameA(&dialog);
    // Here too, a zero result with error 0 means the user cancelled.
    if (!result)
        FileDialogError() = ::CommDlgExtendedError();
    return result;
}

ModalSeam::FileDialogHandler ModalSeam::SetFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(InstalledFileDialogHandler(), std::move(handler));
}

DWORD ModalSeam::LastFileDialogError()
{
    return FileDialogError();
}

void ModalSeam::SetLastFileDialogError(DWORD error)
{
    FileDialogError() = error;
}

INT_PTR ModalSeam::RunDialog(DialogRequest& request)
{
    const DialogHandler& handler = InstalledDialogHandler();
    if (handler)
        return handler(request);
    // The request's address reaches TextDialogProc as the lParam of WM_INITDIALOG.
    return ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(request.templateId), request.owner,
                             TextDialogProc, LPARAM(&request));
}

ModalSeam::DialogHandler ModalSeam::SetDialogHandler(DialogHandler handler)
{
    return std::exchange(InstalledDialogHandler(), std::move(handler));
}

// Answers the id of the chosen command, or 0 when nothing was chosen. A handler gets a description
// of the menu instead of an open popup.
UINT ModalSeam::TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params)
{
    if (!menu)
        return 0;
    if (const PopupMenuHandler& handler = InstalledPopupMenuHandler()) {
        PopupMenuRequest request;
        request.owner = owner;
        request.flags = flags;
        request.x = x;
        request.y = y;
        if (params)
            request.exclude = params->rcExclude;
        const int count = ::GetMenuItemCount(menu);
        // The three lists run in step: index i means the same menu item in each. For a command, a
        // separator and a popup of two items, the inner lists have 0, 0 and 2 entries. Deeper
        // levels are not described.
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            // GetMenuItemID gives -1 for an item that opens a popup, so such an item is known by
            // its text and inner list.
            request.items.emplace_back(::GetMenuItemID(menu, i), text);
            request.states.push_back(::GetMenuState(menu, UINT(i), MF_BYPOSITION));
            std::vector<std::pair<UINT, std::string>> inner;
            if (HMENU popup = ::GetSubMenu(menu, i))
                for (int j = 0; j < ::GetMenuItemCount(popup); ++j) {
                    char innerText[256] = "";
                    ::GetMenuStringA(popup, UINT(j), innerText, sizeof innerText, MF_BYPOSITION);
                    inner.emplace_back(::GetMenuItemID(popup, j), innerText);
                }
            request.popupItems.push_back(std::move(inner));
        }
        return handler(request);
    }
    // TrackPopupMenuEx takes a non-const pointer, hence the copy of the caller's parameters.
    TPMPARAMS copy = {};
    if (params)
        copy = *params;
    // TPM_RETURNCMD is added whatever the caller passed: it turns the result into the chosen id,
    // where it would otherwise be only success or failure.
    return UINT(::TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, x, y, owner, params ? &copy : nullptr));
}

ModalSeam::PopupMenuHandler ModalSeam::SetPopupMenuHandler(PopupMenuHandler handler)
{
    return std::exchange(InstalledPopupMenuHandler(), std::move(handler));
}

namespace {
ModalSeam::ColorDialogHandler& InstalledColorDialogHandler()
{
    static ModalSeam::ColorDialogHandler handler;
    return handler;
}
} // namespace

// No error is kept for this dialog, so a cancel and a failure look the same to the caller.
BOOL ModalSeam::RunColorDialog(CHOOSECOLORA& dialog)
{
    const ColorDialogHandler& handler = InstalledColorDialogHandler();
    if (handler)
        return handler(dialog);
    return ::ChooseColorA(&dialog);
}

ModalSeam::ColorDialogHandler ModalSeam::SetColorDialogHandler(ColorDialogHandler handler)
{
    return std::exchange(InstalledColorDialogHandler(), std::move(handler));
}

namespace {
ModalSeam::FontDialogHandler& InstalledFontDialogHandler()
{
    static ModalSeam::FontDialogHandler handler;
    return handler;
}
} // namespace

BOOL ModalSeam::RunFontDialog(CHOOSEFONTA& dialog)
{
    const FontDialogHandler& handler = InstalledFontDialogHandler();
    if (handler)
        return handler(dialog);
    return RunRealFontDialog(dialog);
}

// Bypasses the handler, so a handler can show the real dialog from inside its own call without
// being called again.
BOOL ModalSeam::RunRealFontDialog(CHOOSEFONTA& dialog) { return ::ChooseFontA(&dialog); }

ModalSeam::FontDialogHandler ModalSeam::SetFontDialogHandler(FontDialogHandler handler)
{
    return std::exchange(InstalledFontDialogHandler(), std::move(handler));
}

namespace {

ModalSeam::InsertObjectHandler& InstalledInsertObjectHandler()
{
    static ModalSeam::InsertObjectHandler handler;
    return handler;
}

ModalSeam::PasteSpecialHandler& InstalledPasteSpecialHandler()
{
    static ModalSeam::PasteSpecialHandler handler;
    return handler;
}

} // namespace

UINT ModalSeam::RunInsertObjectDialog(tagOLEUIINSERTOBJECTA& dialog)
{
    const InsertObjectHandler& handler = InstalledInsertObjectHandler();
    if (handler)
        return handler(dialog);
    return RunRealInsertObjectDialog(dialog);
}

// Like RunRealFontDialog, the way past the installed handler. The result is the OLE dialog's own
// code, not a BOOL.
UINT ModalSeam::RunRealInsertObjectDialog(tagOLEUIINSERTOBJECTA& dialog) { return ::OleUIInsertObjectA(&dialog); }

ModalSeam::InsertObjectHandler ModalSeam::SetInsertObjectHandler(InsertObjectHandler handler)
{
    return std::exchange(InstalledInsertObjectHandler(), std::move(handler));
}

UINT ModalSeam::RunPasteSpecialDialog(tagOLEUIPASTESPECIALA& dialog)
{
    const PasteSpecialHandler& handler = InstalledPasteSpecialHandler();
    if (handler)
        return handler(dialog);
    return RunRealPasteSpecialDialog(dialog);
}

// The matching way past the handler for Paste Special.
UINT ModalSeam::RunRealPasteSpecialDialog(tagOLEUIPASTESPECIALA& dialog) { return ::OleUIPasteSpecialA(&dialog); }

ModalSeam::PasteSpecialHandler ModalSeam::SetPasteSpecialHandler(PasteSpecialHandler handler)
{
    return std::exchange(InstalledPasteSpecialHandler(), std::move(handler));
}

namespace {

ModalSeam::LiveSheetHandler& InstalledLiveSheetHandler()
{
    static ModalSeam::LiveSheetHandler handler;
    return handler;
}

} // namespace

ModalSeam::LiveSheetHandler ModalSeam::SetLiveSheetHandler(LiveSheetHandler handler)
{
    // The slot is overwritten right after the move, so its moved-from state is never used.
    LiveSheetHandler previous = std::move(InstalledLiveSheetHandler());
    InstalledLiveSheetHandler() = std::move(handler);
    return previous;
}

bool ModalSeam::HasLiveSheetHandler() { return bool(InstalledLiveSheetHandler()); }

void ModalSeam::RunLiveSheetHandler(HWND sheet)
{
    // A copy: the handler may install another for a sheet it opens itself.
    LiveSheetHandler handler = InstalledLiveSheetHandler();
    if (!handler)
        return;
    // Exceptions stop here, so a failing handler cannot unwind into the code that runs the sheet.
    try {
        handler(sheet);
    } catch (...) {
    }
}

// Centres a newly started window over its owner, or in the work area when there is no usable
// owner. `before` is its rectangle from before its own start-up code ran; a different top left
// corner now means it placed itself, and it is left there.
void ModalSeam::PlaceStartedWindow(HWND window, const RECT& before)
{
    RECT now = {};
    if (!::GetWindowRect(window, &now) || now.left != before.left || now.top != before.top)
        return;
    const LONG style = ::GetWindowLongA(window, GWL_STYLE);
    // A child's position belongs to its parent, and the system itself centres a DS_CENTER dialog.
    if (style & (WS_CHILD | DS_CENTER))
        return;
    HWND owner = ::GetWindow(window, GW_OWNER);
    // A hidden or minimised owner gives no sensible rectangle to centre on.
    const bool overOwner = owner && ::IsWindowVisible(owner) && !::IsIconic(owner);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoA(::MonitorFromWindow(overOwner ? owner : window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT area = monitor.rcWork;
    RECT over = area;
    if (overOwner)
        ::GetWindowRect(owner, &over);
    const LONG width = now.right - now.left, height = now.bottom - now.top;
    // With an owner from 100 to 900 and a window 300 wide, left is 100 + (800 - 300) / 2 = 350.
    LONG left = over.left + (over.right - over.left - width) / 2;
    LONG top = over.top + (over.bottom - over.top - height) / 2;
    // Keeps the window inside the work area: in one from 0 to 1920, a left of -150 becomes 0. The
    // area's left and top are applied last, so a window too large for it still shows its upper
    // left corner.
    left = std::max(area.left, std::min(left, area.right - width));
    top = std::max(area.top, std::min(top, area.bottom - height));
    ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
