// The chart view's reading of the mouse and the keyboard once no modality
// has taken a message: what a press starts, what a double click opens, what
// the right button selects, which prompt and cursor the pointer shows and
// what the keys do.
#include "view/OVChartWindow.h"

#include "commands/CreateSymbolCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "commands/MoveSizeCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/CFrameWnd.h"
#include "framework/COleClientItem.h"
#include "framework/CWinApp.h"
#include "framework/KeyState.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/OVCntrItem.h"
#include "symbols/CustSymbolManager.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapePaletteBar.h"
#include "symbols/SymbolKindRules.h"
#include "symbols/SymbolManager.h"
#include "view/OVBoundTextMover.h"
#include "view/OVShapeCreator.h"
#include "view/OVShapeSelector.h"
#include "view/OVShapeSizer.h"

#include <memory>

namespace {

// Status prompts.
constexpr UINT kPromptSelect = 35462;
constexpr UINT kPromptSize = 35517;
constexpr UINT kPromptMove = 35518;
constexpr UINT kPromptLowerLevel = 35519;
constexpr UINT kPromptOffPage = 35520;
constexpr UINT kPromptNotecard = 35521;
constexpr UINT kPromptCaption = 35522;
constexpr UINT kPromptConnect = 35523;
constexpr UINT kPromptPaletteLine = 35524;
constexpr UINT kPromptCreate = 35525;
constexpr UINT kPromptEditText = 35526;
constexpr UINT kPromptSystemLine = 35527;
constexpr UINT kPromptRemovePoint = 35448;
constexpr UINT kPromptMovePoint = 35449;
constexpr UINT kPromptAddPoint = 35450;
constexpr UINT kPromptMoveSegment = 35451;
// The main frame shows a string resource (wParam) or a text (lParam).
constexpr UINT kSetMessageString = 0x0362;

// The tolerance is in document units and widens the box a point must fall in before an object is
// tested more exactly: an object spanning 100 to 200 is considered for points from 97 to 203.
constexpr int32_t kHitSlack = 3;
constexpr int32_t kPaletteLineTool = kKindLine;

bool IsLineKind(int32_t kind) { return kind == kKindConnectingLine || kind == kKindLine; }

// All four edges count as inside. The rectangle has to be in order, top above bottom and left
// before right, or no point matches.
bool Contains(const VRect& r, VPoint p) { return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right; }

// ((c + step / 2) / step) x step, truncating toward zero.
int16_t SnapCoordinate(int16_t c, int16_t step)
{
    // A grid step of zero would divide by zero below, so a step under 1 leaves the coordinate as
    // it is.
    if (step < 1)
        return c;
    // Adding half a step first makes the division round to the nearest grid line. With step 10, 14
    // gives 19 / 10 * 10 = 10 and 15 gives 20 / 10 * 10 = 20.
    return int16_t((c + step / 2) / step * step);
}

uint32_t MouseModifiers(WPARAM keys)
{
    uint32_t modifiers = 0;
    if (keys & MK_CONTROL)
        modifiers |= OVChartWindow::kControl;
    if (keys & MK_SHIFT)
        modifiers |= OVChartWindow::kShift;
    // A mouse message carries Ctrl and Shift in its wParam but not Alt, so Alt has to be read from
    // the keyboard state.
    if (KeyState::IsDown(VK_MENU))
        modifiers |= OVChartWindow::kAlt;
    return modifiers;
}

uint32_t KeyModifiers()
{
    uint32_t modifiers = 0;
    if (KeyState::IsDown(VK_CONTROL))
        modifiers |= OVChartWindow::kControl;
    if (KeyState::IsDown(VK_SHIFT))
        modifiers |= OVChartWindow::kShift;
    if (KeyState::IsDown(VK_MENU))
        modifiers |= OVChartWindow::kAlt;
    return modifiers;
}

// Exactly one object is selected, and the topmost editable one is a text
// block: the move that may bind it to a line.
bool MovesOneText(OVDrawing& drawing)
{
    // A second selected object, editable or not, is enough to rule the text move out. The count
    // covers the whole selection, while the kind is then read from the editable part of it.
    const OVObjectId first = drawing.FirstObject(kFilterSelection);
    if (first == 0 || drawing.NextObject(first, kFilterSelection) != 0)
        return false;
    const OVObjectRecord* text = drawing.GetObject(drawing.LastObject(kFilterEditableSelection));
    return text && text->kind == kKindText;
}

} // namespace

// ---- Messages -----------------------------------------------------------------

bool OVChartWindow::OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The words are cast to signed 16 bits because client coordinates can be negative, for example
    // during a captured drag. VPoint takes the vertical value first, hence the high word before
    // the low one. The key messages do not use this point.
    const VPoint client(int16_t(HIWORD(lParam)), int16_t(LOWORD(lParam)));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        OVDrawing* drawing = GetDrawing();
        const VPoint point = ConvertPoint(client, kClient, kDocument);
        if (!drawing)
            return false;
        const VPoint size = drawing->GetSize();
        // A press beyond the drawing's far edges is reported as not handled, before the focus
        // moves or any text edit is ended.
        if (point.h > size.h || point.v > size.v)
            return false;
        // Key messages go to the window with the focus, so the view has to take it before the
        // arrow keys or Delete can act on what this press selects.
        if (m_hWnd && ::GetFocus() != m_hWnd)
            ::SetFocus(m_hWnd);
        if (message == WM_LBUTTONDOWN)
            return OnMouseDown(point, MouseModifiers(wParam));
        return OnDoubleClick(point, MouseModifiers(wParam), message);
    }
    case WM_MOUSEMOVE:
        return OnMouseOver(ConvertPoint(client, kClient, kDocument), MouseModifiers(wParam));
    case WM_RBUTTONDOWN:
        return OnRightButtonDown(ConvertPoint(client, kClient, kDocument), MouseModifiers(wParam));
    case WM_CHAR:
        // OnKey receives both kinds of key message in one number: a character in the low half, a
        // virtual key in the high half. Ctrl+] as a character is 0x0000001D, while the left arrow
        // key is 0x00250000.
        return OnKey(uint32_t(wParam) & 0xFFFF, KeyModifiers());
    case WM_KEYDOWN:
        return OnKey((uint32_t(wParam) & 0xFFFF) << 16, KeyModifiers());
    default:
        return false;
    }
}

