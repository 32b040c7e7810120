// The status bar along the bottom of a frame: a row of panes, each with an
// id, a style and a width. A pane of id 0 (the first one, the message
// pane) stretches over the room the others leave; the others show the
// string of their id (the lock keys "CAP", "NUM", "SCRL") and are set at
// idle time by their id's update handler: a disabled pane shows no text.
#pragma once

#include "framework/CControlBar.h"

#include <string>
#include <vector>

#define SBPS_NORMAL    0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT    0x0200
#define SBPS_DISABLED  0x04000000
#define SBPS_STRETCH   0x08000000

class CStatusBar : public CControlBar {
    DECLARE_RUNTIME_CLASS(CStatusBar)
    DECLARE_MESSAGE_MAP()

public:
    CStatusBar();
    ~CStatusBar() override;

    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id; each pane other than a separator takes its id's
    // string as its text and the text's width. False when a string is
    // missing (the pane is made all the same, empty).
    bool SetIndicators(const UINT* ids, int count);

    int GetCount() const { return int(panes_.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    std::string GetPaneText(int index) const;
    bool SetPaneText(int index, const char* text, bool update = true);
    // The pane's rectangle in the bar's client coordinates.
    RECT GetItemRect(int index) const;
    // The font the bar draws and measures its texts with.
    HFONT GetFont() const { return font_; }
    // The width of `text` in that font.
    int TextWidth(const std::string& text) const;

    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

    // Draws the bar into `dc` (what a paint does).
    void Draw(HDC dc);

protected:
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    bool IsDragPoint(POINT) const override { return false; }
    LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font_); }

private:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        std::string text;
    };
    void Layout(std::vector<RECT>& rects) const;
    std::vector<Pane> panes_;
    HFONT font_ = nullptr;
    bool ownsFont_ = false;
};
