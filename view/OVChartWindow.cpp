/*
 * Runs the life of a chart view: creating it with its drop target, attaching a drawing, routing
 * commands, following resizes and scrolling, and taking trackers, editors and rulers apart at the
 * end. The drawing number, zoom and view mode are the shared state: attaching a drawing sets the
 * scroll size from them, a resize in fit mode works out a new zoom, and ruler creation depends on
 * all three. Rulers are looked up through the parent frame at each use and not kept, so they may
 * be missing at any call.
 */
#include "view/OVChartWindow.h"
#include "view/OVDropTarget.h"

#include "framework/FrameworkIds.h"

#include "framework/CCreateContext.h"
#include "framework/CDocTemplate.h"
#include "framework/CFrameWnd.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "view/ManualRenumber.h"
#include "view/OVPolygonEditer.h"
#include "view/OVRulerBar.h"
#include "view/OVCommandRouter.h"
#include "commands/CenterCmd.h"
#include "view/OVRulerHost.h"
#include "view/OVTracker.h"

#include <cmath>

IMPLEMENT_DYNCREATE(OVChartWindow, OVWindow)

BEGIN_MESSAGE_MAP(OVChartWindow, OVWindow)
    map.OnUpdate(ID_FILE_PRINT_PREVIEW, &ThisClass::OnUpdateFilePrintPreview);
    map.OnCommand(kIncreaseViewCommand, &ThisClass::OnIncreaseView);
    map.OnUpdate(kIncreaseViewCommand, &ThisClass::OnUpdateIncreaseView);
    map.OnCommand(kDecreaseViewCommand, &ThisClass::OnDecreaseView);
    map.OnUpdate(kDecreaseViewCommand, &ThisClass::OnUpdateDecreaseView);
    map.OnCommand(kVisibleGridCommand, &ThisClass::OnVisibleGrid);
    map.OnUpdate(kVisibleGridCommand, &ThisClass::OnUpdateVisibleGrid);
    map.OnCommand(kSnapToGridCommand, &ThisClass::OnSnapToGrid);
    map.OnUpdate(kSnapToGridCommand, &ThisClass::OnUpdateSnapToGrid);
    map.OnCommand(CenterCmd::kCenterHorizontal, &ThisClass::OnCenterHorizontal);
    map.OnUpdate(CenterCmd::kCenterHorizontal, &ThisClass::OnUpdateCenter);
    map.OnCommand(CenterCmd::kCenterVertical, &ThisClass::OnCenterVertical);
    map.OnUpdate(CenterCmd::kCenterVertical, &ThisClass::OnUpdateCenter);
    map.OnCommand(kAlignSymbolsCommand, &ThisClass::OnAlignSymbols);
    map.OnUpdate(kAlignSymbolsCommand, &ThisClass::OnUpdateAlignSymbols);
    map.OnCommand(kAlignAgainCommand, &ThisClass::OnAlignAgain);
    map.OnUpdate(kAlignAgainCommand, &ThisClass::OnUpdateAlignAgain);
    map.OnCommand(kAlignToGridCommand, &ThisClass::OnAlignToGrid);
    map.OnUpdate(kAlignToGridCommand, &ThisClass::OnUpdateAlignToGrid);
    // These helpers add their entries to the same map; an id that one of the routers in OnCmdMsg
    // has answered does not get as far as this map.
    AddClipboardHandlers(map);
    AddItemHandlers(map);
    AddStructureEditHandlers(map);
    AddLineCommandHandlers(map);
    AddNotecardHandlers(map);
    AddLinkHandlers(map);
    AddExportHandlers(map);
    AddMenuHandlers(map);
END_MESSAGE_MAP()

OVChartWindow::OVChartWindow() = default;

int OVChartWindow::OnCreate(CREATESTRUCTA* cs)
{
    const int created = OVWindow::OnCreate(cs);
    // -1 makes Windows abandon the window, so no drop target is made for it.
    if (created == -1)
        return created;
    dropTarget_ = std::make_unique<OVDropTarget>(this);
    // Without OLE the view only takes no drops.
    if (!dropTarget_->Register(this))
        dropTarget_.reset();
    return created;
}

void OVChartWindow::OnDestroy()
{
    // Revoked before the base handler, while the window handle still exists; the pointer is empty
    // when registration failed.
    if (dropTarget_)
        dropTarget_->Revoke();
    dropTarget_.reset();
    OVWindow::OnDestroy();
}

// Update queries also come through here, under another code, and must leave polygon editing
// running; otherwise a mere menu refresh would end it. A real command ends it before any router
// acts.
bool OVChartWindow::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    // A command ends polygon editing; Escape does not.
    if (code == CmdCode::Command && id != kCloseInPlaceCommand && GetPolygonEditor())
        EndPolygonEdit();
    // The first router to answer true stops the rest, for update queries as well as commands, so
    // the order here decides who owns an id that several of them know.
    if (RouteMasterPage(id, code, ui))
        return true;
    if (RouteShapeEdit(id, code, ui))
        return true;
    if (OVCommandRouter::Route(*this, id, code, ui))
        return true;
    return OVWindow::OnCmdMsg(id, code, ui);
}