// ---- Hit test ---------------------------------------------------------------------

OVObjectId OVChartWindow::HitTest(VPoint point, int32_t* part, bool members)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults)
        return 0;
    const bool markers = defaults->markersShown != 0;
    OVObjectId candidate = 0;
    int32_t candidatePart = 0;
    // The walk starts at the last object, which is the topmost, so the first hit found is the one
    // the user sees.
    for (OVObjectId id = drawing->LastObject(kFilterListed); id != 0; id = drawing->PrevObject(id, kFilterListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            continue;
        // This is where the two modes part: one skips the groups themselves, the other skips
        // whatever belongs to a group.
        if (members ? record->kind == kKindGroup : record->groupId != 0)
            continue;
        VRect r;
        // The comparisons below need the top above the bottom and the left before the right, so
        // they work on this rectangle and not on the stored bounds.
        VDragOutline::NormalizeRect(r, record->bounds, true);
        const bool inSlack = point.v >= r.top - kHitSlack && point.v <= r.bottom + kHitSlack &&
                          point.h >= r.left - kHitSlack && point.h <= r.right + kHitSlack;
        // Markers stand in a row above the object's top left corner.
        const bool nearMarkers = markers && point.v >= r.top - SymbolManager::kBadgeRowHeight - kHitSlack &&
                                 point.v <= r.top && point.h >= r.left - kHitSlack &&
                                 point.h <= r.left + SymbolManager::kBadgeRowWidth + kHitSlack;
        if (!inSlack && !nearMarkers)
            continue;
        SymbolManager* manager = drawing->GetObjectManager(id);
        if (!manager)
            continue;
        // A handle of a selected object wins at once, even when an object above it has already
        // become the candidate. Otherwise the handles of a partly covered selection could not be
        // grasped.
        if (record->IsSelected()) {
            const int32_t handle = manager->HitHandle(drawingNumber_, id, point);
            if (handle != 0) {
                if (part)
                    *part = handle;
                return id;
            }
        }
        // Once a candidate is known, the loop goes on for the sake of the handles of selected
        // objects further down. Lower objects can no longer replace the candidate.
        if (candidate == 0) {
            // A point that passed because of the marker row alone is not offered to HitObject. The
            // markers come second, so a hit on the object itself takes precedence over one on its
            // markers.
            int32_t hit = inSlack ? manager->HitObject(drawingNumber_, id, point) : 0;
            if (hit == 0 && markers)
                hit = manager->HitTestBadge(drawingNumber_, id, point, zoom_);
            if (hit != 0) {
                candidate = id;
                candidatePart = hit;
            }
        }
    }
    if (part)
        *part = candidatePart;
    return candidate;
}

// ---- Presses --------------------------------------------------------------------------

VPoint OVChartWindow::SnapPoint(VPoint point, uint32_t modifiers) const
{
    OVDocument* document = GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults)
        return point;
    bool snap = defaults->snapToGrid != 0;
    if (modifiers & kControl)
        snap = !snap;
    if (!snap)
        return point;
    return VPoint(SnapCoordinate(point.v, defaults->gridHeight), SnapCoordinate(point.h, defaults->gridWidth));
}

// Makes the window the owner of a tracker and deletes the one it held before. Passing null
// therefore frees the current tracker, and passing the one already held changes nothing. The old
// tracker must have finished, since it is deleted here without being stopped.
void OVChartWindow::AdoptTracker(OVTracker* tracker)
{
    if (tracker_ && tracker_ != tracker)
        delete tracker_; // ended: it has left the view's list
    tracker_ = tracker;
}

bool OVChartWindow::UsesContextCursor() const
{
    OVDocument* document = GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    return defaults && defaults->contextCursor != 0;
}

