/*
 * Shows one symbol's notecard as an editable page with a draggable margin bar at its right.
 * ShowNotecard binds the window to a drawing, symbol and field; StartEditing then runs an in-place
 * editor over textFrame_, and focus, resizing or a new margin start it again after it has ended.
 * textFrame_ is in document coordinates and serves painting, hit tests and scrolling alike; a
 * noteSymbol_ of zero means unbound. EndTextEdit saves the selection for the next StartEditing.
 * Commands are offered to the editor first and then go through the message map.
 */
#include "view/NoteCardWindow.h"

#include "commands/FindAndReplace.h"
#include "commands/OVShowHierarchyDlg.h"

#include "foundation/VColor.h"
#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CDocTemplate.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "shell/HelpTopics.h"
#include "shell/OVChildFrame.h"
#include "shell/OVOtherDlg.h"
#include "symbols/SymbolManager.h"
#include "text/OVStyledText.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "text/TextAttributesCommand.h"
#include "view/NoteMarginTracker.h"
#include "view/OVCommandRouter.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>

namespace {

const VColor kMidGrey{0, 0x8000, 0x8000, 0x8000};
const VColor kLightGrey{0, 0xC000, 0xC000, 0xC000};
constexpr int32_t kSolid = 3;
constexpr UINT kGrey = MF_GRAYED | MF_DISABLED;
// The context menu's items: string and command.
constexpr std::pair<UINT, UINT> kMenuItems[] = {
    {35609, NoteCardWindow::kCutCommand},   {35610, NoteCardWindow::kCopyCommand},
    {35611, NoteCardWindow::kPasteCommand}, {35612, NoteCardWindow::kClearCommand},
    {0, 0},                                 {35613, NoteCardWindow::kSelectAllCommand},
};

bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// The ids of the text attribute commands: fonts, alignment, sizes, styles,
// justification and background, text colours.
bool IsTextRangeCommand(UINT id)
{
    // kOtherSize is left out, so when UpdateTextAttributeItem has not answered for it, the item
    // goes on to the message map.
    return InRange(id, 50100, 50199) || InRange(id, 12000, 12006) ||
           (InRange(id, 20002, 20028) && id != TEAttrCommand::kOtherSize) || InRange(id, 50800, 50899);
}

// A Windows menu handle owned here.
class PopupMenu {
public:
    // The destructor frees the menu on every way out of the function that holds it. Copying is off
    // because two owners would destroy one handle twice. Get gives null when Windows could not
    // create the menu.
    PopupMenu() : menu_(::CreatePopupMenu()) {}
    ~PopupMenu()
    {
        if (menu_)
            ::DestroyMenu(menu_);
    }
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    HMENU Get() const { return menu_; }

private:
    HMENU menu_;
};

// The attributes the editor starts with: font, size, style and background come from the symbol,
// while the position is fixed at top left and the colour at black, whatever the symbol's own text
// uses.
OVTextAttr AttrOfSymbol(const OVObjectRecord& record)
{
    OVTextAttr attr;
    attr.font = record.fontNumber;
    attr.size = record.fontSize;
    attr.style = uint32_t(record.textStyle);
    attr.background = record.textBackground;
    attr.justification = OVTextAttr::kTop | OVTextAttr::kLeft;
    attr.color = VColor::kBlack;
    return attr;
}

} // namespace

IMPLEMENT_DYNCREATE(NoteCardWindow, OVWindow)

