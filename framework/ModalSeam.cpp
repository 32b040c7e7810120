#include "framework/ModalSeam.h"

#include <utility>

namespace {

ModalSeam::MessageBoxHandler& InstalledMessageBoxHandler()
{
    static ModalSeam::MessageBoxHandler handler;
    return handler;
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