// Decides what a press starts by trying the cases from the most specific to the most general. The
// order matters: the title, text, line and connection cases look at the tool chosen in the
// palette, and the context cursor may turn that tool into the arrow only after them.
bool OVChartWindow::OnMouseDown(VPoint point, uint32_t modifiers)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults)
        return false;
    SetLastPress(point);
    // A press in the view ends the in-place activation of an item in it.
    if (COleClientItem* active = document->GetInPlaceActiveItem(this))
        active->Deactivate();
    // If the open text edit refuses to end, the press is used up here, so the selection and the
    // drawing stay as they are under the editor.
    if (!EndTextEdit(true))
        return true;
    const VPoint snapped = SnapPoint(point, modifiers);

    // The same point is tested twice. top treats a group as one object and serves selecting and
    // moving, while member reaches into groups and serves text editing and connecting. Both use
    // the raw point, because a snapped one could land beside a small handle.
    int32_t topPart = 0, memberPart = 0;
    const OVObjectId top = HitTest(point, &topPart, false);
    const OVObjectId member = HitTest(point, &memberPart, true);
    int32_t tool = defaults->paletteTool;

    // The title leads to the ancestors when no object is hit there, and not in the top drawing.
    if (top == 0 && drawingNumber_ != document->GetTopDrawing() && Contains(GetTitleRect(), point)) {
        SelectAll(false);
        ShowAncestorMenu(point);
        return true;
    }
    // With the text tool, a press on a text field edits that field, even inside a group. If no
    // field is hit, control falls through and the press may select or create instead.
    if (tool == kKindText && member != 0) {
        SelectAll(false);
        SymbolManager* manager = drawing->GetObjectManager(member);
        uint16_t textFlags = 0;
        const int32_t field = manager ? manager->HitText(drawingNumber_, member, point, &textFlags) : 0;
        VRect rect;
        if (field != 0 && manager->GetTextRect(drawingNumber_, member, field, &rect)) {
            const OVObjectRecord* record = drawing->GetObject(member);
            // The centre is taken before either call changes the rectangle, so both use the same
            // pivot. The bit in the object's flags and the bit in the text's flags are applied
            // separately.
            const VPoint centre(int16_t(rect.top + rect.Height() / 2), int16_t(rect.left + rect.Width() / 2));
            if (record && (record->flags & 1))
                imgPort::RotateFlipRect(rect, 1, centre);
            if (textFlags & 1)
                imgPort::RotateFlipRect(rect, 1, centre);
            // The hover frame is drawn by inversion and has to be removed before the editor opens,
            // since OnMouseOver leaves the highlight alone during a text edit.
            HighlightTextArea(0, 0);
            BeginTextEditAt(member, field, rect, point);
            return true;
        }
    }
    if ((tool == kKindLine || tool == kKindPolygon) && top == 0) {
        SelectAll(false);
        StartLineCreation(snapped, tool);
        return true;
    }
    // Here a connection starts from the inside of an object. A press on empty space also comes
    // this way, finds no member and beeps. A press on a handle or border goes on to the cases
    // below.
    if (tool == kKindConnectingLine && (topPart == kPartInside || topPart == 0)) {
        SelectAll(false);
        SymbolManager* manager = member ? drawing->GetObjectManager(member) : nullptr;
        if (!manager || !manager->CanConnect(drawingNumber_, member)) {
            ShellSeam::Beep(0);
            return true;
        }
        // Passing 0 instead of the modifiers matters: Ctrl here asks for the document's own snap
        // setting, whereas passing Ctrl on would reverse it. Without Ctrl the raw point is used.
        StartConnection((modifiers & kControl) ? SnapPoint(point, 0) : point, member);
        return true;
    }
    // The context cursor makes any hit object behave as under the arrow. This changes the local
    // copy for this press, and the tool in the palette stays chosen.
    if (UsesContextCursor() && topPart != 0)
        tool = kKindSelectionTool;
    if (tool == kKindSelectionTool && top != 0) {
        const OVObjectRecord* record = drawing->GetObject(top);
        // PressOnLine gets the first chance at both kinds of line. If it declines, the line is
        // treated by PressWithArrow like any other object.
        if (record && IsLineKind(record->kind) && PressOnLine(top, point, modifiers, topPart)) {
            if (!(modifiers & kShift)) {
                // A line that is already selected keeps the rest of the selection, and an
                // unselected one replaces it. With Shift the line's own state is toggled and the
                // others are left alone.
                if (!drawing->IsSelected(top)) {
                    SelectAllExcept(false, top);
                    SelectObject(true, top);
                }
            } else {
                SelectObject(!drawing->IsSelected(top), top);
            }
            return true;
        }
    }
    if (tool == kKindSelectionTool && top != 0 && topPart != 0)
        return PressWithArrow(point, modifiers, top, topPart);
    if (tool == kKindSelectionTool)
        return PressOnEmptySpace(point, modifiers);
    return PressWithTool(point, modifiers, tool);
}