BEGIN_MESSAGE_MAP(NoteCardWindow, OVWindow)
    map.OnCommand(kFindReplaceCommand, &ThisClass::OnFindReplace);
    map.OnUpdate(kFindReplaceCommand, &ThisClass::OnUpdateFindReplace);
    map.OnCommand(kFindAgainCommand, &ThisClass::OnFindAgain);
    map.OnUpdate(kFindAgainCommand, &ThisClass::OnUpdateFindAgain);
    map.OnCommand(kOtherSizeCommand, &ThisClass::OnOtherSize);
    map.OnUpdate(kOtherSizeCommand, &ThisClass::OnUpdateAlwaysEnabled);
    map.OnCommand(kTextAttributesCommand, &ThisClass::OnTextAttributes);
    map.OnUpdate(kTextAttributesCommand, &ThisClass::OnUpdateAlwaysEnabled);
    map.OnCommand(kShowHierarchyCommand, &ThisClass::OnShowHierarchy);
    map.OnUpdate(kShowHierarchyCommand, &ThisClass::OnUpdateAlwaysEnabled);
    // Cut, Copy and Paste have update handlers only. The commands themselves are offered to the
    // editor in OnCmdMsg before the map is searched.
    map.OnUpdate(kCutCommand, &ThisClass::UpdateCutItem);
    map.OnUpdate(kCopyCommand, &ThisClass::UpdateCopyItem);
    map.OnUpdate(kPasteCommand, &ThisClass::UpdatePasteItem);
    // An entry here is found before one of the base class, so the item is grey while a notecard is
    // active.
    map.OnUpdate(kInsertObjectCommand, &ThisClass::OnUpdateDisabled);
END_MESSAGE_MAP()

NoteCardWindow::NoteCardWindow() = default;

NoteCardWindow::~NoteCardWindow() = default;

// Makes a frame whose view is a NoteCardWindow in place of the template's usual view class. The
// new window is bound to no symbol yet, so ShowNotecard has to follow. Null when the document, its
// template, the frame or the view is missing.
NoteCardWindow* NoteCardWindow::CreateNotecardView(OVDocument* document)
{
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return nullptr;
    CFrameWnd* frame = docTemplate->CreateNewFrame(document, nullptr, RUNTIME_CLASS(NoteCardWindow));
    if (!frame)
        return nullptr;
    docTemplate->InitialUpdateFrame(frame, document, true);
    // If the frame does not name a notecard as its active view, its first pane is tried. A frame
    // with no notecard in it is destroyed, so a failed call leaves no empty window behind.
    auto* view = dynamic_cast<NoteCardWindow*>(frame->GetActiveView());
    if (!view)
        view = dynamic_cast<NoteCardWindow*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
    if (!view)
        frame->DestroyWindow();
    return view;
}

NoteCardWindow* NoteCardWindow::FindNotecardView(OVDrawing* drawing, OVObjectId symbol)
{
    NoteCardWindow* found = nullptr;
    if (!drawing || symbol == 0)
        return nullptr;
    // The callback cannot stop the walk, so the first match is kept and later windows are passed
    // over. The drawing number is compared as well as the symbol's id.
    drawing->ForEachWindow([&](OVDrawingWindow* window) {
        auto* note = dynamic_cast<NoteCardWindow*>(window);
        if (!found && note && note->noteSymbol_ == symbol && note->GetDrawingNumber() == drawing->GetNumber())
            found = note;
    });
    return found;
}

int16_t NoteCardWindow::PageWidth() const
{
    const OVDocument* document = GetOVDocument();
    const int16_t width = document ? document->GetPageSize().h : kDefaultPageWidth;
    // A page width of zero or less counts as missing and gives the default.
    return width > 0 ? width : kDefaultPageWidth;
}

VRect NoteCardWindow::ClientArea() const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // VRect takes top, left, bottom, right, so the client's height stands before its width. The
    // result is the visible part of the page in document coordinates.
    return ConvertRect(VRect(0, 0, int16_t(client.bottom), int16_t(client.right)), kClient, kDocument);
}

// ---- Binding and editing -------------------------------------------------------

