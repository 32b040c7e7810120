// A view of one drawing of a document without a window of its own: it is in
// the drawing's window list while it lives and answers as a chart view at
// 100 % that repaints, scrolls and zooms nothing. Test views derive from it
// and override what they watch or need.
#pragma once

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"

class StubDrawingView : public OVDrawingWindow {
public:
    StubDrawingView(OVDocument& document, int32_t drawing) : document_(document), drawing_(drawing)
    {
        if (OVDrawing* shown = document_.GetDrawing(drawing_))
            shown->AttachWindow(this);
    }
    ~StubDrawingView() override
    {
        if (OVDrawing* shown = document_.GetDrawing(drawing_))
            shown->DetachWindow(this);
    }
    StubDrawingView(const StubDrawingView&) = delete;
    StubDrawingView& operator=(const StubDrawingView&) = delete;

    HWND GetWindowHandle() const override { return nullptr; }
    HWND GetParentFrameHandle() const override { return nullptr; }
    bool IsChartWindow() const override { return true; }
    void InvalidateObject(OVObjectId) override {}
    void ObjectListedChanged(bool, OVObjectId) override {}
    void InvalidateDocRect(const VRect*) override {}
    void DrawObjectNow(bool, OVObjectId) override {}
    void UpdateTitle() override {}
    void ActivateFrame(int) override {}
    int GetZoomMode() const override { return kZoom100; }
    void SetZoomMode(int) override {}
    int GetZoom() const override { return 100; }
    void SetZoom(int) override {}
    void SetTotalSize(uint32_t) override {}
    void ScrollToPoint(POINT) override {}
    bool IsShapeEditing() const override { return false; }
    bool IsMasterPage() const override { return false; }
    bool SetDrawing(OVDocument*, int32_t) override { return true; }
    OVDocument* GetDrawingDocument() const override { return &document_; }
    int32_t GetDrawingNumber() const override { return drawing_; }

protected:
    OVDocument& document_;
    const int32_t drawing_;
};
