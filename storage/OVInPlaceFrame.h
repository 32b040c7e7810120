// The frame of a drawing edited in place inside a container's window: the
// program's in-place tool bar (336) and a shape palette of its own sit in
// the container's frame, docked at its top and left; a resize border
// surrounds the view.
#pragma once

#include "framework/COleDropTarget.h"
#include "framework/COleIPFrameWnd.h"
#include "framework/COleResizeBar.h"
#include "framework/CToolBar.h"
#include "symbols/OVShapePaletteBar.h"

#include <cstdint>

class OVShapePalette;

class OVInPlaceFrame : public COleIPFrameWnd {
    DECLARE_RUNTIME_CLASS(OVInPlaceFrame)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kToolBarResource = 336;
    static constexpr UINT kToolBarId = 59409;
    static constexpr UINT kPaletteResource = 244;
    static constexpr UINT kPaletteId = 59403;
    static constexpr UINT kResizeBarId = 59395;

    OVInPlaceFrame();
    ~OVInPlaceFrame() override;

    CToolBar& GetToolBar() { return m_toolBar; }
    OVShapePaletteBar& GetShapePalette() { return m_paletteBar; }
    COleResizeBar& GetResizeBar() { return m_resizeBar; }

    bool OnCreateControlBars(CFrameWnd* containerFrame, CFrameWnd* containerDocFrame) override;
    bool PreCreateWindow(CREATESTRUCTA& cs) override { return COleIPFrameWnd::PreCreateWindow(cs); }

protected:
    int OnCreate(CREATESTRUCTA* cs) override;
    void OnDestroy() override;
    // The help commands go to the program's main frame, which opens the help.
    bool OnHelpCommand(UINT id);

private:
    uint16_t m_word = 0;
    CToolBar m_toolBar;
    OVShapePaletteBar m_paletteBar;
    COleResizeBar m_resizeBar;
    COleDropTarget m_dropTarget;
    // The palettes the program used before this frame's took over.
    OVShapePalette* m_previousShapes = nullptr;
    OVShapePaletteBar* m_previousPalette = nullptr;
};