bool NoteCardWindow::ShowNotecard(OVDocument* document, int32_t drawingNumber, OVObjectId symbol)
{
    // The window can only show drawings of the document it was created for.
    if (!document || document != GetOVDocument())
        return false;
    const int32_t noteField = document->GetDataKeyField(kKeyNoteCard);
    OVDrawing* drawing = document->GetDrawing(drawingNumber);
    if (!drawing || !drawing->GetObject(symbol))
        return false;
    // Forgets the caret and scroll state of a symbol shown before; 0 and 0 put the caret at the
    // start of the text.
    lastScrollTarget_ = VPoint(0, 0);
    savedSelStart_ = 0;
    savedSelEnd_ = 0;
    const bool attached = AttachDrawing(drawingNumber);
    SetModified(true);
    if (!attached)
        return false;
    noteSymbol_ = symbol;
    noteField_ = noteField;
    SetCaptionForTitle();
    // Without a notecard field in the document the window stays bound and keeps its caption, but
    // no edit starts.
    if (noteField_ <= 0)
        return false;
    // The result is not passed on: true says that the window is bound. OnSetFocus and OnSize try
    // again when no editor is running.
    StartEditing();
    return true;
}

void NoteCardWindow::SetCaptionForTitle()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(noteSymbol_) : nullptr;
    const int32_t titleField = document ? document->GetDataKeyField(kKeyNoteCardTitle) : 0;
    if (!fields || !record || !record->fieldsRecord || titleField <= 0)
        return;
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(titleField));
    // An empty title leaves the present caption in place.
    if (length == 0)
        return;
    std::vector<char> bytes(length);
    fields->GetField(record->fieldsRecord, uint32_t(titleField), bytes.data(), length);
    // A title read from a file need not end in a zero: only its own bytes count.
    SetCaption(std::string(bytes.data(), std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin()));
}

void NoteCardWindow::SetCaption(const std::string& title)
{
    OVDocument* document = GetOVDocument();
    if (!document)
        return;
    // For a document titled Plan and a notecard titled Step this gives Plan::, the text of the
    // string resource and then "Step" in its quotes.
    const std::string caption = document->GetTitle() + "::" + AfxLoadString(IDS_NOTECARD_FOR_TITLE) + "\"" + title + "\"";
    if (auto* child = dynamic_cast<OVChildFrame*>(GetParentFrame()))
        child->SetCaption(caption.c_str());
    else if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(caption.c_str());
}

// Takes the title from the caller and not from the field, so the caption does not depend on what
// is stored. Activating with SW_RESTORE also brings back a minimised window.
void NoteCardWindow::ShowRetitled(const std::string& title)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->ActivateFrame(SW_RESTORE);
    SetCaption(title);
}

void NoteCardWindow::UpdateTitle() { SetCaptionForTitle(); }

void NoteCardWindow::ShowPrompt()
{
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
        main->SetMessageText(IDS_NOTECARD_PROMPT);
}

// Settles the width, builds the frame from it, opens the editor on that frame and only then sends
// the editor its commands, since they need a running editor. False when the symbol, the notecard
// field or the editor is missing.
bool NoteCardWindow::StartEditing()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    OVObjectRecord* record = drawing ? drawing->GetObject(noteSymbol_) : nullptr;
    if (!fields || !record || noteField_ <= 0)
        return false;

    const VRect client = ClientArea();
    const int16_t pageWidth = PageWidth();
    // The client width serves a symbol with no note; a stored note brings its own width from its
    // text box.
    int16_t width = int16_t(client.Width());
    bool hasNote = false;
    if (record->fieldsRecord) {
        const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(noteField_));
        if (length > 0) {
            hasNote = true;
            std::vector<uint8_t> bytes(length);
            VPoint box;
            if (fields->GetField(record->fieldsRecord, uint32_t(noteField_), bytes.data(), length) == length &&
                GetStyledTextBox(bytes.data(), length, &box))
                width = box.h;
            fields->EndFieldAccess(record->fieldsRecord, uint32_t(noteField_));
            // A width under 72 is replaced by the page width, and the clamp below limits a large
            // one. With a page 500 wide, a box of 40 becomes 500 and a box of 900 becomes 500 too.
            if (width < 72)
                width = pageWidth;
        }
    }
    width = std::clamp<int16_t>(width, kMinimumMargin, pageWidth);
    // At least one unit high, as a minimised window has no client height.
    textFrame_ = VRect(0, 0, std::max<int16_t>(client.bottom, 1), width);

    const OVTextAttr attr = AttrOfSymbol(*record);
    TEInPlaceEditor::Request request;
    request.object = noteSymbol_;
    request.field = noteField_;
    request.frame = textFrame_;
    request.attr = &attr;
    if (!BeginTextEdit(request))
        return false;
    if (!AfxGetApp() || !AfxGetApp()->m_pMainWnd)
        return false;
    ShowPrompt();

    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    if (!editor)
        return false;
    editor->DoCommand(TEAttrCommand::kJustifyTop, 0);
    // Text that exists keeps its horizontal justification; only an empty note is set to the left.
    if (!hasNote)
        editor->DoCommand(TEAttrCommand::kJustifyLeft, 0);
    // Offsets of -1, set by RestartOnEmptyNotecard, mean there is no selection to restore.
    if (savedSelStart_ >= 0 && savedSelEnd_ >= 0) {
        editor->DoCommand(TEEditModality::kSetSelectionStartCommand, savedSelStart_);
        editor->DoCommand(TEEditModality::kSetSelectionEndCommand, savedSelEnd_);
    }
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UpdateScrollSizes();
    return true;
}

