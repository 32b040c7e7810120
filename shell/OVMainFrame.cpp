/*
 * Runs the program's main window: it creates and docks the bars, keeps a clock in the status bar,
 * answers the view, help and web commands, and stores the layout when the program closes. One
 * table of tool bars drives their creation, their toggle commands and their menu checks. A bar
 * that could not be made has a null window handle, which the docking and toggling code tests
 * before using it. A listener on the active view keeps the shape palette and an open colour popup
 * on that view's document, and is taken off again when the frame is destroyed.
 */
#include "shell/OVMainFrame.h"

#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CDockBar.h"
#include "framework/CWinApp.h"
#include "framework/Clock.h"
#include "framework/ShellSeam.h"
#include "model/OVDocument.h"
#include "shell/HelpTopics.h"
#include "shell/OVColorPopup.h"
#include "view/OVCommandRouter.h"
#include "shell/OVApp.h"
#include "shell/OVContactDlg.h"
#include "foundation/VCommandCenter.h"
#include "view/OVWindow.h"

#include <ole2.h>

#include <ctime>
#include <new>

const char kProductUpdatesAddress[] = "http://www.dornaly.example/updates/";
const char kOnlineSupportAddress[] = "http://www.dornaly.example/support/";

namespace {

// SaveLayout writes this section and PreCreateWindow reads it back, so the key names in the two
// must agree.
constexpr const char* kPlacementSection = "OVAppPlacement";

constexpr UINT ID_VIEW_PALETTE = 32906;
constexpr UINT ID_VIEW_STANDARD = 32907;
constexpr UINT ID_VIEW_TEXT = 32908;
constexpr UINT ID_VIEW_SYMBOLS = 32910;
constexpr UINT ID_VIEW_LINES = 32911;
constexpr UINT ID_VIEW_FORMAT = 32940;
constexpr UINT ID_VIEW_PREFERENCES = 32942;
constexpr UINT ID_VIEW_ALL_BARS = 32889;
constexpr UINT ID_VIEW_CLEAN_UP = 32924;
constexpr UINT ID_HELP_CONTENTS = 32149;
constexpr UINT ID_HELP_SEARCH = 32148;
constexpr UINT ID_HELP_CONTACT = 32952;
constexpr UINT ID_HELP_WEB_SITE = 32953;
constexpr UINT ID_HELP_UPDATES = 32951;
constexpr UINT ID_HELP_SUPPORT = 32950;
// The framework's help commands: index, finder, context help and help.
constexpr UINT ID_HELP_INDEX = 57667;
constexpr UINT ID_HELP_FINDER = 57670;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57671;

// One row ties a tool bar's slot in toolBars_ to its resource, its control bar id, its floating
// title and the command that shows or hides it. A new row gets creation and toggling from the
// loops over the table, but docking also needs an entry in kDockOrder.
struct BarInfo {
    OVMainFrame::Bar bar;
    UINT resourceId;
    UINT barId;
    UINT titleId;
    UINT toggleId;
};

// In the order the bars are made.
const BarInfo kBarInfo[] = {
    {OVMainFrame::kStandard, 128, 59392, 35551, ID_VIEW_STANDARD},
    {OVMainFrame::kText, 281, 59404, 35552, ID_VIEW_TEXT},
    {OVMainFrame::kSymbols, 283, 59405, 35553, ID_VIEW_SYMBOLS},
    {OVMainFrame::kLines, 312, 59406, 35554, ID_VIEW_LINES},
    {OVMainFrame::kFormat, 325, 59407, 35555, ID_VIEW_FORMAT},
    {OVMainFrame::kPreferences, 327, 59408, 35556, ID_VIEW_PREFERENCES},
};

// The order the bars are docked in at the top.
const OVMainFrame::Bar kDockOrder[] = {OVMainFrame::kLines,    OVMainFrame::kSymbols, OVMainFrame::kText,
                                       OVMainFrame::kStandard, OVMainFrame::kFormat,  OVMainFrame::kPreferences};

// The separator is pane 0, which carries the idle message and the menu prompts; AddClockPanes
// appends the date and time after these four.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Set in OnCreate once the bars are docked, and cleared in OnDestroy.
bool g_frameBarsReady = false;

} // namespace

// False can mean that the window exists but its resource did not load, so the caller has to
// destroy a bar that still has a handle.
bool CreateFrameToolBar(CFrameWnd* frame, CToolBar& bar, UINT resourceId, UINT barId, DWORD dockStyle)
{
    if (!frame || !bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, barId) || !bar.LoadToolBar(resourceId))
        return false;
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_HIDE_INPLACE);
    bar.EnableDocking(dockStyle);
    return true;
}

