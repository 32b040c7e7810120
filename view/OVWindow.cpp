/*
 * Shows one drawing of a document in a scrolling, zoomed window and routes its messages, commands
 * and repaints. A window message is offered to the modalities, then to help, then to the derived
 * view's input hook, and goes to the scroll view last. The drawing is looked up by number on each
 * use, so operations on a drawing that has gone simply do nothing. Coordinates go from document to
 * device pixels by the zoom and from there to client points by the scroll position. Ports are lent
 * in pairs of AcquirePort and ReleasePort.
 */
#include "view/OVWindow.h"

#include "framework/FrameworkIds.h"

#include "foundation/VCommandCenter.h"
#include "foundation/VModality.h"
#include "foundation/VTracker.h"
#include "foundation/imgPort.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/COleClientItem.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "shell/OVChildFrame.h"
#include "shell/PreferenceDialog.h"
#include "symbols/SymbolKindRules.h"
#include "symbols/SymbolManager.h"
#include "text/TEEditModality.h"
#include "view/OVViewHelp.h"

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr UINT kEditCopy = 57634;
constexpr UINT kEditCut = 57635;
constexpr UINT kEditPaste = 57637;
constexpr UINT kProgramIcon = 129;
constexpr UINT kPreferences = 32030;

// Holds a value within 16 bits: 40000 becomes 32767, where a plain cast would wrap to -25536.
int16_t Clamp16(long long value)
{
    return int16_t(std::clamp<long long>(value, -32768, 32767));
}

} // namespace

IMPLEMENT_RUNTIME_CLASS(OVWindow, CScrollView)

BEGIN_MESSAGE_MAP(OVWindow, CScrollView)
    map.OnUpdate(kEditCopy, &ThisClass::OnUpdateEditCopy);
    // Cut shares Copy's update handler, since both need a non-empty selection in the focused edit
    // control.
    map.OnUpdate(kEditCut, &ThisClass::OnUpdateEditCopy);
    map.OnUpdate(kEditPaste, &ThisClass::OnUpdateEditPaste);
    map.OnCommand(kEditCopy, &ThisClass::OnEditCopy);
    map.OnCommand(kEditCut, &ThisClass::OnEditCut);
    map.OnCommand(kEditPaste, &ThisClass::OnEditPaste);
    map.OnUpdate(kPreferences, &ThisClass::OnUpdatePreferences);
    map.OnCommand(kPreferences, &ThisClass::OnPreferences);
    map.OnCommand(kCancelInPlaceItemCommand, &ThisClass::OnCancelInPlaceItem);
    map.OnCommand(kInsertObjectCommand, &ThisClass::OnInsertObject);
    map.OnCommand(kCancelInPlaceServerCommand, &ThisClass::OnCancelInPlaceServer);
    map.OnCommand(ID_FILE_PRINT, &ThisClass::OnFilePrint);
    map.OnUpdate(ID_FILE_PRINT, &ThisClass::OnUpdateFilePrint);
    map.OnCommand(ID_FILE_PRINT_DIRECT, &ThisClass::OnPrintDirect);
    map.OnUpdate(ID_FILE_PRINT_DIRECT, &ThisClass::OnUpdateFilePrint);
    map.OnCommand(ID_FILE_PRINT_PREVIEW, &ThisClass::OnPrintPreview);
END_MESSAGE_MAP()

OVWindow::OVWindow() = default;

void OVWindow::OnPreferences()
{
    if (OVDocument* document = GetOVDocument())
        PreferenceDialog::OpenFor(document, this);
}

void OVWindow::OnUpdatePreferences(CCmdUI* ui) { ui->Enable(true); }

OVWindow::~OVWindow()
{
    // In this order: the view stops being the active one, text editing
    // ends, the drawing forgets it, and no command entry is left that
    // targets it.
    VCommandCenter& center = GetCommandCenter();
    center.SetActiveWindow(this, false);
    EndTextEdit(false);
    LeaveDrawing();
    center.FlushCommands(center.UndoList(), this);
    center.FlushCommands(center.RedoList(), this);
    for (LentPort& lent : lentPorts_) {
        lent.port->EndDraw();
        lent.port->Release();
    }
    lentPorts_.clear();
}