void NoteCardWindow::UpdateScrollSizes()
{
    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    if (!editor || GetEditObject() == 0) {
        // With no editor there is no text frame to measure, so the scroll range is taken away.
        SetScrollSizes(SIZE{0, 0});
        return;
    }
    // The editor's own frame: grown here it would be handed back grown on
    // the next resize and creep wider each time.
    textFrame_ = editor->FrameRect();
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // The bar's width is added so that the bar can still be scrolled to when the margin stands at
    // the full page width. In a client area 300 high, text of 800 gives a range of 800 and text of
    // 100 gives 300.
    SetScrollSizes(SIZE{LONG(PageWidth()) + kMarginBarWidth, std::max<LONG>(client.bottom, textFrame_.Height())});
}

bool NoteCardWindow::EndTextEdit(bool byUser)
{
    if (!IsTextEditing())
        return true;
    // The selection has to be read before the base class ends the edit, because the editor is
    // needed to work it out. It is stored as plain offsets, which StartEditing can hand to the
    // next editor.
    if (auto* editor = dynamic_cast<TEEditModality*>(GetEditModality())) {
        savedSelStart_ = int32_t(editor->OffsetFromPosition(editor->SelectionStart()));
        savedSelEnd_ = int32_t(editor->OffsetFromPosition(editor->SelectionEnd()));
    }
    return OVWindow::EndTextEdit(byUser);
}