void OpenWebPage(const char* address)
{
    INT_PTR result = ShellSeam::Execute(AfxGetMainWindowHandle(), "open", address, nullptr, SW_SHOWNORMAL);
    // As with ShellExecute, a result above 32 means success; 32 and below are error codes,
    // answered with a beep and no message.
    if (result <= 32)
        ShellSeam::Beep(MB_ICONQUESTION);
}

IMPLEMENT_DYNCREATE(OVMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(OVMainFrame, CMDIFrameWnd)
    map.OnMessage(WM_MEASUREITEM, &ThisClass::OnMeasureItem);
    map.OnMessage(WM_DRAWITEM, &ThisClass::OnDrawItem);
    map.OnMessage(WM_ACTIVATEAPP, &ThisClass::OnActivateApp);
    map.OnMessage(WM_KILLFOCUS, &ThisClass::OnKillFocus);
    for (const BarInfo& info : kBarInfo) {
        // A range of a single id is used because a range handler receives the id, which lets one
        // function serve all the bars.
        map.OnCommandRange(info.toggleId, info.toggleId, &ThisClass::OnToggleBar);
        map.OnUpdate(info.toggleId, &ThisClass::OnUpdateToggleBar);
    }
    map.OnCommandRange(ID_VIEW_PALETTE, ID_VIEW_PALETTE, &ThisClass::OnToggleBar);
    map.OnUpdate(ID_VIEW_PALETTE, &ThisClass::OnUpdateToggleBar);
    map.OnCommandRange(ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, &ThisClass::OnToggleBar);
    map.OnUpdate(ID_VIEW_STATUS_BAR, &ThisClass::OnUpdateToggleBar);
    map.OnCommand(ID_VIEW_ALL_BARS, &ThisClass::OnToggleAllBars);
    map.OnUpdate(ID_VIEW_ALL_BARS, &ThisClass::OnUpdateEnabled);
    map.OnCommand(ID_VIEW_CLEAN_UP, &ThisClass::OnCleanUpToolbars);
    map.OnUpdate(ID_VIEW_CLEAN_UP, &ThisClass::OnUpdateEnabled);
    map.OnCommand(ID_HELP_CONTENTS, &ThisClass::OnHelpContents);
    map.OnCommand(ID_HELP_SEARCH, &ThisClass::OnHelpSearch);
    map.OnCommand(ID_HELP_CONTACT, &ThisClass::OnContactUs);
    map.OnCommand(ID_HELP_WEB_SITE, &ThisClass::OnWebSite);
    map.OnCommand(ID_HELP_UPDATES, &ThisClass::OnProductUpdates);
    map.OnCommand(ID_HELP_SUPPORT, &ThisClass::OnOnlineSupport);
    map.OnUpdate(ID_HELP_CONTENTS, &ThisClass::OnUpdateEnabled);
    map.OnUpdate(ID_HELP_SEARCH, &ThisClass::OnUpdateEnabled);
    map.OnUpdate(ID_HELP_CONTACT, &ThisClass::OnUpdateEnabled);
    map.OnUpdate(ID_HELP_WEB_SITE, &ThisClass::OnUpdateWebCommand);
    map.OnUpdate(ID_HELP_UPDATES, &ThisClass::OnUpdateWebCommand);
    map.OnUpdate(ID_HELP_SUPPORT, &ThisClass::OnUpdateWebCommand);
    map.OnUpdate(ID_INDICATOR_DATE, &ThisClass::OnUpdateDate);
    map.OnUpdate(ID_INDICATOR_TIME, &ThisClass::OnUpdateTime);
    map.OnUpdate(ID_APP_ABOUT, &ThisClass::OnUpdateUnchanged);
    map.OnUpdate(1000, &ThisClass::OnUpdateUnchanged);
    map.OnCommand(ID_HELP_INDEX, &ThisClass::OnHelpIndex);
    map.OnCommand(ID_HELP_FINDER, &ThisClass::OnHelpIndex);
    map.OnCommand(ID_CONTEXT_HELP, &ThisClass::OnHelpIndex);
    map.OnCommand(ID_HELP, &ThisClass::OnHelpIndex);
END_MESSAGE_MAP()

OVMainFrame::OVMainFrame() = default;
OVMainFrame::~OVMainFrame() = default;

bool OVMainFrame::FrameBarsReady() { return g_frameBarsReady; }

bool OVMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (CWinApp* app = AfxGetApp()) {
        int showCommand = int(app->GetProfileInt(kPlacementSection, "showCmd", 0));
        int top = int(app->GetProfileInt(kPlacementSection, "top", 0));
        int left = int(app->GetProfileInt(kPlacementSection, "left", 0));
        int bottom = int(app->GetProfileInt(kPlacementSection, "bottom", 300));
        int right = int(app->GetProfileInt(kPlacementSection, "right", 400));
        if (app->GetProfileInt(kPlacementSection, "IsValid", 0) != 0) {
            // A rectangle off every monitor (one taken away) or without
            // size (a damaged profile) would put the window out of reach:
            // the system's default placement is used instead.
            RECT saved = {left, top, right, bottom};
            if (right > left && bottom > top && ::MonitorFromRect(&saved, MONITOR_DEFAULTTONULL)) {
                // The profile holds edges while the creation structure wants a size: left 100 and
                // right 900 give x 100 and cx 800.
                cs.x = left;
                cs.y = top;
                cs.cx = right - left;
                cs.cy = bottom - top;
            }
            // SaveLayout stores 1 for a maximized window and 0 otherwise, so this is a flag and
            // not an SW_ value. It applies even when the saved rectangle was rejected above.
            if (showCommand != 0)
                cs.style |= WS_MAXIMIZE;
        }
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

// Returning -1 makes the creation of the window fail. That is kept for the base frame, the status
// bar and its panes; the program can run without a tool bar or the palette.
int OVMainFrame::OnCreate(CREATESTRUCTA* cs)
{
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;

    // The tool bars, each titled for when it floats; one that fails to be
    // made does not stop the frame.
    for (const BarInfo& info : kBarInfo) {
        CToolBar& bar = toolBars_[info.bar];
        if (!CreateFrameToolBar(this, bar, info.resourceId, info.barId, CBRS_ALIGN_ANY)) {
            // The window may be there although its buttons failed to load. Destroying it clears
            // the handle, so the docking loops and BarOfCommand treat the bar as absent.
            if (bar.m_hWnd)
                bar.DestroyWindow();
            continue;
        }
        bar.SetWindowText(AfxLoadString(info.titleId).c_str());
    }

    // The shape palette, on the left or right side, following the active
    // view's document.
    if (shapePalette_.Create(this, kShapePaletteBarId)) {
        shapePalette_.SetWindowText("Shape Palette");
        shapePalette_.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        shapePalette_.LoadSize(kBarStateSection);
        GetCommandCenter().SetShapePalette(&shapePalette_);
        // A well opens the colour chooser under it, which posts the
        // colour commands itself.
        OVShapePaletteBar::SetWellHandler(
            [](OVDocument* document, int well, const RECT& screen, const OVShapePaletteBar::Well& contents) {
                // With both receivers null the popup posts commands. The well number is passed on
                // as the popup's mode, so wells must be numbered like OVColorPopup::Mode: 1 fill,
                // 2 pen, 3 text, 4 shadow. Only a popup that did not open is deleted here, since
                // an open one deletes itself.
                auto* popup = new (std::nothrow) OVColorPopup(document, nullptr, nullptr);
                if (popup && !popup->ShowAt(screen, contents.color, contents.pattern, well))
                    delete popup;
            });
        // The listener captures this frame, so it must not outlive it; OnDestroy removes it.
        GetCommandCenter().SetActiveWindowListener([this](VCommandTarget* active) {
            // No active target, or one that is not an OVWindow, gives a null document, which also
            // closes an open popup.
            OVWindow* view = dynamic_cast<OVWindow*>(active);
            OVDocument* document = view ? view->GetOVDocument() : nullptr;
            // A well's popup belongs to the palette's document; the last
            // view of a document that closes leaves the palette here first.
            OVColorPopup::FollowDocument(document);
            shapePalette_.AttachDocument(document);
        });
    }

    if (!statusBar_.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return -1;
    if (!statusBar_.SetIndicators(kIndicators, 4))
        return -1;

    // This creates the frame's dock bars, so it has to come before the first DockControlBar.
    EnableDocking(CBRS_ALIGN_ANY);
    for (Bar which : kDockOrder)
        if (toolBars_[which].m_hWnd)
            DockControlBar(&toolBars_[which], AFX_IDW_DOCKBAR_TOP);
    if (shapePalette_.m_hWnd)
        DockControlBar(&shapePalette_, AFX_IDW_DOCKBAR_LEFT);
    g_frameBarsReady = true;

    UINT indicators[6];
    std::copy(std::begin(kIndicators), std::end(kIndicators), indicators);
    if (!AddClockPanes(indicators, 4))
        return -1;
    statusBar_.SetPaneText(0, AfxLoadString(AFX_IDS_IDLEMESSAGE).c_str());

    // The saved layout is read only after a normal close wrote 259: a start
    // that fails while reading it leaves 0, and the next start uses the
    // default layout.
    if (CWinApp* app = AfxGetApp())
        if (int(app->GetProfileInt(kBarStateSection, kBarVersionKey, 0)) == kBarVersion) {
            app->WriteProfileInt(kBarStateSection, kBarVersionKey, 0);
            LoadBarState(kBarStateSection);
            app->WriteProfileInt(kBarStateSection, kBarVersionKey, kBarVersion);
        }
    RecalcLayout();
    return 0;
}

// Makes the final pane list from the given indicators followed by date and time: with a count of
// 4, the date is pane 4 and the time pane 5. SetIndicators replaces the whole list, so the earlier
// panes have to be passed again. The texts come from OnUpdateDate and OnUpdateTime.
bool OVMainFrame::AddClockPanes(const UINT* indicators, int count)
{
    std::vector<UINT> panes(indicators, indicators + count);
    panes.push_back(ID_INDICATOR_DATE);
    panes.push_back(ID_INDICATOR_TIME);
    datePane_ = count;
    timePane_ = count + 1;
    ::SetTimer(m_hWnd, kClockTimerId, 1000, nullptr);
    return statusBar_.SetIndicators(panes.data(), int(panes.size()));
}

void OVMainFrame::UpdateClockPane(CCmdUI* ui, const char* format)
{
    std::time_t now = Clock::Now();
    // Stays empty when the time cannot be converted, and the pane is then shown blank.
    char text[64] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, format, local);
    int index = statusBar_.CommandToIndex(ui->m_nID);
    if (index >= 0) {
        UINT id = 0, style = 0;
        int width = 0;
        // The id and style are read first so that they can be written back unchanged; only the
        // width follows the text, which keeps a longer date or time from being cut off.
        statusBar_.GetPaneInfo(index, id, style, width);
        statusBar_.SetPaneInfo(index, id, style, statusBar_.TextWidth(text));
    }
    ui->SetText(text);
    ui->Enable(true);
}

void OVMainFrame::OnUpdateDate(CCmdUI* ui) { UpdateClockPane(ui, "%x"); }
// In the C locale, 15:04:09 is shown as 03:04:09 PM.
void OVMainFrame::OnUpdateTime(CCmdUI* ui) { UpdateClockPane(ui, "%I:%M:%S %p"); }

// Null stands both for an id that names no bar and for a bar that was never made; a toggle then
// does nothing and the menu item stays unchecked.
CControlBar* OVMainFrame::BarOfCommand(UINT id)
{
    if (id == ID_VIEW_STATUS_BAR)
        return statusBar_.m_hWnd ? &statusBar_ : nullptr;
    if (id == ID_VIEW_PALETTE)
        return shapePalette_.m_hWnd ? &shapePalette_ : nullptr;
    for (const BarInfo& info : kBarInfo)
        if (info.toggleId == id)
            return toolBars_[info.bar].m_hWnd ? &toolBars_[info.bar] : nullptr;
    return nullptr;
}

void OVMainFrame::OnToggleBar(UINT id)
{
    // The last argument asks for no delay, so the new visibility counts at once for the next
    // toggle or menu update.
    if (CControlBar* bar = BarOfCommand(id))
        ShowControlBar(bar, !bar->IsVisible(), false);
}

void OVMainFrame::OnUpdateToggleBar(CCmdUI* ui)
{
    CControlBar* bar = BarOfCommand(ui->m_nID);
    ui->Enable(true);
    ui->SetCheck(bar && bar->IsVisible() ? 1 : 0);
}

// Each bar flips from its own state; they are not all set alike. With seven of the eight shown and
// one hidden, the seven disappear and the one appears.
void OVMainFrame::OnToggleAllBars()
{
    OnToggleBar(ID_VIEW_PALETTE);
    for (const BarInfo& info : kBarInfo)
        OnToggleBar(info.toggleId);
    OnToggleBar(ID_VIEW_STATUS_BAR);
}

// Repeats the docking of OnCreate in the same order, which brings floating or moved bars back to
// the top and the palette back to the left.
void OVMainFrame::CleanUpToolbars()
{
    for (Bar which : kDockOrder)
        if (toolBars_[which].m_hWnd)
            DockControlBar(&toolBars_[which], AFX_IDW_DOCKBAR_TOP);
    if (shapePalette_.m_hWnd)
        DockControlBar(&shapePalette_, AFX_IDW_DOCKBAR_LEFT);
}

void OVMainFrame::OnHelpContents() { ShowHelpTopic(2); }
void OVMainFrame::OnHelpSearch() { ShowHelpTopic(1); }
void OVMainFrame::OnHelpIndex() { ShowHelpTopic(2); }

void OVMainFrame::OnContactUs()
{
    OVContactDlg dialog(this);
    dialog.DoModal();
}

void OVMainFrame::OnWebSite() { OpenWebPage(kWebSiteAddress); }
void OVMainFrame::OnProductUpdates() { OpenWebPage(kProductUpdatesAddress); }
void OVMainFrame::OnOnlineSupport() { OpenWebPage(kOnlineSupportAddress); }

void OVMainFrame::OnUpdateEnabled(CCmdUI* ui) { ui->Enable(true); }

// The web commands are there wherever the shell can open a page: on every
// 32-bit Windows this program runs on.
void OVMainFrame::OnUpdateWebCommand(CCmdUI* ui) { ui->Enable(true); }

void OVMainFrame::OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu)
{
    CMDIFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
    // While a menu is open its prompt has the whole status bar.
    if (savedPane_.width == -1 && menuTracking_ && statusBar_.m_hWnd && statusBar_.GetCount() > 0) {
        // A saved width of -1 means nothing is saved yet. Testing for it keeps a submenu opened
        // later from storing the widened pane over the real values. The width of 16384 is far more
        // than the window needs, so the other panes get no room.
        statusBar_.GetPaneInfo(0, savedPane_.id, savedPane_.style, savedPane_.width);
        statusBar_.SetPaneInfo(0, savedPane_.id, SBPS_NOBORDERS | SBPS_STRETCH, 16384);
    }
}

void OVMainFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    CMDIFrameWnd::OnMenuSelect(item, flags, menu);
    // Flags of 0xFFFF with a null menu are how Windows reports that the menu has closed. Pane 0
    // then gets its own id, style and width back, and the fresh SavedPane lets the next menu save
    // again.
    if (flags == 0xFFFF && !menu && savedPane_.width != -1) {
        menuTracking_ = false;
        if (statusBar_.m_hWnd)
            statusBar_.SetPaneInfo(0, savedPane_.id, savedPane_.style, savedPane_.width);
        savedPane_ = SavedPane();
    } else {
        menuTracking_ = true;
    }
}

