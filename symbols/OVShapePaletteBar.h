// The shape palette: a control bar with eight drawing tools, four colour
// wells and the custom shapes of the active document, which it draws and
// hit-tests itself. The tool chosen on it is the document's tool for the
// next object the chart views make.
#pragma once

#include "foundation/VColor.h"
#include "framework/CCmdUI.h"
#include "framework/CControlBar.h"
#include "symbols/OVPaletteLayout.h"
#include "symbols/OVShapePalette.h"

#include <functional>
#include <string>

class OVDocument;

class OVShapePaletteBar : public CControlBar, public OVShapePalette {
public:
    // The command a new tool posts to the window with the focus.
    static constexpr UINT kToolChangedCommand = 50015;

    OVShapePaletteBar();
    ~OVShapePaletteBar() override;

    bool Create(CWnd* parent, UINT id);

    void AttachDocument(OVDocument* document);
    OVDocument* GetDocument() const { return document_; }

    struct Well {
        VColor color;
        int32_t pattern = -1;
    };
    // Well 1 fill, 2 pen, 3 text, 4 shadow.
    void SetColorWell(int well, const VColor& color, int32_t pattern);
    // The well number 1..4 of a well id (0 for others) and its contents.
    int GetWell(int32_t id, VColor* color, int32_t* pattern) const;

    void SelectTool(int32_t id);
    void InvalidateTool(int32_t id);
    void NotifyToolChanged(int32_t id);
    int ToolIndex(int32_t id) const;
    bool ToolRect(int32_t id, RECT* rect) const;
    int32_t HitTest(int x, int y, RECT* rect) const;

    void SaveSize(const char* section) const;
    void LoadSize(const char* section);

    // What a press on a well does (the colour chooser): well number, the
    // well's cell in screen coordinates and its contents.
    using WellHandler = std::function<void(OVDocument*, int well, const RECT& screen, const Well&)>;
    static void SetWellHandler(WellHandler handler);

    // Opens a custom shape's drawing in a window of its own, or brings the
    // window it has to the front.
    void OpenShapeEditor(int32_t id);
    // The shape commands of the context menu.
    enum Command : UINT {
        kNewShape = 50901, kOpenShapesFrom = 32009, kDuplicateShape = 50903, kDeleteShape = 32118,
        kDeleteUnused = 50910, kRenameShape = 50906, kEditShape = 50907, kSortByName = 50908, kSortByCategory = 50909,
        // Not on the menu: the clipboard's bitmap as the current shape's
        // palette picture, and dropping that picture.
        kPasteShapePicture = 50904, kClearShapePicture = 50905,
    };
    bool RunCommand(UINT id);
    // A new empty shape named through the Shape Name dialog and opened in
    // the editor; cancelling the dialog removes it again.
    bool NewShape();
    // A copy of a shape with its elements and category, made current.
    bool DuplicateShape(int32_t id);
    // The name a tool shows in its tip and the status line.
    std::string ToolName(int32_t id) const;
    // The tool under a client point for its tip: the bar, the tool's id,
    // its cell and its name; -1 where there is none.
    int OnToolHitTest(POINT point, CToolTipCtrl::Tool* tool) const override;

    // OVShapePalette
    void RedrawAll() override;
    void RedrawShape(int32_t shapeId) override;
    int32_t CurrentTool() const override { return currentTool_; }

    const OVPaletteLayout& Layout() const { return layout_; }
    int32_t PressedTool() const { return pressedTool_; }

    // Draws the whole bar into a device context, as a paint does.
    void PaintTo(HDC dc) { Relayout(); Paint(dc); }

    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    SIZE CalcDynamicLayout(int length, DWORD mode) override;
    // Floating, it is sized to whole rows of shapes.
    bool ResizesWhenFloating() const override { return true; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The shape commands and their states, asked when the bar's own
    // context menu opens.
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;
    bool IsCommandEnabled(UINT id) const;

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(HDC dc) override;
    void OnSize(UINT type, int width, int height) override;
    bool IsDragPoint(POINT point) const override;

private:
    void Relayout();
    int ShapeCount() const;
    void Paint(HDC dc);
    void DrawTools(HDC dc);
    void DrawWellSwatch(HDC dc, int well, int x, int y);
    void DrawShapes(HDC dc);
    void DrawScrollStrip(HDC dc);
    bool OnButtonDown(POINT point);
    void OnMouseMoveTracking(POINT point);
    void OnButtonUp(POINT point);
    bool ScrollClick(POINT point);
    void OnContextMenu(POINT point);
    void SetCurrent(int32_t id);

    OVDocument* document_ = nullptr;
    bool released_ = true;
    // Set until the first paint after the bar was placed or sized anew.
    bool layoutStale_ = true;
    int32_t currentTool_ = 0;
    int32_t pressedTool_ = -1;
    int32_t previousTool_ = -1;
    int32_t hoverTool_ = -1;
    Well wells_[4];
    OVPaletteLayout layout_;
    OVPaletteSizing sizing_;
};