// Settles the selection first and then starts a tracker that moves or sizes all of it. The order
// is essential, because the outlines and the choice of tracker below are made from the new
// selection. A result of true means that the press ended without a drag.
bool OVChartWindow::PressWithArrow(VPoint point, uint32_t modifiers, OVObjectId top, int32_t topPart)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document->GetDefaults();
    if (!(modifiers & kShift)) {
        // Pressing an object that is already selected must not drop the others, or a group of
        // selected objects could not be dragged together.
        if (!drawing->IsSelected(top))
            SelectAllExcept(false, top);
        SelectObject(true, top);
    } else {
        SelectObject(!drawing->IsSelected(top), top);
        // A Shift press that has just deselected the object ends here, as there is nothing under
        // the pointer left to drag.
        if (!drawing->IsSelected(top))
            return true;
    }
    const OVObjectRecord* record = drawing->GetObject(top);
    if (!record)
        return true;
    if (record->kind == kKindLine && topPart != kPartInside)
        return false; // a palette line only moves
    // The low four bits name the sides that follow the pointer: 1 left, 2 top, 4 right, 8 bottom.
    // A corner sets two of them, so 6 is the top right. A part with none of these bits is treated
    // as a move.
    int32_t part = topPart & 15;
    if (part == 0)
        part = kPartInside;
    const bool move = part == kPartInside;
    if (move)
        SetViewCursor(kCursorMove);

    // The anchor is the point the grid is applied to. For sizing it is the dragged edge and not
    // the pointer, which may be a few units off. Part 6 takes the right edge and the top edge,
    // while part 1 takes the left edge and keeps the pointer's vertical value.
    VRect bounds = record->bounds;
    VPoint anchor = point;
    if ((part & 1) && !(part & 4))
        anchor.h = bounds.left;
    else if ((part & 4) && !(part & 1))
        anchor.h = bounds.right;
    if ((part & 2) && !(part & 8))
        anchor.v = bounds.top;
    else if ((part & 8) && !(part & 2))
        anchor.v = bounds.bottom;
    // A move aligns the top left corner of the pressed object, wherever inside it the pointer went
    // down.
    if (move)
        anchor = bounds.TopLeft();

    // A move of exactly one text block gets the tracker that may also bind it to a line. Sizing a
    // text block uses the plain one.
    OVShapeSizer* sizer = move && MovesOneText(*drawing) ? new OVBoundTextMover : new OVShapeSizer;
    AdoptTracker(sizer);
    // The window owns the tracker before it starts, so a failed start is cleaned up by adopting
    // null. The sizer pointer is dangling after that and must not be used.
    if (!sizer->Start(this, point, move)) {
        AdoptTracker(nullptr);
        return true;
    }
    const VPoint size = drawing->GetSize();
    sizer->SetLimits(VRect(0, 0, size.v, size.h));
    sizer->SetGrid(anchor, VPoint(defaults->gridHeight, defaults->gridWidth), defaults->snapToGrid != 0);

    for (OVObjectId id = drawing->LastObject(kFilterEditableSelection); id != 0;
         id = drawing->PrevObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* selected = drawing->GetObject(id);
        if (!selected)
            continue;
        // The item of a selected object of another program becomes the
        // view's current one; the object moves and sizes as any other.
        if (selected->kind == kKindOleObject)
            if (OVCntrItem* item = OVCntrItem::Of(*selected))
                SetSelectedItem(item);
        // Members of a group are left out because the group brings its own outline. Selected
        // connecting lines are left out here and in the loop below as well.
        if (selected->kind == kKindConnectingLine || selected->groupId != 0)
            continue;
        if (SymbolManager* manager = drawing->GetObjectManager(id))
            sizer->AddOutline(manager->CreateFeedback(drawingNumber_, id, uint32_t(part)));
    }
    // The full part is compared, not the masked one, so that a press on the border is recognised
    // too. Sizing by a handle does not add the attached lines.
    if (move || topPart == kPartBorder) {
        // The lines attached to the moved symbols stretch with them.
        SymbolManager* lines = document->GetSymbolManager(kKindConnectingLine);
        // Without a manager for connecting lines the walk starts at 0, and the loop body is not
        // entered.
        for (OVObjectId id = lines ? drawing->FirstObject(kFilterListed) : 0; id != 0;
             id = drawing->NextObject(id, kFilterListed)) {
            const OVObjectRecord* line = drawing->GetObject(id);
            if (!line || line->kind != kKindConnectingLine || line->groupId != 0 || line->IsSelected())
                continue;
            OVLineConnection ends;
            if (!OVLineConnection::ReadField(*document, line->fieldsRecord, &ends))
                continue;
            // An end id of 0 means the end is not attached, so it is tested before the selection
            // is asked. A line with both ends on moving symbols still gets a single outline.
            if ((ends.startId && drawing->IsSelected(ends.startId)) || (ends.endId && drawing->IsSelected(ends.endId)))
                sizer->AddOutline(lines->CreateFeedback(drawingNumber_, id, kPartInside));
        }
    }
    return false;
}

// Completes a connector that is waiting for its other end, clears the selection unless Shift is
// held, and then starts the selection rectangle. Unlike in PressWithTool, completing the connector
// does not end the press here.
bool OVChartWindow::PressOnEmptySpace(VPoint point, uint32_t modifiers)
{
    if (HasPendingConnector()) {
        if (IsShapeEditing() || IsMasterPage())
            ShellSeam::Beep(0);
        else
            CompletePendingConnector(point);
    }
    if (!(modifiers & kShift))
        SelectAll(false);
    auto* selector = new OVShapeSelector;
    AdoptTracker(selector);
    SetViewCursor(kCursorHand);
    if (!selector->Start(this, point, false)) {
        AdoptTracker(nullptr);
        return false;
    }
    // The rectangle starts with both corners at the press and has no extent until the pointer
    // moves.
    selector->AddOutlineShape(VRect(point, point), 0x302, 1, VColor::kBlack, 3, VColor::kWhite, 1);
    return false;
}

// Creates an object with a palette tool, either at once or by dragging out its frame. A waiting
// connector takes the press instead, except in shape editing and on a master page, where a beep is
// given and the tool carries on.
bool OVChartWindow::PressWithTool(VPoint point, uint32_t modifiers, int32_t tool)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document->GetDefaults();
    if (HasPendingConnector()) {
        if (IsShapeEditing() || IsMasterPage()) {
            ShellSeam::Beep(0);
        } else {
            CompletePendingConnector(point);
            return true;
        }
    }
    SelectAll(false);
    // These kinds are placed in their standard size without a drag. CreateSymbolAt rounds the
    // point again, which leaves a value on the grid where it is: with step 10, 20 gives 25 / 10 *
    // 10 = 20.
    if (tool == kKindReserved5 || IsMasterPageKind(tool)) {
        CreateSymbolAt(SnapPoint(point, modifiers), tool, modifiers);
        return false;
    }
    // A tool without a manager cannot create anything. The selection has already been cleared by
    // then.
    SymbolManager* manager = document->GetSymbolManager(tool);
    if (!manager)
        return false;
    auto* creator = new OVShapeCreator;
    AdoptTracker(creator);
    if (!creator->Start(this, point, false)) {
        AdoptTracker(nullptr);
        return true;
    }
    const VPoint size = drawing->GetSize();
    creator->SetLimits(VRect(0, 0, size.v, size.h));
    creator->SetGrid(point, VPoint(defaults->gridHeight, defaults->gridWidth), defaults->snapToGrid != 0);
    // The new frame runs from the snapped start to the raw pointer, so its fixed corner is on the
    // grid from the beginning.
    creator->AddOutline(manager->CreateNewFeedback(VRect(SnapPoint(point, modifiers), point), tool, 12));
    return true;
}

