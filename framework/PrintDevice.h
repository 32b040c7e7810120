// The printer device operations the print jobs use: device capabilities,
// the abort procedure and the document and page brackets. In the program
// they are GDI's; a test installs a device of its own (a chosen resolution
// and page whose pages it reads back), so nothing depends on the printers
// of the machine.
#pragma once

#include <windows.h>

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // The device in use: the installed one, else GDI.
    static PrintDevice& Current();
    // Installs `device` (null for GDI) and answers the one installed before.
    static PrintDevice* Install(PrintDevice* device);

    virtual HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODEA* mode);
    virtual int GetDeviceCaps(HDC dc, int index);
    virtual int SetAbortProc(HDC dc, ABORTPROC procedure);
    virtual int StartDoc(HDC dc, const DOCINFOA& info);
    virtual int StartPage(HDC dc);
    // The device context the page begun on `dc` is drawn into: for GDI the
    // printer's own; a device that keeps each page as a picture of its own
    // answers the one it made at StartPage.
    virtual HDC PageDC(HDC dc);
    virtual int EndPage(HDC dc);
    virtual int EndDoc(HDC dc);
    virtual int AbortDoc(HDC dc);
};
