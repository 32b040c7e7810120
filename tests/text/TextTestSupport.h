// What the styled-text tests share: a font manager of the machine's fonts,
// an unshown editor drawing on a DIB section, stored blocks as bytes, a
// block placed against an inaccessible page, and a real window that hosts
// a shown editor.
#pragma once

#include <windows.h>

#include "foundation/VModalityHost.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"
#include "support/TempFolder.h"
#include "text/TEEditModality.h"

#include <memory>
#include <string>
#include <vector>

// Makes the font manager for the test's lifetime; font 1 is Arial.
class ScopedFontManager {
public:
    ScopedFontManager();
    ~ScopedFontManager();
    bool Ready() const { return ready_; }

private:
    TempFolder folder_;
    bool ready_ = false;
};

// An unshown editor with a port on a DIB section lent to it.
class UnshownText {
public:
    explicit UnshownText(const VRect& frame = VRect(0, 0, 200, 300), const OVTextAttr* attr = nullptr,
                         int width = 400, int height = 300);
    ~UnshownText();
    TEEditModality& Editor() { return *editor_; }
    imgPort& Port() { return port_; }
    DibSurface& Surface() { return surface_; }
    bool IsOpen() const { return open_; }

    // Inserts text at the selection (paragraph marks as line feeds) and lays it out.
    bool Type(const char* text);
    void Layout();
    // The characters of every run, one string per run.
    std::vector<std::string> RunTexts();
    std::vector<uint16_t> RunHandles();

private:
    DibSurface surface_;
    imgPort port_;
    TEEditModality* editor_ = nullptr;
    bool open_ = false;
};

// The bytes WriteStyledText writes; empty when it fails.
std::vector<uint8_t> WriteBlock(TEEditModality& editor, uint32_t start, uint32_t end, uint16_t mode, bool swap);
std::vector<uint8_t> WriteWholeText(TEEditModality& editor, uint16_t mode = 0, bool swap = false);
// Reads the bytes into the editor at its selection; ReadStyledText's answer.
bool ReadBlock(TEEditModality& editor, const std::vector<uint8_t>& bytes, bool swap = false);

// A copy of a block whose last byte lies just before a page that cannot be
// read or written: a function that strays past its end crashes the test.
class GuardedBlock {
public:
    explicit GuardedBlock(const std::vector<uint8_t>& bytes);
    ~GuardedBlock();
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;
    uint8_t* Data() { return data_; }
    uint32_t Size() const { return size_; }

private:
    void* base_ = nullptr;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

// A hidden window that offers its messages to its modalities like the base
// view and lends ports on a DIB section of its client size.
class TextHostWindow : public VModalityHost {
public:
    TextHostWindow(int width = 300, int height = 200);
    ~TextHostWindow() override;

    HWND WindowHandle() const override { return window_; }
    VPoint ConvertPoint(VPoint point, int from, int to) const override;
    POINT GetScrollPoint() const override { return POINT{0, 0}; }
    void ScrollToPoint(POINT) override {}
    SIZE GetTotalSize() const override { return SIZE{0, 0}; }
    int GetZoom() const override { return 100; }
    imgPort* AcquirePort() override;
    void ReleasePort(imgPort* port) override;

    DibSurface& Surface() { return *surface_; }
    int PortsAcquired() const { return acquired_; }
    int PortsOutstanding() const { return outstanding_; }
    // Paints the modalities the way the view's paint does.
    void Paint();
    // Counts the window's WM_PAINT-worthy invalidations.
    bool HasInvalidArea() const;
    void Validate() const { ::ValidateRect(window_, nullptr); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::unique_ptr<DibSurface> surface_;
    int acquired_ = 0;
    int outstanding_ = 0;
};

// Pixels of `area` that are not white.
int InkIn(const DibSurface& surface, const RECT& area);
