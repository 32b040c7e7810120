// The program's main window: the MDI frame from resource 128. It carries the
// six tool bars with their docking and saved layout, the status bar with a
// date and a time pane that follow the clock, the bitmap menus of the
// document menu, the saved window placement, the bar toggles and Clean Up
// Toolbars, the Help menu's help, web and contact commands, and widens the
// status bar's message pane while a menu is open.
#pragma once

#include "framework/CMDIFrameWnd.h"
#include "framework/CStatusBar.h"
#include "framework/CToolBar.h"
#include "model/OVWebSite.h"
#include "symbols/OVShapePaletteBar.h"
#include "shell/OVBitmapMenu.h"

#include <string>

// The one-second timer of the date and time panes.
constexpr UINT kClockTimerId = 4096;
// The status bar's date and time panes.
constexpr UINT ID_INDICATOR_DATE = 103;
constexpr UINT ID_INDICATOR_TIME = 104;
// The profile section and key of the bar layout.
constexpr const char* kBarStateSection = "OV50ToolBars";
constexpr const char* kBarVersionKey = "OVBarVersion";
constexpr int kBarVersion = 259;
constexpr int kBarVersionFrozen = 12345;

// The maker's web pages.
extern const char kProductUpdatesAddress[];
extern const char kOnlineSupportAddress[];

// Creates `bar` in `frame` from tool bar resource `resourceId` with bar id
// `barId`, with tool tips, fly-by prompts and docking on `dockStyle`; false
// when it cannot be made or loaded.
bool CreateFrameToolBar(CFrameWnd* frame, CToolBar& bar, UINT resourceId, UINT barId, DWORD dockStyle);

// Opens a web page with the shell; a page that cannot be opened beeps.
void OpenWebPage(const char* address);

class OVMainFrame : public CMDIFrameWnd {
    DECLARE_RUNTIME_CLASS(OVMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    // The bitmap menus, in the order of the submenus they serve.
    enum BitmapMenu { kLinePaths, kBeginArrow, kInsideArrow, kEndArrow, kPenWidth, kJustification, kBitmapMenus };
    // The tool bars.
    enum Bar { kStandard, kText, kLines, kSymbols, kFormat, kPreferences, kBars };

    OVMainFrame();
    ~OVMainFrame() override;

    bool PreCreateWindow(CREATESTRUCTA& cs) override;

    OVBitmapMenu& GetBitmapMenu(BitmapMenu which) { return bitmapMenus_[which]; }
    CToolBar& GetToolBar(Bar which) { return toolBars_[which]; }
    CStatusBar& GetStatusBar() { return statusBar_; }
    OVShapePaletteBar& GetShapePalette() { return shapePalette_; }
    static constexpr UINT kShapePaletteBarId = 59403;
    int DatePaneIndex() const { return datePane_; }
    int TimePaneIndex() const { return timePane_; }

    // Puts the date and time panes after the `count` given indicators,
    // starts the clock and sets the status bar's panes.
    bool AddClockPanes(const UINT* indicators, int count);
    // Docks the tool bars at the top again, in their first order.
    void CleanUpToolbars();

    // Once the bars are all docked (in OnCreate), the layout may size them.
    static bool FrameBarsReady();

protected:
    int OnCreate(CREATESTRUCTA* cs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu) override;
    void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
    LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);

    void OnToggleBar(UINT id);
    void OnUpdateToggleBar(CCmdUI* ui);
    void OnToggleAllBars();
    void OnCleanUpToolbars() { CleanUpToolbars(); }
    void OnHelpContents();
    void OnHelpSearch();
    void OnHelpIndex();
    void OnContactUs();
    void OnWebSite();
    void OnProductUpdates();
    void OnOnlineSupport();
    void OnUpdateEnabled(CCmdUI* ui);
    void OnUpdateWebCommand(CCmdUI* ui);
    void OnUpdateUnchanged(CCmdUI*) {}
    void OnUpdateDate(CCmdUI* ui);
    void OnUpdateTime(CCmdUI* ui);

private:
    CControlBar* BarOfCommand(UINT id);
    OVBitmapMenu* BitmapMenuOf(UINT itemId);
    void UpdateClockPane(CCmdUI* ui, const char* format);
    // What closing keeps for the next start: the bar layout and the placement.
    void SaveLayout();

    int datePane_ = -1;
    int timePane_ = -1;
    OVBitmapMenu bitmapMenus_[kBitmapMenus];
    CStatusBar statusBar_;
    CToolBar toolBars_[kBars];
    OVShapePaletteBar shapePalette_;
    struct SavedPane {
        UINT id = 0;
        UINT style = 0;
        int width = -1;
    };
    SavedPane savedPane_;
    bool menuTracking_ = false;
};

// The chart views' command router moves the arrow menus' check marks here.
void InstallCommandRouterHooks();
