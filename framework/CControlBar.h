// A control bar: a strip along an edge of a frame (a tool bar, the status
// bar, a dialog bar) or floating in a small frame of its own. Bars whose
// docking is enabled sit in the frame's dock bars and may be dragged off to
// float and back. At idle time each bar asks its frame's command route for
// the state of its buttons or panes.
#pragma once

#include "framework/CToolTipCtrl.h"
#include "framework/CWnd.h"
#include "framework/FrameworkIds.h"
#include "framework/ToolTipHover.h"

#include <string>

class CDockBar;
class CFrameWnd;
class CMiniDockFrameWnd;

// Bar styles: where the bar may sit and which of its edges carry a border.
#define CBRS_ALIGN_LEFT    0x1000L
#define CBRS_ALIGN_TOP     0x2000L
#define CBRS_ALIGN_RIGHT   0x4000L
#define CBRS_ALIGN_BOTTOM  0x8000L
#define CBRS_ALIGN_ANY     0xF000L
#define CBRS_BORDER_LEFT   0x0100L
#define CBRS_BORDER_TOP    0x0200L
#define CBRS_BORDER_RIGHT  0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY    0x0F00L
#define CBRS_TOOLTIPS      0x0010L
#define CBRS_FLYBY         0x0020L
#define CBRS_FLOAT_MULTI   0x0040L
#define CBRS_HIDE_INPLACE  0x0008L
#define CBRS_SIZE_DYNAMIC  0x0004L
#define CBRS_SIZE_FIXED    0x0002L
#define CBRS_FLOATING      0x0001L
#define CBRS_ORIENT_HORZ   (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT   (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_LEFT          (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP           (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT         (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM        (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL           0xFFFFL

// Modes of CalcDynamicLayout.
#define LM_STRETCH  0x01
#define LM_HORZ     0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY  0x20
#define LM_COMMIT   0x40

class CControlBar : public CWnd {
    DECLARE_RUNTIME_CLASS(CControlBar)
    DECLARE_MESSAGE_MAP()

public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style);
    // The sides it may be docked at (CBRS_ALIGN_...); 0 keeps it where it is.
    void EnableDocking(DWORD dockStyle);
    DWORD GetDockingStyle() const { return m_dwDockStyle; }

    // The frame that lays the bar out, and the one that receives its
    // commands: its owner when it has one (a bar of a document active in
    // place sits in the container's frame and works for the in-place
    // frame), else the frame that lays it out.
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    void SetOwner(CFrameWnd* owner) { m_pOwner = owner; }
    CFrameWnd* GetCommandFrame() const { return m_pOwner ? m_pOwner : m_pDockSite; }
    CDockBar* GetDockBar() const { return m_pDockBar; }
    CMiniDockFrameWnd* GetMiniFrame() const { return m_pMiniFrame; }
    bool IsFloating() const { return m_pMiniFrame != nullptr; }
    // Shown (its own visibility, whatever its frame's).
    bool IsVisible() const;
    // Laid out in a row: docked at the top or bottom, or floating.
    bool IsHorizontal() const;
    // The dock bar it was last docked in (or would go to first).
    UINT LastDockBarId() const;

    // The bar's size: docked horizontally or vertically; `stretch` asks
    // for the whole length of its side.
    virtual SIZE CalcFixedLayout(bool stretch, bool horizontal);
    virtual SIZE CalcDynamicLayout(int length, DWORD mode);
    // The size it has floating: a bar that sizes itself, its last floating
    // size.
    SIZE CalcFloatingSize();
    // Whether its floating frame can be sized, the bar answering the sizes
    // through CalcDynamicLayout.
    virtual bool ResizesWhenFloating() const { return false; }
    // Called when the bar changes between horizontal and vertical.
    virtual void OnOrientationChanged(bool) {}

    // Sets the state of the bar's buttons or panes from the route of
    // `target`; commands nobody handles are disabled when asked to.
    virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler);

    // The tool under a client point and what its tip says: its id, or -1
    // for none. A bar with CBRS_TOOLTIPS that answers shows the tip of the
    // tool the mouse rests on, from the mouse messages the loop takes for it.
    virtual int OnToolHitTest(POINT point, CToolTipCtrl::Tool* tool) const;
    bool PreTranslateMessage(MSG* message) override;
    // The bar's tip window (null until the mouse has found a tool).
    HWND GetToolTipWindow() const { return toolTips_.GetToolTipWindow(); }

    // Drags the bar from screen point `start` until the button goes up:
    // dropped over a dock bar it may use, it docks there; elsewhere it
    // floats. Escape leaves it where it was.
    void TrackDrag(POINT start);
    // Where a drag ending at `point` (screen) puts the bar: the dock bar
    // (null to float), row and index.
    struct DropTarget {
        CDockBar* dockBar = nullptr;
        int row = -1;
        int index = -1;
        bool newRow = false;
    };
    DropTarget DropTargetAt(POINT point) const;

protected:
    friend class CDockBar;
    friend class CFrameWnd;
    friend class CMiniDockFrameWnd;

    // Joins the bar to `frame` (its dock site); called when the window is made.
    void AttachToFrame(CFrameWnd* frame);
    void OnDestroy() override;
    void OnPaint() override;
    bool OnEraseBkgnd(HDC dc) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam);
    // Whether a press at `point` (client) starts a drag of the bar.
    virtual bool IsDragPoint(POINT point) const;
    // Draws the border edges the style asks for, and shrinks `rect` by them.
    void DrawBorders(HDC dc, RECT& rect) const;
    int BorderThickness(DWORD edge) const;

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CFrameWnd* m_pOwner = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CMiniDockFrameWnd* m_pMiniFrame = nullptr;
    UINT lastDockBarId_ = 0;

private:
    ToolTipHover toolTips_;
};