bool OVChartWindow::BeginTextEditAt(OVObjectId object, int32_t field, const VRect& rect, VPoint press)
{
    TEInPlaceEditor::Request request;
    request.object = object;
    request.field = field;
    request.frame = rect;
    request.hasClick = true;
    request.click = press;
    return BeginTextEdit(request);
}

// ---- Double clicks and the right button -----------------------------------------------

bool OVChartWindow::OnDoubleClick(VPoint point, uint32_t, UINT)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults)
        return false;
    if (!EndTextEdit(true))
        return true;
    int32_t part = 0;
    const OVObjectId object = HitTest(point, &part, true);
    const OVObjectRecord* record = object ? drawing->GetObject(object) : nullptr;
    if (record) {
        if (part == kPartLowerLevel) {
            SelectObject(true, object);
            OpenLowerLevel(object);
            return true;
        }
        if (part == kPartNotecard) {
            SelectObject(true, object);
            return OpenNotecard(object);
        }
        // A link that cannot be followed does not end the double click, and the cases further down
        // are tried.
        if (part == kPartOffPage && FollowLink(object))
            return true;
    }
    int32_t tool = defaults->paletteTool;
    if (UsesContextCursor()) {
        // With the context cursor the chosen tool survives on empty space, and inside an object
        // for tools 1, 2 and 4. Everywhere else the arrow takes over.
        const bool keeps = part == 0 || (part == kPartInside && (tool == 1 || tool == 2 || tool == 4));
        if (!keeps)
            tool = kKindSelectionTool;
        // The text tool is kept on a text field. Over the rest of an object, and for an object
        // without a manager, the double click works as with the arrow.
        if (tool == kKindText && record) {
            SymbolManager* manager = drawing->GetObjectManager(object);
            if (!manager || manager->HitText(drawingNumber_, object, point, nullptr) == 0)
                tool = kKindSelectionTool;
        }
    }
    if (tool != kKindSelectionTool)
        return true;
    if (!record)
        return false;
    // The link is followed when the object has no lower drawing, because an existing one takes
    // precedence. While a connector waits for its other end, a double click does not follow a
    // link.
    if (CanHaveLink(record->kind) && record->lowerDrawing == 0 && !HasPendingConnector() &&
        defaults->doubleClickFollowsLinks && FollowLink(object))
        return true;
    if (CanHaveLowerLevel(record->kind)) {
        // The selection shows the whole group, but the drawing opened is that of the member that
        // was hit.
        const OVObjectId chosen = record->groupId != 0 ? record->groupId : object;
        SelectAllExcept(false, chosen);
        SelectObject(true, chosen);
        OpenLowerLevel(object);
        return true;
    }
    if (record->kind == kKindOleObject) {
        // The object's primary verb, in this view.
        if (OVCntrItem* item = OVCntrItem::Of(*record)) {
            const VPoint client = ConvertPoint(point, kDocument, kClient);
            // Activation is handed a message as if it had come from this window, so the point has
            // to be turned back from document to client coordinates. MAKELPARAM takes the
            // horizontal value first, the reverse of VPoint.
            MSG message = {m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.h, client.v), 0, {client.h, client.v}};
            item->Activate(OLEIVERB_PRIMARY, this, &message);
        }
    }
    return false;
}

// Brings the selection in line with the object under the pointer and then shows the menu. On empty
// space the selection is kept and the menu appears with any tool.
bool OVChartWindow::OnRightButtonDown(VPoint point, uint32_t modifiers)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!drawing || !defaults)
        return false;
    if (!EndTextEdit(true))
        return true;
    int32_t part = 0;
    const OVObjectId object = HitTest(point, &part, false);
    const int32_t tool = defaults->paletteTool;
    if (object != 0) {
        if (!(modifiers & kShift)) {
            // An object that is already selected keeps its companions, so the menu can apply to
            // all of them.
            if (!drawing->IsSelected(object))
                SelectAllExcept(false, object);
            if (tool == kKindSelectionTool || UsesContextCursor())
                SelectObject(true, object);
        } else {
            SelectObject(!drawing->IsSelected(object), object);
            if (!drawing->IsSelected(object))
                return true;
        }
        // Over an object, a creation tool without the context cursor gets no menu.
        if (tool != kKindSelectionTool && !UsesContextCursor())
            return true;
    }
    ++contextMenuRequests_;
    ShowObjectContextMenu(ConvertPoint(point, kDocument, kClient));
    return true;
}

// ---- The pointer ------------------------------------------------------------------------

void OVChartWindow::SetViewCursor(int cursor)
{
    cursor_ = cursor;
    if (m_hWnd)
        GetCommandCenter().SetCursor(m_hWnd, cursor);
}

// Shows a string resource when id is not 0, otherwise the given text; id 0 with an empty text
// clears the line. The pointer to the text is kept, not its characters, so the text must stay
// alive. The callers here pass literals.
void OVChartWindow::SetPrompt(UINT id, const char* text)
{
    promptId_ = id;
    promptText_ = text ? text : "";
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd)
            ::SendMessageA(main->m_hWnd, kSetMessageString, id, id ? 0 : LPARAM(promptText_));
}

