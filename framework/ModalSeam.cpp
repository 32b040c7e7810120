#include "framework/ModalSeam.h"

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

ModalSeam::DialogHandler& InstalledDialogHandler()
{
    static ModalSeam::DialogHandler handler;
    return handler;
}

INT_PTR HandleTextDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* request = reinterpret_cast<DialogRequest*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(request));
        for (const auto& [id, text] : request->texts)
            SetDlgItemTextA(dialog, id, text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* request = reinterpret_cast<DialogRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (request) {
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
        return FALSE;
    }
}

} // namespace

int ModalSeam::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    MessageBoxRequest request;
    request.owner = owner;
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
    PrintDialogError() = 0;
    const PrintDialogHandler& handler = InstalledPrintDialogHandler();
    if (handler)
        return handler(dialog);
    const BOOL result = ::PrintDlgA(&dialog);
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
    FileDialogError() = 0;
    const FileDialogHandler& handler = InstalledFileDialogHandler();
    if (handler)
        return handler(open, dialog);
    const BOOL result = open ? ::GetOpenFileNameA(&dialog) : ::GetSaveFileNameA(&dialog);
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
    return ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(request.templateId), request.owner,
                             TextDialogProc, LPARAM(&request));
}

ModalSeam::DialogHandler ModalSeam::SetDialogHandler(DialogHandler handler)
{
    return std::exchange(InstalledDialogHandler(), std::move(handler));
}