// Takes the view out of the window list of the drawing that drawingNumber_ names at that moment,
// so it has to run before the number changes.
void OVWindow::LeaveDrawing()
{
    if (OVDrawing* drawing = GetDrawing())
        drawing->DetachWindow(this);
}

OVDocument* OVWindow::GetOVDocument() const { return dynamic_cast<OVDocument*>(GetDocument()); }

// Number 0 means that no drawing has been attached. The lookup is made afresh on every call, so a
// caller that may have changed the document's drawings should ask again instead of keeping the
// pointer.
OVDrawing* OVWindow::GetDrawing() const
{
    OVDocument* document = GetOVDocument();
    return document && drawingNumber_ != 0 ? document->GetDrawing(drawingNumber_) : nullptr;
}

HWND OVWindow::GetParentFrameHandle() const
{
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->m_hWnd : nullptr;
}

void OVWindow::ActivateFrame(int showCommand)
{
    if (HWND frame = GetParentFrameHandle())
        ::ShowWindow(frame, showCommand);
}

// ---- Coordinates ----------------------------------------------------------

VPoint OVWindow::DeviceToDocument(POINT device) const
{
    // A zoom below 1 counts as 1, which keeps the division from failing. At zoom 200 a device x of
    // 301 gives 30100 / 200 = 150, the fraction dropped. Note that VPoint takes the vertical value
    // first.
    const long long zoom = std::max(zoom_, 1);
    return VPoint(Clamp16(device.y * 100LL / zoom), Clamp16(device.x * 100LL / zoom));
}

POINT OVWindow::DocumentToDevice(VPoint document) const
{
    // Multiplied in 64 bits and returned in 32, as h 20000 at zoom 400 is already 80000 pixels.
    // Fractions are dropped, so a round trip can lose a unit: at zoom 50, h 3 becomes pixel 1,
    // which converts back to 2.
    return POINT{LONG(document.h * (long long)zoom_ / 100), LONG(document.v * (long long)zoom_ / 100)};
}

// Goes through client coordinates: the source is first brought to a client point, then that point
// to the target. System 3 is treated as client. With zoom 200 and a horizontal scroll of 50,
// document h 100 is device 200 and client 150. Without a window the screen steps are skipped and
// the numbers pass unchanged, apart from the clamp.
VPoint OVWindow::ConvertPoint(VPoint point, int from, int to) const
{
    if (from == to)
        return point;
    if (from == 3)
        from = kClient;
    if (to == 3)
        to = kClient;
    const POINT scroll = GetScrollPosition();
    // Client coordinates in 32 bits while converting.
    POINT client = {point.h, point.v};
    if (from == kDocument) {
        POINT device = DocumentToDevice(point);
        client = POINT{device.x - scroll.x, device.y - scroll.y};
    } else if (from == kScreen && m_hWnd) {
        ::ScreenToClient(m_hWnd, &client);
    }
    if (to == kDocument)
        return DeviceToDocument(POINT{client.x + scroll.x, client.y + scroll.y});
    if (to == kScreen && m_hWnd)
        ::ClientToScreen(m_hWnd, &client);
    return VPoint(Clamp16(client.y), Clamp16(client.x));
}

VRect OVWindow::ConvertRect(const VRect& rect, int from, int to) const
{
    return VRect(ConvertPoint(rect.TopLeft(), from, to), ConvertPoint(rect.BottomRight(), from, to));
}

void OVWindow::ScrollToDevicePoint(POINT position)
{
    if (!m_hWnd)
        return;
    const SIZE total = CScrollView::GetTotalSize();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A drawing smaller than the window has no scroll range: 500 pixels in an 800 pixel client
    // gives 0, not -300. The clamp below also needs an upper bound that is not under its lower
    // one.
    const LONG maxX = std::max<LONG>(total.cx - client.right, 0);
    const LONG maxY = std::max<LONG>(total.cy - client.bottom, 0);
    position.x = std::clamp<LONG>(position.x, 0, maxX);
    position.y = std::clamp<LONG>(position.y, 0, maxY);
    const POINT before = GetScrollPosition();
    ScrollToPosition(position);
    // The position is read back, so the rulers are repainted only when the view really moved, not
    // when the request was clamped to where it already stood.
    const POINT after = GetScrollPosition();
    if (before.x != after.x || before.y != after.y)
        InvalidateRulers();
}