// Finds the owner-drawn menu that holds the item; null sends the measure or draw message on to the
// default handling.
OVBitmapMenu* OVMainFrame::BitmapMenuOf(UINT itemId)
{
    for (OVBitmapMenu& menu : bitmapMenus_)
        if (menu.HasItem(itemId))
            return &menu;
    return nullptr;
}

LRESULT OVMainFrame::OnMeasureItem(WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item && item->CtlType == ODT_MENU)
        if (OVBitmapMenu* menu = BitmapMenuOf(item->itemID)) {
            menu->MeasureItem(item);
            return TRUE;
        }
    return DefWindowProc(WM_MEASUREITEM, wParam, lParam);
}

LRESULT OVMainFrame::OnDrawItem(WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item && item->CtlType == ODT_MENU) {
        if (OVBitmapMenu* menu = BitmapMenuOf(item->itemID)) {
            menu->DrawItem(item);
            return TRUE;
        }
        // For a menu item hwndItem holds a menu handle, not a window, so it must not reach the
        // window lookup below.
        return DefWindowProc(WM_DRAWITEM, wParam, lParam);
    }
    // A control's own drawing, as every window of the framework does it.
    if (CWnd* control = item ? FromHandlePermanent(item->hwndItem) : nullptr) {
        // The lookup finds only windows that already have a framework object; a control without
        // one goes to the default procedure.
        control->DrawItem(item);
        return TRUE;
    }
    return DefWindowProc(WM_DRAWITEM, wParam, lParam);
}