// Translates a part from HitTest into a prompt and a cursor. Parts 1 to 12 are the side bits used
// in PressWithArrow: 3 is left and top, 12 right and bottom, so both lie on the same diagonal. The
// sizing cases return early, or the arrow at the end would replace their cursor.
void OVChartWindow::PromptAndCursorForPart(int32_t part)
{
    switch (part) {
    case 1:
    case 4:
        SetPrompt(kPromptSize);
        SetViewCursor(kCursorHorizontal);
        return;
    case 2:
    case 8:
        SetPrompt(kPromptSize);
        SetViewCursor(kCursorVertical);
        return;
    case 3:
    case 12:
        SetPrompt(kPromptSize);
        SetViewCursor(kCursorDiagonalDown);
        return;
    case 6:
    case 9:
        SetPrompt(kPromptSize);
        SetViewCursor(kCursorDiagonalUp);
        return;
    case kPartInside:
    case kPartBorder:
        SetPrompt(kPromptMove);
        break;
    case kPartLowerLevel:
        SetPrompt(kPromptLowerLevel);
        break;
    case kPartNotecard:
        SetPrompt(kPromptNotecard);
        break;
    case kPartOffPage:
        SetPrompt(kPromptOffPage);
        break;
    default:
        break;
    }
    SetViewCursor(kCursorArrow);
}

// Refines the prompt for a line and leaves the cursor alone. It has to run after
// PromptAndCursorForPart, whose more general text it replaces.
void OVChartWindow::LinePrompt(OVObjectId object, VPoint point, uint32_t modifiers)
{
    OVDrawing* drawing = GetDrawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    if (!record || !IsLineKind(record->kind))
        return;
    auto* lines = dynamic_cast<LineSymbolManager*>(drawing->GetObjectManager(object));
    if (!lines)
        return;
    const bool control = (modifiers & kControl) != 0;
    bool isEnd = false;
    // Points are tested before segments because a point also lies on the segments that meet in it.
    if (lines->HitTestVertex(drawingNumber_, object, point, &isEnd) != 0) {
        if (isEnd)
            SetPrompt(0, "");
        else
            SetPrompt(control ? kPromptRemovePoint : kPromptMovePoint);
        return;
    }
    // Ctrl is checked before the end flag, so the prompt for adding a point also appears on an end
    // segment.
    if (lines->HitTestSegment(drawingNumber_, object, point, &isEnd) != 0) {
        if (control)
            SetPrompt(kPromptAddPoint);
        else if (isEnd)
            SetPrompt(0, "");
        else
            SetPrompt(kPromptMoveSegment);
    }
}

// Chooses the prompt and cursor for a pointer position and updates the text highlight. The title,
// a waiting connector and the area outside the drawing come first, since there the tool has no
// bearing on the cursor.
bool OVChartWindow::OnMouseOver(VPoint point, uint32_t modifiers)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!AfxGetMainWnd() || !drawing || !defaults)
        return false;
    const int32_t tool = defaults->paletteTool;
    int32_t part = 0;
    // Text and connecting tools act on members of a group, as in OnMouseDown, so the pointer has
    // to look inside groups for them too.
    const OVObjectId object = HitTest(point, &part, tool == kKindText || tool == kKindConnectingLine);
    if (object == 0 && drawingNumber_ != document->GetTopDrawing() && Contains(GetTitleRect(), point)) {
        SetViewCursor(kCursorArrow);
        return true;
    }
    if (HasPendingConnector()) {
        SetViewCursor(kCursorOffPage);
        return true;
    }
    const VPoint size = drawing->GetSize();
    if (point.v < 0 || point.h < 0 || point.v > size.v || point.h > size.h) {
        SetViewCursor(kCursorArrow);
        return true;
    }

    int32_t textField = 0;
    bool byPart = false;
    // With the context cursor the object under the pointer comes first and the tool decides over
    // empty space. Without it the tool decides everywhere, and the object matters for the arrow
    // alone.
    if (UsesContextCursor()) {
        if (object != 0) {
            SymbolManager* manager = drawing->GetObjectManager(object);
            if (tool == kKindText && manager)
                textField = manager->HitText(drawingNumber_, object, point, nullptr);
            if (textField != 0) {
                SetPrompt(kPromptEditText);
                SetViewCursor(kCursorIBeam);
            } else if (tool == kKindConnectingLine && part == kPartInside) {
                SetPrompt(kPromptSystemLine);
                SetViewCursor(kCursorConnect);
            } else if (tool == kKindFieldPlaceholder) {
                SetViewCursor(kCursorCross);
            } else {
                byPart = true;
            }
        } else if (tool == kKindText) {
            SetPrompt(kPromptCaption);
            SetViewCursor(kCursorIBeam);
        } else if (tool == kKindConnectingLine) {
            SetPrompt(kPromptConnect);
            SetViewCursor(kCursorArrow);
        } else if (tool == kPaletteLineTool) {
            SetPrompt(kPromptPaletteLine);
            SetViewCursor(kCursorCross);
        } else if (tool != kKindSelectionTool) {
            SetPrompt(kPromptCreate);
            SetViewCursor(kCursorCross);
        } else {
            SetPrompt(0, "Drag to select symbol(s).");
            SetViewCursor(kCursorArrow);
        }
    } else if (tool == kKindText) {
        SetPrompt(kPromptCaption);
        SetViewCursor(kCursorIBeam);
    } else if (tool == kKindConnectingLine) {
        SetPrompt(kPromptConnect);
        SetViewCursor(kCursorConnect);
    } else if (tool == kPaletteLineTool) {
        SetPrompt(kPromptPaletteLine);
        SetViewCursor(kCursorCross);
    } else if (tool != kKindSelectionTool) {
        SetPrompt(kPromptCreate);
        SetViewCursor(kCursorCross);
    } else if (object != 0) {
        PromptAndCursorForPart(part);
        // Without the context cursor the part changes just the prompt, so the sizing cursor that
        // was set a moment ago is replaced by the arrow.
        SetViewCursor(kCursorArrow);
        LinePrompt(object, point, modifiers);
    } else {
        SetPrompt(kPromptSelect);
        SetViewCursor(kCursorArrow);
    }
    if (byPart) {
        PromptAndCursorForPart(part);
        LinePrompt(object, point, modifiers);
    }
    // With no text field under the pointer this passes zeros, which removes the old frame.
    if (!IsTextEditing())
        HighlightTextArea(textField ? object : 0, textField);
    return true;
}