void NoteCardWindow::RestartOnEmptyNotecard()
{
    const bool wasEditing = IsTextEditing();
    CancelTextEdit();
    // Set after the cancel, so they replace anything saved until then. They keep StartEditing from
    // restoring a selection that belonged to the former text.
    savedSelStart_ = -1;
    savedSelEnd_ = -1;
    if (wasEditing)
        StartEditing();
    else if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool NoteCardWindow::SetMargin(int16_t margin)
{
    // Leaves room for the bar inside the page: with a page 500 wide and a bar of 6, a margin of
    // 600 becomes 494.
    margin = std::clamp<int16_t>(margin, kMinimumMargin, int16_t(PageWidth() - kMarginBarWidth));
    // A copy, because StartEditing below assigns textFrame_ and would overwrite the new margin.
    VRect frame = textFrame_;
    frame.right = margin;
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    frame.bottom = std::max<int16_t>(frame.bottom, int16_t(client.bottom + 1));
    // Starting to edit takes the width stored with the text: the new one
    // is set after it.
    if (!IsTextEditing() && !StartEditing())
        return false;
    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    if (!editor)
        return false;
    textFrame_ = frame;
    editor->SetFrame(textFrame_, nullptr);
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Has to follow SetFrame, since it reads the frame back from the editor.
    UpdateScrollSizes();
    return true;
}

// ---- Window --------------------------------------------------------------------

void NoteCardWindow::OnInitialUpdate()
{
    OVWindow::OnInitialUpdate();
    SetScrollSizes(SIZE{0, 0});
}

void NoteCardWindow::OnSize(UINT type, int width, int height)
{
    // A size of 0 by 0, as a minimised window reports, is kept from the base class.
    if (width != 0 || height != 0)
        OVWindow::OnSize(type, width, height);
    // Sizes also arrive while the frame is being created, before a symbol is bound.
    if (noteSymbol_ == 0)
        return;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    // The frame only grows here: with a client height of 300, a bottom of 200 becomes 301 and one
    // of 800 stays.
    if (textFrame_.bottom < client.bottom + 1)
        textFrame_.bottom = int16_t(client.bottom + 1);
    if (!IsTextEditing() && !StartEditing())
        return;
    if (auto* editor = dynamic_cast<TEEditModality*>(GetEditModality()))
        editor->SetFrame(textFrame_, nullptr);
    ::UpdateWindow(m_hWnd);
    UpdateScrollSizes();
}

void NoteCardWindow::OnSetFocus(HWND oldWindow)
{
    OVWindow::OnSetFocus(oldWindow);
    // Takes up an edit that has ended in the meantime, with the selection saved by EndTextEdit. An
    // unbound window has nothing to edit.
    if (noteSymbol_ != 0 && !IsTextEditing())
        StartEditing();
}

bool NoteCardWindow::OnDestroyView()
{
    // The drag and the edit end while the view and its drawing are still attached, and the base
    // class comes last. In between, the symbol's bounds are invalidated so that the drawing's
    // windows repaint it.
    if (marginTracker_)
        marginTracker_->Abort();
    if (IsTextEditing())
        EndTextEdit(false);
    OVDrawing* drawing = GetDrawing();
    SymbolManager* manager = drawing ? drawing->GetObjectManager(noteSymbol_) : nullptr;
    VRect bounds;
    if (manager && manager->GetBounds(drawing->GetNumber(), noteSymbol_, &bounds))
        drawing->InvalidateWindows(&bounds);
    return OVWindow::OnDestroyView();
}

void NoteCardWindow::OnObjectListed(bool listed, OVObjectId object)
{
    if (listed || object != noteSymbol_ || !m_hWnd)
        return;
    // The close is posted and not carried out at once, because the caller may still be working
    // with the drawing and its windows. The message goes to the frame when there is one, so that
    // the whole window closes and not just the view.
    CFrameWnd* frame = GetParentFrame();
    ::PostMessageA(frame ? frame->m_hWnd : m_hWnd, WM_CLOSE, 0, 0);
}

void NoteCardWindow::OnDraw(HDC dc)
{
    imgPort port;
    port.BeginDraw(dc, nullptr, false);
    // Held between 1 and 65535 before it is narrowed to 16 bits; 65536 would otherwise turn into
    // 0.
    port.SetZoom(uint16_t(std::clamp(zoom_, 1, 0xFFFF)));
    const VRect visible = ClientArea();
    const int16_t m = textFrame_.right;
    // One unit beyond the visible area at each end, so the outlines' top and bottom edges fall
    // outside the window.
    const int16_t top = int16_t(visible.top - 1), bottom = int16_t(visible.bottom + 1);

    // Painting goes from back to front: what lies behind, the grey beyond the margin, the bar, the
    // white page, the stored text if no editor runs, and last the modalities in front.
    DrawModalitiesBehind(&port, visible);
    if (visible.right > m)
        port.DrawRectWith(VRect(top, m, bottom, visible.right), kMidGrey, kMidGrey, kSolid, kSolid, 1);
    port.DrawRectWith(VRect(top, m, bottom, int16_t(m + kMarginBarWidth)), VColor::kBlack, kLightGrey, kSolid, kSolid,
                      1);
    // A white line near the bar's left edge and a grey one further right make it look raised.
    const VPoint light[2] = {VPoint(visible.top, int16_t(m + 1)), VPoint(visible.bottom, int16_t(m + 1))};
    port.DrawPolylineWith(light, 2, VColor::kWhite, kSolid, 1, 0, 0, 0, 0);
    const VPoint dark[2] = {VPoint(visible.top, int16_t(m + 4)), VPoint(visible.bottom, int16_t(m + 4))};
    port.DrawPolylineWith(dark, 2, kMidGrey, kSolid, 1, 0, 0, 0, 0);
    // Up to the margin bar, whose frame stays.
    const VRect white(int16_t(textFrame_.top - 1), int16_t(textFrame_.left - 1), int16_t(textFrame_.bottom + 1), m);
    port.DrawRectWith(white, VColor::kWhite, VColor::kWhite, kSolid, kSolid, 1);
    // The stored text is drawn only when no editor is running; otherwise it would show together
    // with the text being edited.
    if (!IsTextEditing()) {
        OVDrawing* drawing = GetDrawing();
        const OVObjectRecord* record = drawing ? drawing->GetObject(noteSymbol_) : nullptr;
        SymbolManager* manager = drawing ? drawing->GetObjectManager(noteSymbol_) : nullptr;
        if (record && manager && record->fieldsRecord)
            manager->DrawFieldValue(textFrame_, record->fieldsRecord, noteField_, &port);
    }
    DrawModalities(&port, visible);
    port.EndDraw();
}

LRESULT NoteCardWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The notecard's one help topic, never the drawing's.
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return 1;
    }
    // The base class handles the message first, so the steps below see the text and the caret as
    // the message left them.
    const LRESULT result = OVWindow::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        ShowPrompt();
        break;
    case WM_RBUTTONDOWN:
        // Here, after the editor has seen the press: one menu for each press,
        // whoever took it.
        if (m_hWnd)
            ShowContextMenu(POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        break;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_TIMER:
        // Tested again because handling the message may have destroyed the window.
        if (m_hWnd) {
            // The scroll range is brought up to date before the caret is followed, since a line
            // just added may lie below the old range.
            UpdateScrollSizes();
            KeepCaretInSight();
        }
        break;
    default:
        break;
    }
    return result;
}

