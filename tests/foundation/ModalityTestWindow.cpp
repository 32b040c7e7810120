/*
 * Implements a popup window that passes its messages to the modalities it hosts and lends out
 * drawing ports on an off-screen surface. Messages reach WindowProc, which finds the object
 * through the window's user data. Coordinate conversion, scrolling and ports share one zoom and
 * one scroll position, the latter in zoomed pixels. A port taken with AcquirePort must go back
 * through ReleasePort, which also restores the surface's origin.
 */
#include "ModalityTestWindow.h"

#include "foundation/imgPort.h"

namespace {
const char kClassName[] = "OrvantaModalityTestWindow";

void RegisterOnce()
{
    // A class name can be registered once per process, so later windows reuse the first
    // registration.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    ::RegisterClassA(&windowClass);
    registered = true;
}
} // namespace

ModalityTestWindow::ModalityTestWindow(int clientWidth, int clientHeight)
    : surface_(new DibSurface(clientWidth, clientHeight))
{
    RegisterOnce();
    RECT frame = {0, 0, clientWidth, clientHeight};
    ::AdjustWindowRect(&frame, WS_POPUP, FALSE);
    // Creation messages go to DefWindowProcA, the class's procedure. WindowProc is installed
    // afterwards, once the user data holds the object.
    window_ = ::CreateWindowA(kClassName, "modality test", WS_POPUP, 0, 0, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ModalityTestWindow::WindowProc));
}

// The user data is cleared first, so messages sent during DestroyWindow get default handling and
// do not reach an object being destroyed.
ModalityTestWindow::~ModalityTestWindow()
{
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
}

LRESULT CALLBACK ModalityTestWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ModalityTestWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
        if (self->OfferToModalities(message, wParam, lParam))
            return 0;
        self->handled_.push_back(message);
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool ModalityTestWindow::HandledItself(UINT message) const
{
    for (UINT m : handled_)
        if (m == message)
            return true;
    return false;
}

// Converts by way of client coordinates: first from the source to client, then on to the target.
// With zoom 200 and a horizontal scroll of 30, document 50 becomes 50 * 200 / 100 - 30 = 70, and
// back (70 + 30) * 100 / 200 = 50. The zoom must not be 0 when converting to document coordinates.
VPoint ModalityTestWindow::ConvertPoint(VPoint point, int from, int to) const
{
    POINT p = {point.h, point.v};
    if (from == kScreen)
        ::ScreenToClient(window_, &p);
    else if (from == kDocument) {
        p.x = p.x * zoom_ / 100 - scroll_.x;
        p.y = p.y * zoom_ / 100 - scroll_.y;
    }
    if (to == kScreen)
        ::ClientToScreen(window_, &p);
    else if (to == kDocument) {
        p.x = (p.x + scroll_.x) * 100 / zoom_;
        p.y = (p.y + scroll_.y) * 100 / zoom_;
    }
    return VPoint(int16_t(p.y), int16_t(p.x));
}

void ModalityTestWindow::ScrollToPoint(POINT position)
{
    RECT client;
    ::GetClientRect(window_, &client);
    auto clamp = [](LONG value, LONG total, LONG visible) {
        // Negative when the content is smaller than the window: total 100 and visible 150 give
        // -50, which the last step raises to 0.
        LONG most = total - visible;
        if (value > most)
            value = most;
        return value < 0 ? 0 : value;
    };
    scroll_ = POINT{clamp(position.x, totalSize_.cx, client.right), clamp(position.y, totalSize_.cy, client.bottom)};
}

imgPort* ModalityTestWindow::AcquirePort()
{
    auto* port = new imgPort;
    port->BeginDraw(surface_->DC());
    port->SetZoom(uint16_t(zoom_));
    ::SetViewportOrgEx(surface_->DC(), -int(scroll_.x), -int(scroll_.y), nullptr);
    ++portsAcquired_;
    ++portsOutstanding_;
    return port;
}

void ModalityTestWindow::ReleasePort(imgPort* port)
{
    if (!port)
        return;
    port->EndDraw();
    ::SetViewportOrgEx(surface_->DC(), 0, 0, nullptr);
    port->Release();
    --portsOutstanding_;
}

// SendMessageA returns after the window procedure has run, so a test can check the effects at
// once.
LRESULT ModalityTestWindow::SendMouse(UINT message, int x, int y, WPARAM keys)
{
    return ::SendMessageA(window_, message, keys, MAKELPARAM(x, y));
}