OVChartWindow::~OVChartWindow()
{
    delete tracker_;
    // The editor, like the renumbering mode below, is told to forget the view before it is
    // deleted, because the view is already being destroyed.
    if (polygonEditor_)
        polygonEditor_->ForgetView();
    delete polygonEditor_;
    if (manualRenumber_)
        manualRenumber_->ForgetView();
    delete manualRenumber_;
    // Only this view's own registration is cleared; another view registered as the first one
    // stays.
    if (OVDocument* document = GetOVDocument())
        if (document->GetFirstChartView() == this)
            document->SetFirstChartView(nullptr);
}

bool OVChartWindow::Create(CWnd* parent, UINT id, CCreateContext* context)
{
    CView* current = context && context->m_pCurrentFrame ? context->m_pCurrentFrame->GetActiveView() : nullptr;
    if (!OVWindow::Create(parent, id, context))
        return false;
    auto* other = dynamic_cast<OVChartWindow*>(current);
    if (other && other != this && other->GetOVDocument() == GetOVDocument()) {
        // The order matters. SetDrawing puts the zoom back to 100, so mode and zoom are copied
        // after it; the mode comes before SetZoom because the ruler decision reads it; the scroll
        // size comes last, from the final zoom. A second window on a view at 200 % therefore opens
        // at 200 % with scroll ranges to match.
        SetDrawing(GetOVDocument(), other->drawingNumber_);
        viewMode_ = other->viewMode_;
        SetZoom(other->zoom_);
        SetScrollSizeForZoom();
    }
    return true;
}

// ---- Attaching a drawing ---------------------------------------------------------

bool OVChartWindow::SetDrawing(OVDocument*, int32_t number)
{
    const bool attached = AttachDrawing(number);
    // Cleared even when attaching failed, since the press, hover ids and title area belong to the
    // drawing shown before.
    pressSeen_ = 0;
    hoverObject_ = 0;
    hoverField_ = 0;
    titleRect_ = VRect(0, 0, 0, 0);
    lastPress_ = VPoint(0, 0);
    OVDrawing* drawing = GetDrawing();
    if (attached && drawing) {
        if (m_hWnd)
            SetWindowText(drawing->GetTitle().c_str());
        // The zoom is back at 100: the scroll size is the drawing's size.
        SetTotalPixels(ScrollSizeFor(drawing->GetSize(), zoom_));
    }
    if (attached) {
        if (drawing && !drawing->summaryStale)
            drawing->summaryStale = 1;
        // The first view to attach becomes the document's first chart view; later ones do not
        // replace it.
        OVDocument* document = GetOVDocument();
        if (document && !document->GetFirstChartView())
            document->SetFirstChartView(this);
        // False here means that the backup is missing, not that the drawing is unattached: the
        // view is bound by now.
        if (IsShapeEditing() && !MakeShapeBackup())
            return false;
    }
    return attached;
}

bool OVChartWindow::IsShapeEditing() const
{
    OVDrawing* drawing = GetDrawing();
    return drawing && drawing->IsShapeDesign();
}

bool OVChartWindow::IsMasterPage() const
{
    OVDocument* document = GetOVDocument();
    // A drawing is taken to imply a document, so only the drawing is tested before the document is
    // used.
    return GetDrawing() && document->GetMasterPageDrawing() == drawingNumber_;
}