// Needs the frame and its bars still alive, so OnClose calls it before any window is destroyed.
// Without an application object nothing is saved.
void OVMainFrame::SaveLayout()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // A profile marked with kBarVersionFrozen keeps its stored bar layout and its mark; the
    // palette size and the window placement are saved all the same.
    if (int(app->GetProfileInt(kBarStateSection, kBarVersionKey, 0)) != kBarVersionFrozen) {
        SaveBarState(kBarStateSection);
        app->WriteProfileInt(kBarStateSection, kBarVersionKey, kBarVersion);
    }
    if (shapePalette_.m_hWnd)
        shapePalette_.SaveSize(kBarStateSection);
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement requires the length to be filled in beforehand.
    placement.length = sizeof placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        app->WriteProfileInt(kPlacementSection, "IsValid", 1);
        // The normal position is the restored rectangle even while the window is maximized, so
        // both facts survive a restart. A minimized window is not zoomed, so it stores 0 and comes
        // back at its normal size.
        app->WriteProfileInt(kPlacementSection, "showCmd", ::IsZoomed(m_hWnd) ? 1 : 0);
        app->WriteProfileInt(kPlacementSection, "flags", int(placement.flags));
        app->WriteProfileInt(kPlacementSection, "top", int(placement.rcNormalPosition.top));
        app->WriteProfileInt(kPlacementSection, "left", int(placement.rcNormalPosition.left));
        app->WriteProfileInt(kPlacementSection, "bottom", int(placement.rcNormalPosition.bottom));
        app->WriteProfileInt(kPlacementSection, "right", int(placement.rcNormalPosition.right));
    }
}