// ---- Mouse -----------------------------------------------------------------------

int NoteCardWindow::CursorAt(VPoint point) const
{
    const int16_t m = textFrame_.right;
    if (point.v >= textFrame_.top && point.v <= textFrame_.bottom && point.h >= textFrame_.left && point.h <= m)
        return kTextCursor;
    // The bar takes in m but not m + kMarginBarWidth. Only h is tested, so it counts at any
    // height.
    if (point.h >= m && point.h < m + kMarginBarWidth)
        return kMarginCursor;
    return kArrowCursor;
}

bool NoteCardWindow::OnInputMessage(UINT message, WPARAM, LPARAM lParam)
{
    // lParam holds x in its low word and y in its high word, while VPoint takes the vertical value
    // first. The casts keep negative coordinates negative.
    const VPoint client(int16_t(HIWORD(lParam)), int16_t(LOWORD(lParam)));
    switch (message) {
    case WM_LBUTTONDOWN:
        return PressMargin(ConvertPoint(client, kClient, kDocument));
    case WM_MOUSEMOVE:
        if (!AfxGetApp() || !AfxGetApp()->m_pMainWnd)
            return false;
        cursor_ = CursorAt(ConvertPoint(client, kClient, kDocument));
        GetCommandCenter().SetCursor(m_hWnd, cursor_);
        // Only the cursor was chosen here; the move itself is passed on.
        return false;
    default:
        return false;
    }
}