SIZE OVWindow::ScrollSizeFor(VPoint drawingSize, int zoom)
{
    // A length of 800 at zoom 50 gives 800 x 50 x 0.01 + 1 = 401 pixels. A negative length ends at
    // 0, because SetTotalPixels refuses negative sizes.
    const auto length = [zoom](int value) { return LONG(std::max(value * double(zoom) * 0.01 + 1, 0.0)); };
    return SIZE{length(drawingSize.h), length(drawingSize.v)};
}

bool OVWindow::SetTotalPixels(SIZE size)
{
    if (size.cx < 0 || size.cy < 0)
        return false;
    RECT client = {};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    const POINT before = GetScrollPosition();
    POINT adjusted = before;
    // Each axis is judged by itself: the one on which the drawing now fits returns to 0, the other
    // keeps its position.
    if (size.cx < client.right)
        adjusted.x = 0;
    if (size.cy < client.bottom)
        adjusted.y = 0;
    // The new size must be set before scrolling, since ScrollToDevicePoint clamps against the
    // current total size.
    SetScrollSizes(size);
    if (adjusted.x != before.x || adjusted.y != before.y)
        ScrollToDevicePoint(adjusted);
    return true;
}

// The packed size, width in the high word and height in the low word, counts only while there is
// no drawing to measure.
void OVWindow::SetTotalSize(uint32_t packedSize)
{
    if (OVDrawing* drawing = GetDrawing())
        SetTotalPixels(ScrollSizeFor(drawing->GetSize(), zoom_));
    else
        SetTotalPixels(SIZE{LONG(packedSize >> 16), LONG(packedSize & 0xFFFF)});
}

void OVWindow::InvalidateDocRect(const VRect* rect)
{
    if (!m_hWnd)
        return;
    if (!rect) {
        RECT all = {0, 0, 32000, 32000};
        ::InvalidateRect(m_hWnd, &all, TRUE);
        return;
    }
    // Document corners become device pixels first and lose the scroll position after. A rectangle
    // scrolled out of sight yields coordinates outside the client area, which Windows clips.
    const POINT scroll = GetScrollPosition();
    const POINT topLeft = DocumentToDevice(rect->TopLeft());
    const POINT bottomRight = DocumentToDevice(rect->BottomRight());
    RECT client = {topLeft.x - scroll.x, topLeft.y - scroll.y, bottomRight.x - scroll.x, bottomRight.y - scroll.y};
    ::InvalidateRect(m_hWnd, &client, TRUE);
}

// ---- Drawing port -----------------------------------------------------------

imgPort* OVWindow::AcquirePort()
{
    if (!m_hWnd)
        return nullptr;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return nullptr;
    imgPort* port = nullptr;
    // Making the port or its list entry can run out of memory. In both cases the device context
    // goes back and a port already made is released, so a null result leaves the caller nothing to
    // return.
    try {
        port = new imgPort;
        lentPorts_.push_back(LentPort{port, dc});
    } catch (const std::bad_alloc&) {
        if (port)
            port->Release();
        ::ReleaseDC(m_hWnd, dc);
        return nullptr;
    }
    // The context is prepared before BeginDraw, so the port starts on one that already has the
    // view's settings.
    OnPrepareDC(dc);
    port->BeginDraw(dc, nullptr, false);
    // The zoom is clamped before it is narrowed to 16 bits; 65600 would otherwise wrap to 64.
    port->SetZoom(uint16_t(std::clamp(zoom_, 1, 0xFFFF)));
    return port;
}

// Each port from AcquirePort must come back here once. One that is not in the list, such as null
// or a port already returned, is ignored, so nothing is released twice.
void OVWindow::ReleasePort(imgPort* port)
{
    auto lent = std::find_if(lentPorts_.begin(), lentPorts_.end(), [port](const LentPort& p) { return p.port == port; });
    if (lent == lentPorts_.end())
        return;
    // Copied out because erasing the entry invalidates `lent`. The port finishes drawing before
    // its device context is given back.
    HDC dc = lent->dc;
    lentPorts_.erase(lent);
    port->EndDraw();
    port->Release();
    ::ReleaseDC(m_hWnd, dc);
}

// ---- Drawing, objects and selection ----------------------------------------