// Moves the hover frame from one text field to another. hoverObject_ and hoverField_ record what
// is framed now, and they must match the screen, because the frame is removed by drawing it again
// in the same place.
bool OVChartWindow::HighlightTextArea(OVObjectId object, int32_t field)
{
    // Half an area counts as none. Setting both to 0 lets the comparison below recognise that
    // nothing is framed and nothing is wanted.
    if (object == 0 || field == 0)
        object = 0, field = 0;
    // Drawing the same frame again would make it vanish, so an unchanged area has to leave here.
    if (object == hoverObject_ && field == hoverField_)
        return true;
    OVDrawing* drawing = GetDrawing();
    imgPort* port = drawing ? AcquirePort() : nullptr;
    if (port) {
        port->SetPenMode(14); // inverting: framing twice removes the frame
        const VColor grey(0, 0x8000, 0x8000, 0x8000);
        // The old area is framed first, which erases it, and the new one second. An entry with
        // object 0 draws nothing, so this also covers the first highlight and the last.
        const struct {
            OVObjectId object;
            int32_t field;
        } areas[] = {{hoverObject_, hoverField_}, {object, field}};
        for (const auto& area : areas) {
            SymbolManager* manager = area.object ? drawing->GetObjectManager(area.object) : nullptr;
            VRect rect;
            if (manager && manager->GetTextRect(drawingNumber_, area.object, area.field, &rect))
                port->DrawRectWith(rect, grey, VColor::kWhite, 3, 1, 2);
        }
        port->SetPenMode(kPenCopy);
        ReleasePort(port);
    }
    hoverObject_ = object;
    hoverField_ = field;
    return true;
}

// ---- Keys -------------------------------------------------------------------------------

bool OVChartWindow::MoveSelectionBy(VPoint delta)
{
    OVDocument* document = GetOVDocument();
    if (!document || !GetDrawing())
        return false;
    std::unique_ptr<MoveSizeCmd> command(new MoveSizeCmd);
    // The vertical offset goes in the low half and the horizontal in the high half. The cast to 16
    // bits unsigned keeps a negative value inside its half: one unit up is 0x0000FFFF, one unit
    // left is 0xFFFF0000. Without it, the sign bits of an upward step would spill into the
    // horizontal half.
    const uint32_t offset = uint32_t(uint16_t(delta.v)) | (uint32_t(uint16_t(delta.h)) << 16);
    if (!command->InitMoveBy(document, drawingNumber_, offset) || !PostCommand(command.get()))
        return false;
    // An accepted command belongs to the receiver, so the pointer is let go without deleting. On a
    // refusal the unique_ptr frees it.
    command.release();
    return true;
}

// Takes the packed number made by OnInputMessage. A character message has virtual key 0 and
// matches no case of the switch, so editing keys act on the key press and not a second time on the
// character that follows.
bool OVChartWindow::OnKey(uint32_t key, uint32_t modifiers)
{
    OVDocument* document = GetOVDocument();
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    const uint32_t virtualKey = key >> 16, character = key & 0xFFFF;
    const bool control = (modifiers & kControl) != 0;
    auto postCommand = [this](UINT id) {
        if (m_hWnd)
            ::PostMessageA(m_hWnd, WM_COMMAND, id, 0);
    };

    switch (virtualKey) {
    case VK_ESCAPE:
        postCommand(kCloseInPlaceCommand);
        return true;
    case VK_RETURN:
        // Return clears the selection and Shift+Return selects everything. Both go back to the
        // arrow.
        SelectAll((modifiers & kShift) != 0);
        if (defaults)
            defaults->paletteTool = kKindSelectionTool;
        // The palette shows the arrow as the current tool.
        if (OVShapePaletteBar* palette = GetCommandCenter().GetShapePalette())
            palette->SelectTool(kKindSelectionTool);
        return true;
    case VK_DELETE:
    case VK_BACK:
        OnEditClear();
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // A plain arrow key moves the selection by one document unit, and Ctrl moves it by one
        // grid step, whether or not snapping is on.
        VPoint step(1, 1);
        if (control && defaults)
            step = VPoint(defaults->gridHeight, defaults->gridWidth);
        VPoint delta;
        if (virtualKey == VK_LEFT)
            delta.h = int16_t(-step.h);
        else if (virtualKey == VK_RIGHT)
            delta.h = step.h;
        else if (virtualKey == VK_UP)
            delta.v = int16_t(-step.v);
        else
            delta.v = step.v;
        MoveSelectionBy(delta);
        return true;
    }
    default:
        break;
    }

    // Ctrl with "-", "[" and "]": as control characters, or only as the
    // keys themselves where no character follows.
    const struct {
        uint32_t character;
        uint32_t virtualKey;
        UINT command;
    } controlKeys[] = {
        {0x1F, VK_OEM_MINUS, kSelectConnectingLinesCommand},
        {0x1B, VK_OEM_4, kLinePath11Command},
        {0x1D, VK_OEM_6, kLinePath12Command},
    };
    // The Escape key produces the same character as Ctrl+[, 0x1B. This test keeps its character
    // message from choosing a line path.
    if (!control)
        return false;
    for (const auto& entry : controlKeys) {
        // Ctrl+[ normally arrives twice. The key press posts the command and stores 0x1B in
        // controlCharHandled_; the character 0x1B then finds its own value there, posts nothing
        // and resets the field to 0. A character that comes without a key press finds no match and
        // posts the command itself.
        if (virtualKey == entry.virtualKey) {
            postCommand(entry.command);
            controlCharHandled_ = entry.character;
            return true;
        }
        if (virtualKey == 0 && character == entry.character) {
            if (controlCharHandled_ != entry.character)
                postCommand(entry.command);
            controlCharHandled_ = 0;
            return true;
        }
    }
    return false;
}