void OVMainFrame::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != this) {
        // Only the application's main window shuts the program down; for a frame in another role
        // the base class handles the close.
        CMDIFrameWnd::OnClose();
        return;
    }
    // Unsaved documents are asked about first: a close the user cancels
    // leaves the layout, the clipboard and its transfer document alone.
    if (!app->SaveAllModified())
        return;
    SaveLayout();
    // What the program put on the clipboard stays there after it ends.
    ::OleFlushClipboard();
    if (OVApp* program = GetOVApp()) {
        // Released only after the flush, because rendering the clipboard's data may still need
        // this document.
        program->m_pClipboardDoc.reset();
    }
    app->CloseAllDocuments(false);
    // Closing the documents can already have brought the frame down, so the handle is tested
    // before it is destroyed.
    if (m_hWnd)
        DestroyWindow();
}

void OVMainFrame::OnDestroy()
{
    // The comparison leaves a registration made by another frame alone. The palette is a member of
    // this frame, so the pointer to it must be withdrawn along with the listener.
    if (GetCommandCenter().GetShapePalette() == &shapePalette_) {
        GetCommandCenter().SetActiveWindowListener(nullptr);
        GetCommandCenter().SetShapePalette(nullptr);
    }
    ::KillTimer(m_hWnd, kClockTimerId);
    // Help is closed while the window handle is still valid, before the base class finishes the
    // destruction.
    QuitHelp(m_hWnd);
    g_frameBarsReady = false;
    CMDIFrameWnd::OnDestroy();
}

