// A real window that carries modalities the way the base view does: its
// window procedure offers every message to its message list first, and it
// maps client to document coordinates by a zoom and a scroll position that a
// test sets. Messages that no modality took are recorded. The ports it lends
// draw on a DIB section of its client size (mapped like the window), so that
// tests read back what was drawn.
#pragma once

#include <windows.h>

#include "foundation/VModalityHost.h"
#include "support/DibSurface.h"

#include <memory>
#include <vector>

class ModalityTestWindow : public VModalityHost {
public:
    // A hidden window of the given client size.
    explicit ModalityTestWindow(int clientWidth = 200, int clientHeight = 150);
    ~ModalityTestWindow() override;

    HWND WindowHandle() const override { return window_; }
    VPoint ConvertPoint(VPoint point, int from, int to) const override;
    POINT GetScrollPoint() const override { return scroll_; }
    void ScrollToPoint(POINT position) override;
    SIZE GetTotalSize() const override { return totalSize_; }
    int GetZoom() const override { return zoom_; }
    imgPort* AcquirePort() override;
    void ReleasePort(imgPort* port) override;

    void SetZoom(int percent) { zoom_ = percent; }
    void SetScroll(POINT position) { scroll_ = position; }
    void SetTotalSize(SIZE size) { totalSize_ = size; }

    // Messages the window handled itself, in order.
    const std::vector<UINT>& Handled() const { return handled_; }
    bool HandledItself(UINT message) const;
    void ClearHandled() { handled_.clear(); }
    DibSurface& Surface() { return *surface_; }
    int PortsAcquired() const { return portsAcquired_; }
    int PortsOutstanding() const { return portsOutstanding_; }

    // Sends a mouse message with the position in client coordinates.
    LRESULT SendMouse(UINT message, int x, int y, WPARAM keys = 0);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::unique_ptr<DibSurface> surface_;
    int zoom_ = 100;
    POINT scroll_ = {0, 0};
    SIZE totalSize_ = {0, 0};
    std::vector<UINT> handled_;
    int portsAcquired_ = 0;
    int portsOutstanding_ = 0;
};