bool NoteCardWindow::PressMargin(VPoint point)
{
    const int16_t m = textFrame_.right;
    // A press outside the bar is left to the other handlers.
    if (point.h < m || point.h >= m + kMarginBarWidth)
        return false;
    // Ending the edit saves the selection before the margin moves. SetMargin, or the next focus,
    // starts the editor again.
    EndTextEdit(false);
    cursor_ = kMarginCursor;
    GetCommandCenter().SetCursor(m_hWnd, cursor_);
    marginTracker_ = std::make_unique<NoteMarginTracker>();
    const VRect bar(textFrame_.top, m, textFrame_.bottom, int16_t(m + kMarginBarWidth));
    // The tracker gets the bar's present place and the range for the drag, from the smallest
    // margin to the page width.
    const VRect limits(textFrame_.top, kMinimumMargin, textFrame_.bottom, PageWidth());
    // The press counts as handled even when the drag cannot start.
    if (!marginTracker_->Start(this, point, bar, limits))
        marginTracker_->Abort();
    return true;
}

// ---- Keeping the caret in sight ---------------------------------------------------

bool NoteCardWindow::CaretLineTarget(VPoint* target) const
{
    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    if (!editor || !m_hWnd)
        return false;
    const VRect line = editor->GetLineRect(editor->SelectionEnd());
    const VRect visible = ClientArea();
    // A line wholly in sight needs no scrolling and gives no target.
    if (line.top >= visible.top && line.bottom <= visible.bottom && line.left >= visible.left &&
        line.right <= visible.right)
        return false;
    // Centres the line in the view: a line from 400 to 420 in an area 300 high gives 410 - 150 =
    // 260 as the new top. The sum is worked out in 32 bits and clamped afterwards, because a
    // VPoint holds 16.
    const int32_t v = (int32_t(line.top) + line.bottom) / 2 - visible.Height() / 2;
    const int32_t h = (int32_t(line.left) + line.right) / 2 - visible.Width() / 2;
    *target = VPoint(int16_t(std::clamp<int32_t>(v, -32768, 32767)), int16_t(std::clamp<int32_t>(h, -32768, 32767)));
    return true;
}

void NoteCardWindow::KeepCaretInSight()
{
    VPoint target;
    // The same target is not applied twice. A user who scrolls away from a resting caret is
    // therefore not pulled back by the next timer message; the view follows again once the caret's
    // line gives another target.
    if (!CaretLineTarget(&target) || target == lastScrollTarget_)
        return;
    lastScrollTarget_ = target;
    ScrollToPoint(DocumentToDevice(target));
}

// ---- Commands --------------------------------------------------------------------

bool NoteCardWindow::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    // The editor performs the edit and text commands on the notecard.
    if (code == CmdCode::Command && OfferToModalities(WM_COMMAND, MAKEWPARAM(id, 0), 0))
        return true;
    // An update request first gets the state of the selected text.
    if (code == CmdCode::UpdateUI && ui && GetDrawing()) {
        if (UpdateTextAttributeItem(id, ui))
            return true;
        // Reached when no attributes could be read, for instance with no edit running: the item is
        // enabled but shows no check mark.
        if (IsTextRangeCommand(id)) {
            ui->Enable(true);
            ui->SetCheck(0);
            return true;
        }
        if (id == kSelectAllCommand) {
            ui->Enable(true);
            return true;
        }
    }
    return OVWindow::OnCmdMsg(id, code, ui);
}

