// A printer for tests: a chosen resolution and page (in device pixels)
// whose device contexts are memory DCs on a DIB section of the page. Its
// pages are drawn into that DIB section, or each into an enhanced metafile
// of its own made against it at StartPage (as a spooler records them) and
// played onto the DIB section when the page ends. While it lives it is the
// print device the program uses; it records the job's calls and keeps each
// finished page's pixels to read back.
#pragma once

#include "framework/PrintDevice.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TestPrintDevice : public PrintDevice {
public:
    struct Page {
        int width = 0;
        int height = 0;
        std::vector<DWORD> pixels; // top-down, 0x00RRGGBB
        COLORREF Pixel(int x, int y) const;
        int CountPixels(const RECT& area, COLORREF color) const;
        int CountPixels(COLORREF color) const { return CountPixels(RECT{0, 0, width, height}, color); }
        // Pixels of `area` that are not white.
        int CountInk(const RECT& area) const;
    };

    enum class PageKind { kBitmap, kMetafile };

    TestPrintDevice(int dotsPerInch, int pageWidth, int pageHeight, bool keepPages = true,
                    PageKind kind = PageKind::kBitmap);
    ~TestPrintDevice() override;
    TestPrintDevice(const TestPrintDevice&) = delete;
    TestPrintDevice& operator=(const TestPrintDevice&) = delete;

    // A device context of this printer; the receiver deletes it with
    // DeleteDC (the print dialog that holds it does).
    HDC NewDC();

    HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODEA* mode) override;
    int GetDeviceCaps(HDC dc, int index) override;
    int SetAbortProc(HDC dc, ABORTPROC procedure) override;
    int StartDoc(HDC dc, const DOCINFOA& info) override;
    int StartPage(HDC dc) override;
    HDC PageDC(HDC dc) override;
    int EndPage(HDC dc) override;
    int EndDoc(HDC dc) override;
    int AbortDoc(HDC dc) override;

    // The calls in order: "StartDoc", "StartPage", "EndPage", "EndDoc", "AbortDoc".
    std::vector<std::string> events;
    std::vector<Page> pages;
    std::vector<std::string> documentNames;
    std::vector<std::string> outputNames;
    ABORTPROC abortProc = nullptr;
    // Called after each page has been kept (a test cancels there).
    std::function<void(int pageIndex)> onEndPage;
    // Answers of the brackets, for failures.
    int startDocResult = 1;
    int startPageResult = 1;
    int endPageResult = 1;
    int dotsPerInch;
    int pageWidth;
    int pageHeight;
    // Pages ended, kept or not; and of metafile pages the bytes recorded.
    int endedPages = 0;
    size_t metafileBytes = 0;

private:
    struct Surface {
        HDC dc;
        HBITMAP bitmap;
        DWORD* bits;
        HDC pageDC; // the metafile of the page begun, else null
    };
    Surface* Find(HDC dc);
    void MakeReference(HDC dc);
    void EndMetafilePage(Surface& surface);

    bool keepPages_;
    PageKind kind_;
    std::vector<Surface> surfaces_;
    HDC referenceDC_ = nullptr; // what metafile pages are recorded against
    RECT frame_ = {};           // of metafile pages, in hundredths of a millimetre
    PrintDevice* previous_;
};