// The local object serves to make the real command, which is a separate one on the heap. If
// PostCommand refuses it, it is still owned here and has to be deleted.
void OVChartWindow::OnEditClear()
{
    DeleteObjectCmd maker;
    if (VCommand* command = maker.CreateForCommand(this, DeleteObjectCmd::kClearCommand, 0))
        if (!PostCommand(command))
            delete command;
}

bool OVChartWindow::PostQuietDelete()
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return false;
    std::unique_ptr<DeleteObjectCmd> command(new DeleteObjectCmd);
    // Nothing is posted if the command cannot be set up. In both failing cases it is freed on
    // return.
    if (!command->Init(drawing, true) || !PostCommand(command.get()))
        return false;
    command.release();
    return true;
}

// ---- Ancestors and new symbols ------------------------------------------------------

void OVChartWindow::ShowAncestorMenu(VPoint)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing || !m_hWnd)
        return;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    int count = 0;
    int32_t number = drawing->stored.parentDrawing;
    // The limit ends the walk if the parent numbers form a circle. A drawing that names itself as
    // parent is caught sooner, after it has been listed once.
    for (int guard = 0; number != 0 && guard < 10000; ++guard) {
        OVDrawing* ancestor = document->GetDrawing(number);
        if (!ancestor)
            break;
        ::AppendMenuA(menu, MF_STRING, kFirstAncestorCommand + count, ancestor->GetTitle().c_str());
        ++count;
        if (number == ancestor->stored.parentDrawing)
            break;
        number = ancestor->stored.parentDrawing;
    }
    if (count > 0) {
        // The menu is placed in screen coordinates. The title is also passed as the area to keep
        // clear, so the menu opens below it, or elsewhere beside it if there is no room.
        const VRect title = ConvertRect(GetTitleRect(), kDocument, kScreen);
        TPMPARAMS params = {sizeof(TPMPARAMS), title.ToRECT()};
        const UINT chosen = ModalSeam::TrackPopupMenu(menu, TPM_LEFTBUTTON, title.left, title.bottom, m_hWnd, &params);
        if (chosen != 0)
            ::SendMessageA(m_hWnd, WM_COMMAND, chosen, 0);
    }
    ::DestroyMenu(menu);
}

// Places a symbol of standard size with its top left corner at the point, moved back if it would
// cross the far edges. In shape editing, the custom kinds are added as elements of the shape and
// not as a symbol.
bool OVChartWindow::CreateSymbolAt(VPoint point, int32_t kind, uint32_t modifiers)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    SymbolManager* manager = document ? document->GetSymbolManager(kind) : nullptr;
    VPoint standard;
    if (!drawing || !defaults || !manager || !manager->GetStandardSize(kind, &standard))
        return false;
    const bool shapeElements = IsShapeEditing() && kind >= kKindFirstCustomShape;
    std::unique_ptr<CreateSymbolCmd> command(new CreateSymbolCmd);
    if (!command->Init(drawing, !shapeElements))
        return false;
    bool snap = defaults->snapToGrid != 0;
    if (modifiers & kControl)
        snap = !snap;
    // A step of 1 stands for no snapping: (p + 0) / 1 * 1 leaves p as it was, so the same formulas
    // serve both cases. The sums are made in 32 bits, since position plus size may exceed 16.
    const int32_t stepV = snap && defaults->gridHeight > 0 ? defaults->gridHeight : 1;
    const int32_t stepH = snap && defaults->gridWidth > 0 ? defaults->gridWidth : 1;
    int32_t top = (point.v + stepV / 2) / stepV * stepV;
    int32_t left = (point.h + stepH / 2) / stepH * stepH;
    const VPoint size = drawing->GetSize();
    const int32_t beyondV = top + standard.v - size.v;
    // Moving back by whole steps keeps the corner on the grid. With step 10, height 100 and a
    // drawing 1000 high, a top of 950 reaches 50 too far and moves by (50 + 10) / 10 * 10 = 60 to
    // 890. The extra step applies to exact multiples too, so the symbol ends at 990.
    if (beyondV > 0)
        top -= (beyondV + stepV) / stepV * stepV;
    const int32_t beyondH = left + standard.h - size.h;
    if (beyondH > 0)
        left -= (beyondH + stepH) / stepH * stepH;
    const VRect rect(int16_t(top), int16_t(left), int16_t(top + standard.v), int16_t(left + standard.h));
    bool added = false;
    if (shapeElements) {
        // A manager of another class cannot make shape elements. Nothing is added then and the
        // command is not posted.
        auto* shapes = dynamic_cast<CustSymbolManager*>(manager);
        added = shapes && shapes->CreateShapeElements(kind, rect, this, command.get());
    } else {
        added = command->AddNewSymbol(kind, rect) != 0;
    }
    // The command is let go once it has been accepted. If nothing was added or the post was
    // refused, the unique_ptr still owns it and frees it, and the result is true all the same.
    if (added && PostCommand(command.get()))
        command.release();
    return true;
}
