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