// An open colour popup closes when the program loses the focus.
LRESULT OVMainFrame::OnActivateApp(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    if (!wParam)
        OVColorPopup::CloseOpenPopup();
    return result;
}

LRESULT OVMainFrame::OnKillFocus(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Unlike a switch to another program, this also happens when the focus moves from the frame to
    // another window of the same program.
    OVColorPopup::CloseOpenPopup();
    return result;
}

// Gives the command router a way to the frame's arrow menus and the palette without depending on
// the frame class. Both hooks look up their target when they are called, so they can be installed
// before the frame exists.
void InstallCommandRouterHooks()
{
    OVCommandRouter::Hooks hooks;
    hooks.checkArrowItem = [](OVCommandRouter::ArrowEnd end, UINT id) {
        auto* frame = dynamic_cast<OVMainFrame*>(AfxGetMainWnd());
        if (!frame)
            return;
        // An end that is neither begin nor inside is taken as the end arrow.
        const OVMainFrame::BitmapMenu menu = end == OVCommandRouter::kBeginArrow    ? OVMainFrame::kBeginArrow
                                             : end == OVCommandRouter::kInsideArrow ? OVMainFrame::kInsideArrow
                                                                                    : OVMainFrame::kEndArrow;
        frame->GetBitmapMenu(menu).MoveCheckTo(id);
    };
    hooks.setTextWell = [](const VColor& color) {
        OVShapePaletteBar* palette = GetCommandCenter().GetShapePalette();
        if (!palette)
            return false;
        // Well 3 is the text colour, the same number as OVColorPopup::kText. The result tells the
        // router whether there was a palette to update.
        palette->SetColorWell(3, color, -1);
        return true;
    };
    OVCommandRouter::SetHooks(hooks);
}