// Turns the command into the attribute it would set and checks the item when the selected text has
// that attribute. False hands the item back to OnCmdMsg, when the command sets no attribute or no
// editor can be asked.
bool NoteCardWindow::UpdateTextAttributeItem(UINT id, CCmdUI* ui)
{
    OVTextAttr item;
    const OVTextAttrMask itemMask = TextAttrFromCommand(GetOVDocument(), int32_t(id), &item);
    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    if (itemMask == 0 || !IsTextEditing() || !editor)
        return false;
    TEEditModality::AttributeRecord record{};
    // The record's address travels as the command's integer argument, and the editor fills the
    // record in before the call returns.
    if (!editor->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&record)))
        return false;
    // Without the colour bit the record holds no colour that counts for the selection, so the well
    // is told to show none.
    if (!(record.mask & kTextAttrColor))
        record.attr.color.kind = 1; // no colour
    if (OVCommandRouter::GetHooks().setTextWell)
        OVCommandRouter::GetHooks().setTextWell(record.attr.color);
    bool checked = TextAttrsEqual(item, itemMask, record.attr, record.mask);
    // This item stands for the sizes the menu does not list, so it is checked when the selection
    // has a known size outside that list.
    if (id == TEAttrCommand::kOtherSize)
        checked = (record.mask & kTextAttrSize) && !IsSizeMenuValue(record.attr.size);
    ui->Enable(true);
    ui->SetCheck(checked ? 1 : 0);
    return true;
}

void NoteCardWindow::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(true); }

void NoteCardWindow::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(false); }

bool NoteCardWindow::HasSelectedText() const
{
    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    // A bare caret has equal offsets, such as 5 and 5, and counts as no selection.
    return IsTextEditing() && editor &&
           editor->OffsetFromPosition(editor->SelectionStart()) != editor->OffsetFromPosition(editor->SelectionEnd());
}

void NoteCardWindow::UpdateCutItem(CCmdUI* ui) { ui->Enable(HasSelectedText()); }

void NoteCardWindow::UpdateCopyItem(CCmdUI* ui) { ui->Enable(HasSelectedText()); }

// The editor pastes whatever it can take: the item stays enabled, as it is
// for any command with a handler.
void NoteCardWindow::UpdatePasteItem(CCmdUI* ui) { ui->Enable(true); }

// The find items are only ever enabled here; otherwise they are left as
// they are.
void NoteCardWindow::OnUpdateFindReplace(CCmdUI* ui)
{
    if (GetOVDocument())
        ui->Enable(true);
}

void NoteCardWindow::OnUpdateFindAgain(CCmdUI* ui)
{
    if (CanFindAgain(this))
        ui->Enable(true);
}

void NoteCardWindow::OnFindReplace() { OpenFindAndReplace(this); }

void NoteCardWindow::OnFindAgain() { FindAgain(this); }

void NoteCardWindow::OnOtherSize()
{
    OVOtherDlg dialog(kOtherSizeCommand, this);
    dialog.DoModal();
}

void NoteCardWindow::OnTextAttributes() { RunTextAttributesCommand(*this); }

void NoteCardWindow::OnShowHierarchy()
{
    OVShowHierarchyDlg dialog(this, 0);
    dialog.DoModal();
}

// True means that the menu was shown, even if the user closed it without choosing. False when
// there is no document, edit modality, window or menu handle.
bool NoteCardWindow::ShowContextMenu(POINT client)
{
    if (!GetOVDocument() || !GetEditModality() || !m_hWnd)
        return false;
    PopupMenu menu;
    if (!menu.Get())
        return false;
    // The greying is worked out here as the menu is filled: Cut, Copy and Clear need a selection
    // and Paste needs text on the clipboard, although UpdatePasteItem leaves its item enabled.
    // Select All is not greyed.
    const bool selection = HasSelectedText();
    const bool text = ::IsClipboardFormatAvailable(CF_TEXT) != 0;
    for (const auto& [string, command] : kMenuItems) {
        // A command of zero marks the separator.
        if (command == 0) {
            ::AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING;
        if ((command == kCutCommand || command == kCopyCommand || command == kClearCommand) && !selection)
            flags |= kGrey;
        if (command == kPasteCommand && !text)
            flags |= kGrey;
        ::AppendMenuA(menu.Get(), flags, command, AfxLoadString(string).c_str());
    }
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    // Zero means nothing was chosen. A choice is sent as WM_COMMAND, so it takes the same way to
    // the editor as a command from the menu bar.
    const UINT chosen = TrackContextMenu(menu.Get(), screen);
    if (chosen != 0)
        ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return true;
}
