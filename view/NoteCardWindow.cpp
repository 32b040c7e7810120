#include "view/NoteCardWindow.h"

#include "foundation/VColor.h"
#include "foundation/imgPort.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocTemplate.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "shell/OVChildFrame.h"
#include "symbols/SymbolManager.h"
#include "text/OVStyledText.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const VColor kMidGrey{0, 0x8000, 0x8000, 0x8000};
const VColor kLightGrey{0, 0xC000, 0xC000, 0xC000};
constexpr int32_t kSolid = 3;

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
END_MESSAGE_MAP()

NoteCardWindow::NoteCardWindow() = default;

NoteCardWindow::~NoteCardWindow() = default;

NoteCardWindow* NoteCardWindow::CreateNotecardView(OVDocument* document)
{
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return nullptr;
    CFrameWnd* frame = docTemplate->CreateNewFrame(document, nullptr, RUNTIME_CLASS(NoteCardWindow));
    if (!frame)
        return nullptr;
    docTemplate->InitialUpdateFrame(frame, document, true);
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
    return width > 0 ? width : kDefaultPageWidth;
}

VRect NoteCardWindow::ClientArea() const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    return ConvertRect(VRect(0, 0, int16_t(client.bottom), int16_t(client.right)), kClient, kDocument);
}

// ---- Binding and editing -------------------------------------------------------

bool NoteCardWindow::ShowNotecard(OVDocument* document, int32_t drawingNumber, OVObjectId symbol)
{
    if (!document || document != GetOVDocument())
        return false;
    const int32_t noteField = document->GetDataKeyField(kKeyNoteCard);
    OVDrawing* drawing = document->GetDrawing(drawingNumber);
    if (!drawing || !drawing->GetObject(symbol))
        return false;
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
    if (noteField_ <= 0)
        return false;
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
    if (length == 0)
        return;
    std::vector<char> bytes(length);
    fields->GetField(record->fieldsRecord, uint32_t(titleField), bytes.data(), length);
    // A title read from a file need not end in a zero: only its own bytes count.
    const std::string title(bytes.data(), std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin());
    const std::string format = AfxLoadString(IDS_NOTECARD_FOR);
    std::vector<char> text(format.size() + title.size() + 1);
    std::snprintf(text.data(), text.size(), format.c_str(), title.c_str());
    const std::string caption = document->GetTitle() + "::" + text.data();
    if (auto* child = dynamic_cast<OVChildFrame*>(GetParentFrame()))
        child->SetCaption(caption.c_str());
    else if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(caption.c_str());
}

void NoteCardWindow::UpdateTitle() { SetCaptionForTitle(); }

void NoteCardWindow::ShowPrompt()
{
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
        main->SetMessageText(IDS_NOTECARD_PROMPT);
}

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
            if (width < 72)
                width = pageWidth;
        }
    }
    width = std::clamp<int16_t>(width, kMinimumMargin, pageWidth);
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
    if (!hasNote)
        editor->DoCommand(TEAttrCommand::kJustifyLeft, 0);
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
        SetScrollSizes(SIZE{0, 0});
        return;
    }
    // The editor's own frame: grown here it would be handed back grown on
    // the next resize and creep wider each time.
    textFrame_ = editor->FrameRect();
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    SetScrollSizes(SIZE{LONG(PageWidth()) + kMarginBarWidth, std::max<LONG>(client.bottom, textFrame_.Height())});
}

bool NoteCardWindow::EndTextEdit(bool byUser)
{
    if (!IsTextEditing())
        return true;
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
    savedSelStart_ = -1;
    savedSelEnd_ = -1;
    if (wasEditing)
        StartEditing();
    else if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool NoteCardWindow::SetMargin(int16_t margin)
{
    margin = std::clamp<int16_t>(margin, kMinimumMargin, int16_t(PageWidth() - kMarginBarWidth));
    textFrame_.right = margin;
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    textFrame_.bottom = std::max<int16_t>(textFrame_.bottom, int16_t(client.bottom + 1));
    if (!IsTextEditing() && !StartEditing())
        return false;
    auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
    if (!editor)
        return false;
    editor->SetFrame(textFrame_, nullptr);
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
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
    if (width != 0 || height != 0)
        OVWindow::OnSize(type, width, height);
    if (noteSymbol_ == 0)
        return;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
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
    if (noteSymbol_ != 0 && !IsTextEditing())
        StartEditing();
}

bool NoteCardWindow::OnDestroyView()
{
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
    CFrameWnd* frame = GetParentFrame();
    ::PostMessageA(frame ? frame->m_hWnd : m_hWnd, WM_CLOSE, 0, 0);
}

void NoteCardWindow::OnDraw(HDC dc)
{
    imgPort port;
    port.BeginDraw(dc, nullptr, false);
    port.SetZoom(uint16_t(std::clamp(zoom_, 1, 0xFFFF)));
    const VRect visible = ClientArea();
    const int16_t m = textFrame_.right;
    const int16_t top = int16_t(visible.top - 1), bottom = int16_t(visible.bottom + 1);

    DrawModalitiesBehind(&port, visible);
    if (visible.right > m)
        port.DrawRectWith(VRect(top, m, bottom, visible.right), kMidGrey, kMidGrey, kSolid, kSolid, 1);
    port.DrawRectWith(VRect(top, m, bottom, int16_t(m + kMarginBarWidth)), VColor::kBlack, kLightGrey, kSolid, kSolid,
                      1);
    const VPoint light[2] = {VPoint(visible.top, int16_t(m + 1)), VPoint(visible.bottom, int16_t(m + 1))};
    port.DrawPolylineWith(light, 2, VColor::kWhite, kSolid, 1, 0, 0, 0, 0);
    const VPoint dark[2] = {VPoint(visible.top, int16_t(m + 4)), VPoint(visible.bottom, int16_t(m + 4))};
    port.DrawPolylineWith(dark, 2, kMidGrey, kSolid, 1, 0, 0, 0, 0);
    const VRect white(int16_t(textFrame_.top - 1), int16_t(textFrame_.left - 1), int16_t(textFrame_.bottom + 1),
                      int16_t(textFrame_.right + 1));
    port.DrawRectWith(white, VColor::kWhite, VColor::kWhite, kSolid, kSolid, 1);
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
    const LRESULT result = OVWindow::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        ShowPrompt();
        break;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_TIMER:
        if (m_hWnd)
            UpdateScrollSizes();
        break;
    default:
        break;
    }
    return result;
}