bool OVWindow::AttachDrawing(int32_t number)
{
    // A text being edited goes back to the drawing it belongs to.
    EndTextEdit(false);
    // These resets take place even when there is no document and the call fails; the drawing
    // number then stays as it was. With a document the result is true even if the number names no
    // drawing.
    zoom_ = kDefaultZoom;
    viewMode_ = kZoom100;
    drawSelection_ = 1;
    OVDocument* document = GetOVDocument();
    if (!document)
        return false;
    LeaveDrawing(); // the window list holds each view once
    drawingNumber_ = number;
    if (OVDrawing* drawing = GetDrawing())
        drawing->AttachWindow(this);
    return true;
}

bool OVWindow::SelectObject(bool select, OVObjectId object)
{
    OVDrawing* drawing = GetDrawing();
    return drawing && object != 0 && drawing->SelectObject(select, object);
}

void OVWindow::SelectAll(bool select)
{
    if (OVDrawing* drawing = GetDrawing())
        drawing->SelectAll(select);
}

void OVWindow::SelectAllExcept(bool select, OVObjectId object)
{
    if (OVDrawing* drawing = GetDrawing())
        drawing->SelectAllExcept(select, object);
}

int32_t OVWindow::CountSelected() const
{
    OVDrawing* drawing = GetDrawing();
    return drawing ? drawing->CountSelected() : 0;
}

bool OVWindow::InvalidateObjectInAllViews(OVObjectId object)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing || object == 0)
        return false;
    drawing->RedrawObject(object);
    return true;
}

bool OVWindow::PostCommand(VCommand* command)
{
    return command && GetCommandCenter().PostCommand(this, command);
}

// Marks the drawing's summary stale even when drawSelection_ turns the handles off. The selected
// flag plays no part, and the result is true on every path, so it does not tell whether anything
// was drawn.
bool OVWindow::DrawHandlesNow(bool, OVObjectId object)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return true;
    if (!drawing->summaryStale)
        drawing->summaryStale = 1;
    if (!drawSelection_)
        return true;
    SymbolManager* manager = drawing->GetObjectManager(object);
    if (!manager)
        return true;
    if (imgPort* port = AcquirePort()) {
        manager->DrawHandles(drawingNumber_, object, port);
        ReleasePort(port);
    }
    return true;
}

void OVWindow::OnObjectListed(bool, OVObjectId object) { InvalidateObject(object); }

void OVWindow::InvalidateObject(OVObjectId object)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    // The object's manager decides which area to repaint; the record's bounds serve only for an
    // object without a manager.
    if (SymbolManager* manager = drawing->GetObjectManager(object)) {
        manager->InvalidateObject(drawingNumber_, object, this);
        return;
    }
    if (const OVObjectRecord* record = drawing->GetObject(object))
        InvalidateDocRect(&record->bounds);
}

// A document titled Plan with a drawing titled Page 1 gives the caption Plan::Page 1. An empty
// drawing title leaves the caption as it stands.
void OVWindow::UpdateTitle()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing)
        return;
    const std::string title = drawing->GetTitle();
    if (title.empty())
        return;
    const std::string caption = document->GetTitle() + "::" + title;
    if (auto* child = dynamic_cast<OVChildFrame*>(GetParentFrame()))
        child->SetCaption(caption.c_str());
    else if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(caption.c_str());
}

// Clearing reaches only the drawing: with false its changed byte goes to 0, while the document's
// modified flag stays set. The summary becomes stale either way, but the stamp is renewed only for
// a real change.
void OVWindow::SetModified(bool modified)
{
    OVDocument* document = GetOVDocument();
    if (document && modified) {
        document->SetModifiedFlag(true);
        document->ForgetRememberedPath();
    }
    if (OVDrawing* drawing = GetDrawing()) {
        drawing->changed = modified ? 1 : 0;
        drawing->summaryStale = 1;
        if (modified)
            drawing->RenewStamp();
    }
}

bool OVWindow::IsModified() const
{
    OVDrawing* drawing = GetDrawing();
    return drawing && drawing->changed != 0;
}

VModality* OVWindow::GetEditModality() const
{
    return textEdit_.Editor();
}