OVDrawingWindow* OVChartWindow::OpenWindow(OVDocument* document, int32_t drawing, HWND* frame)
{
    if (frame)
        *frame = nullptr;
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return nullptr;
    CFrameWnd* newFrame = docTemplate->CreateNewFrame(document, nullptr);
    if (!newFrame)
        return nullptr;
    // FromHandlePermanent finds only window objects already attached to a handle, so a pane that
    // is missing or of another class ends as null here. The new frame is still shown and its
    // handle handed out, while the method returns null.
    auto* view = dynamic_cast<OVChartWindow*>(CWnd::FromHandlePermanent(::GetDlgItem(newFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    // Bound before InitialUpdateFrame, so that the view's first update already has its drawing.
    if (view)
        view->SetDrawing(document, drawing);
    docTemplate->InitialUpdateFrame(newFrame, document, true);
    if (frame)
        *frame = newFrame->m_hWnd;
    return view;
}

// ---- Closing and the title ------------------------------------------------------

bool OVChartWindow::OnDestroyView()
{
    AdoptTracker(nullptr); // a drag in progress ends with the window
    CloseShapeEditing();
    OVDocument* document = GetOVDocument();
    if (document && IsMasterPage())
        document->InvalidateAllViews(); // other drawings show the changed master items
    // The frame's rulers outlive the view by a moment: they stop asking it.
    if (OVRulerBar* ruler = GetVerticalRuler())
        ruler->Place(nullptr, true);
    if (OVRulerBar* ruler = GetHorizontalRuler())
        ruler->Place(nullptr, false);
    return OVWindow::OnDestroyView();
}

void OVChartWindow::UpdateTitle()
{
    OVWindow::UpdateTitle();
    OVDocument* document = GetOVDocument();
    if (document && document->GetMasterPageDrawing() != 0 && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE); // master items may show the drawing title
}

// ---- Resizing and scrolling --------------------------------------------------------

void OVChartWindow::OnSize(UINT type, int width, int height)
{
    OVWindow::OnSize(type, width, height);
    if (viewMode_ == kZoomFitDrawing)
        FitToWindowOnResize();
}

void OVChartWindow::FitToWindowOnResize()
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing || !m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const VPoint size = drawing->GetSize();
    // Both sizes are divisors below, so an empty drawing leaves the zoom alone.
    if (size.h <= 0 || size.v <= 0)
        return;
    // The smaller of the two ratios wins, so the whole drawing fits. A client area 600 wide and
    // 500 high with a drawing of 800 by 1000 gives 75 by width and 50 by height, so the zoom
    // becomes 50. Converting to int cuts fractions off, which keeps rounding from making the
    // picture too large.
    SetZoom(int(double(client.right) / size.h * 100));
    const int byHeight = int(double(client.bottom) / size.v * 100);
    if (byHeight < zoom_)
        SetZoom(byHeight);
    // Limits the result to 5 to 100: a fit of 3 is raised to 5, where the drawing no longer fits
    // whole, and a fit of 150 is lowered to 100.
    if (zoom_ < kMinimumFitZoom)
        SetZoom(kMinimumFitZoom);
    else if (zoom_ > kMaximumFitZoom)
        SetZoom(kMaximumFitZoom);
    SetTotalPixels(ScrollSizeFor(size, zoom_));
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void OVChartWindow::OnHScroll(UINT code, UINT position, HWND scrollBar)
{
    // The ruler moves by what the base really scrolled, not by what was asked, so it stays put
    // when the view is already at its end. Going from 100 to 140 passes -40, which shifts the
    // ruler's picture left along with the view's.
    const POINT before = GetScrollPosition();
    OVWindow::OnHScroll(code, position, scrollBar);
    const POINT after = GetScrollPosition();
    if (before.x != after.x && RulersAllowed())
        ScrollRulerBy(GetHorizontalRuler(), int(before.x - after.x), 0);
}

void OVChartWindow::OnVScroll(UINT code, UINT position, HWND scrollBar)
{
    const POINT before = GetScrollPosition();
    OVWindow::OnVScroll(code, position, scrollBar);
    const POINT after = GetScrollPosition();
    if (before.y != after.y && RulersAllowed())
        ScrollRulerBy(GetVerticalRuler(), 0, int(before.y - after.y));
}

// Shifts the pixels already drawn and invalidates only the uncovered strip, then paints that at
// once so the ruler does not lag behind the view.
void OVChartWindow::ScrollRulerBy(OVRulerBar* ruler, int dx, int dy)
{
    if (!ruler || !ruler->m_hWnd || (dx == 0 && dy == 0))
        return;
    ::ScrollWindowEx(ruler->m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    ::UpdateWindow(ruler->m_hWnd);
}

// ---- Rulers ---------------------------------------------------------------------

OVRulerHost* OVChartWindow::RulerHost() const { return dynamic_cast<OVRulerHost*>(GetParentFrame()); }

OVRulerBar* OVChartWindow::GetVerticalRuler() const
{
    OVRulerHost* host = RulerHost();
    return host ? host->GetVerticalRuler() : nullptr;
}

OVRulerBar* OVChartWindow::GetHorizontalRuler() const
{
    OVRulerHost* host = RulerHost();
    return host ? host->GetHorizontalRuler() : nullptr;
}

bool OVChartWindow::RulersAllowed() const
{
    OVDocument* document = GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    // `defaults` is non-null only when there is a document, so the tests after it may use the
    // document.
    return defaults && defaults->rulersShown && !document->IsInPlaceActive() && GetParentFrame();
}

void OVChartWindow::InvalidateRulers()
{
    if (!RulersAllowed())
        return;
    for (OVRulerBar* ruler : {GetVerticalRuler(), GetHorizontalRuler()})
        if (ruler && ruler->m_hWnd)
            ::InvalidateRect(ruler->m_hWnd, nullptr, TRUE);
}

// True also when no rulers are wanted; false means that the drawing or defaults are missing, or
// that making the pair failed.
bool OVChartWindow::CreateRulers()
{
    OVDocument* document = GetOVDocument();
    if (!GetDrawing() || !document->GetDefaults())
        return false;
    OVRulerHost* host = RulerHost();
    if (!document->GetDefaults()->rulersShown || !host || IsShapeEditing() || IsMasterPage())
        return true;
    // At 49 % there are no rulers, at 50 % there are; in fit mode there are none at any zoom.
    if (zoom_ < kGridZoom || viewMode_ == kZoomFitDrawing)
        return true; // the zoom rule keeps them away
    return OVRulerBar::CreatePair(this, host, GetParentFrame());
}
