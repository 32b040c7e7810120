/*
 * Sends printer operations to GDI unless another device has been installed in its place. Callers
 * reach either one through Current, which looks at the installed pointer each time, so a swap
 * takes effect at the next call.
 */
#include "framework/PrintDevice.h"

#include <utility>

namespace {

PrintDevice*& Installed()
{
    static PrintDevice* device = nullptr;
    return device;
}

} // namespace

PrintDevice& PrintDevice::Current()
{
    static PrintDevice gdi;
    PrintDevice* device = Installed();
    return device ? *device : gdi;
}

// The pointer is kept but never deleted here: the device must outlive its installation, and the
// caller can put the answered one back.
PrintDevice* PrintDevice::Install(PrintDevice* device) { return std::exchange(Installed(), device); }

HDC PrintDevice::CreateDC(const char* driver, const char* device, const char* port, const DEVMODEA* mode)
{
    return ::CreateDCA(driver, device, port, mode);
}

int PrintDevice::GetDeviceCaps(HDC dc, int index) { return ::GetDeviceCaps(dc, index); }

int PrintDevice::SetAbortProc(HDC dc, ABORTPROC procedure) { return ::SetAbortProc(dc, procedure); }

int PrintDevice::StartDoc(HDC dc, const DOCINFOA& info) { return ::StartDocA(dc, &info); }

int PrintDevice::StartPage(HDC dc) { return ::StartPage(dc); }

HDC PrintDevice::PageDC(HDC dc) { return dc; }

int PrintDevice::EndPage(HDC dc) { return ::EndPage(dc); }

int PrintDevice::EndDoc(HDC dc) { return ::EndDoc(dc); }

int PrintDevice::AbortDoc(HDC dc) { return ::AbortDoc(dc); }