// Packs the arguments into a request for the text engine. The last two are accepted for the
// interface and ignored here.
bool OVWindow::BeginTextEdit(OVObjectId object, int32_t field, const VRect& rect, int32_t openingCommand, int32_t,
                             int32_t)
{
    TEInPlaceEditor::Request request;
    request.object = object;
    request.field = field;
    request.frame = rect;
    request.withoutUndo = openingCommand != 0;
    return textEdit_.BeginTextEdit(request);
}

// ---- Framework ---------------------------------------------------------------

bool OVWindow::PreCreateWindow(CREATESTRUCTA& cs)
{
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    // The class is registered by the first view and found by the later ones. A registration that
    // fails because the class already exists counts as success.
    if (!::GetClassInfoA(instance, kWindowClassName, &windowClass)) {
        // Without CS_DBLCLKS Windows would send the view no double-click messages.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = AfxWndProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(kProgramIcon));
        windowClass.lpszClassName = kWindowClassName;
        if (!::RegisterClassA(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    cs.lpszClass = kWindowClassName;
    cs.style |= WS_CLIPSIBLINGS;
    return CScrollView::PreCreateWindow(cs);
}

LRESULT OVWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may unwind through the window procedure: a tracker can run out
    // of memory in a mouse handler.
    try {
        if (OfferToModalities(message, wParam, lParam))
            return 0;
        LRESULT help = 0;
        if (OVViewHelp::HandleMessage(*this, message, wParam, &help))
            return help;
        // Help comes first, so an F1 key press never reaches the derived view's own key handling.
        if (OnInputMessage(message, wParam, lParam))
            return 0;
        switch (message) {
        case WM_DESTROY:
            OnDestroyView();
            break;
        case WM_SETCURSOR:
            // Only the client area of this very window gets the view's cursor; scroll bars,
            // borders and child windows keep the default handling. Returning TRUE stops Windows
            // from setting another cursor.
            if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == m_hWnd) {
                GetCommandCenter().SetCursor(m_hWnd, ClientCursor());
                return TRUE;
            }
            break;
        default:
            break;
        }
        return CScrollView::WindowProc(message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        ::MessageBeep(0);
    } catch (...) {
        ::MessageBeep(0);
    }
    // Reached only after a caught exception: the message is answered with 0 and not passed on.
    return 0;
}

bool OVWindow::PreTranslateMessage(MSG* message)
{
    // Only keys aimed at the view itself qualify, so typing in a child control is not shown to the
    // trackers.
    if (message->hwnd == m_hWnd && message->message == WM_KEYDOWN && OfferKeyToTrackers(*message))
        return true;
    return CScrollView::PreTranslateMessage(message);
}

bool OVWindow::OfferKeyToTrackers(const MSG& message)
{
    VModalityList& list = ModalityList(kMessageList);
    // Collected before any key is delivered, because a tracker may leave the list while handling
    // it and so break a walk along Next(). The Contains test below then skips those already gone
    // before their pointers are used.
    std::vector<VModality*> trackers;
    for (VModality* member = list.Head(); member; member = member->Next())
        if (dynamic_cast<VTracker*>(member))
            trackers.push_back(member);
    VMessage record;
    record.window = m_hWnd;
    record.message = message.message;
    record.wParam = message.wParam;
    record.lParam = message.lParam;
    // One that gave up has left the list.
    for (VModality* tracker : trackers)
        if (list.Contains(tracker) && tracker->HandleMessage(record))
            return true;
    return false;
}

void OVWindow::OnCancelInPlaceServer()
{
    // The frame holding this view may go with it: nothing is touched after.
    if (OVDocument* document = GetOVDocument())
        if (document->IsInPlaceActive())
            document->OnDeactivateUI(false);
}

void OVWindow::OnCancelInPlaceItem()
{
    // The 1 is the repeat count that a real WM_KEYDOWN carries in its low word. The result is not
    // looked at, so an active item is closed even when a modality took the key.
    OfferToModalities(WM_KEYDOWN, VK_ESCAPE, 1);
    if (COleDocument* document = GetOVDocument())
        if (COleClientItem* active = document->GetInPlaceActiveItem(this))
            active->Close();
}

void OVWindow::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    selectedItemObject_ = 0;
    // A size of 0 by 0 means none has been set, so the scroll view gets a small non-empty one to
    // begin with.
    if (CScrollView::GetTotalSize().cx == 0 && CScrollView::GetTotalSize().cy == 0)
        SetScrollSizes(SIZE{100, 100});
    if (OVDocument* document = GetOVDocument())
        if (drawingNumber_ == 0)
            AttachDrawing(document->GetTopDrawing());
    CreateRulers();
}

void OVWindow::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    // Activation is reported to the command centre, deactivation is not; the destructor withdraws
    // the view there. Losing activation ends a text edit as not ended by the user, so the text is
    // written back without fitting the symbol.
    if (activate)
        GetCommandCenter().SetActiveWindow(this, true);
    else if (IsTextEditing())
        EndTextEdit(false);
    CScrollView::OnActivateView(activate, activated, deactivated);
}

// ---- Edit commands on a focused edit control --------------------------------

int OVWindow::FocusEditKind(HWND window)
{
    if (!window)
        return 0;
    // Room for 32 characters and the terminator. A longer class name is cut short, which cannot
    // produce a false match, as the whole name is compared, letter case aside.
    char name[33] = "";
    ::GetClassNameA(window, name, sizeof name);
    if (_stricmp(name, "Edit") == 0)
        return 1;
    if (_stricmp(name, "RICHEDIT") == 0)
        return 2;
    return 0;
}

void OVWindow::OnUpdateEditCopy(CCmdUI* ui)
{
    HWND focus = ::GetFocus();
    bool enable = false;
    switch (FocusEditKind(focus)) {
    case 1: {
        DWORD start = 0, end = 0;
        ::SendMessageA(focus, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        // Equal ends are a bare caret: a selection from 3 to 7 enables the command, one from 5 to
        // 5 does not.
        enable = start != end;
        break;
    }
    case 2: {
        CHARRANGE range = {0, 0};
        ::SendMessageA(focus, EM_EXGETSEL, 0, LPARAM(&range));
        enable = range.cpMin != range.cpMax;
        break;
    }
    default:
        break;
    }
    ui->Enable(enable);
}

void OVWindow::OnUpdateEditPaste(CCmdUI* ui)
{
    ui->Enable(FocusEditKind(::GetFocus()) != 0 && ::IsClipboardFormatAvailable(CF_TEXT));
}

UINT OVWindow::TrackContextMenu(HMENU menu, POINT screen)
{
    // Set only while the menu is up. OnInitMenuPopup reads it and sends the popup to default
    // handling, because the base class's update pass would overwrite the item states the view has
    // set.
    trackingContextMenu_ = true;
    const UINT chosen =
        ModalSeam::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, m_hWnd, nullptr);
    trackingContextMenu_ = false;
    return chosen;
}

void OVWindow::OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu)
{
    if (trackingContextMenu_) {
        Default();
        return;
    }
    CScrollView::OnInitMenuPopup(popup, index, systemMenu);
}

// These three handlers send to whatever window has the focus without checking its kind again; the
// update handlers are what limit the commands to edit controls.
void OVWindow::OnEditCopy() { ::SendMessageA(::GetFocus(), WM_COPY, 0, 0); }
void OVWindow::OnEditCut() { ::SendMessageA(::GetFocus(), WM_CUT, 0, 0); }
void OVWindow::OnEditPaste() { ::SendMessageA(::GetFocus(), WM_PASTE, 0, 0); }

// ---- Lower levels -------------------------------------------------------------

bool OVWindow::OpenLowerLevel(OVObjectId object)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing || IsShapeEditing() || IsMasterPage())
        return false;
    OVObjectRecord* record = drawing->GetObject(object);
    if (!record || !CanHaveLowerLevel(record->kind))
        return false;
    if (record->lowerDrawing == 0) {
        const int32_t lower = document->NewDrawing(drawingNumber_, object, true);
        // A result of 0 means that no drawing was made: the record keeps its 0, and the document
        // is not marked modified.
        if (lower == 0)
            return false;
        // The record may have moved while the drawing was made.
        if (OVObjectRecord* again = GetDrawing() ? GetDrawing()->GetObject(object) : nullptr)
            again->lowerDrawing = lower;
        SetModified(true); // a new level is a change: closing must ask
        InvalidateObjectInAllViews(object);
    } else if (OVDrawing* lower = document->GetDrawing(record->lowerDrawing)) {
        // Only a level that existed before this call is shown from here.
        lower->ShowWindow(nullptr);
    }
    return true;
}
