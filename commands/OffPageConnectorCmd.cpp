/*
 * Writes or clears one object link on the source symbol as an undoable step. Init moves the
 * pending link from the document into m_link, and Do, Undo and Redo all go through Store, which
 * looks up the drawing and symbol anew from the ids in that link. Do alone also resets the cursor
 * and sends the main window a prompt.
 */
#include "commands/OffPageConnectorCmd.h"

#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVObjectFilter.h"
#include "model/OVObjectLink.h"
#include "symbols/SymbolManager.h"
#include "view/OVChartWindow.h"

namespace {

constexpr UINT kSetMessageString = 0x0362;
constexpr UINT kPromptSelect = 35462;
constexpr int kArrowCursor = 1;

} // namespace

void OffPageConnectorCmd::Release()
{
    m_window = nullptr;
    m_document = nullptr;
    VCommand::Release();
}

bool OffPageConnectorCmd::Init(OVDrawingWindow* window)
{
    OVDocument* document = window ? window->GetDrawingDocument() : nullptr;
    OVDrawing* drawing = document ? document->GetDrawing(window->GetDrawingNumber()) : nullptr;
    if (!drawing || window->IsShapeEditing() || window->IsMasterPage() || !document->HasPendingLink())
        return false;
    const auto* pending = static_cast<const uint8_t*>(document->GetPendingLink());
    // The link must be read before DiscardPendingLink, which frees the block `pending` points to.
    // A failed read returns with the link still pending.
    if (!pending || !m_link.Read(pending, OVLinkRecord::kStoredSize))
        return false;
    m_window = window;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_selected = drawing->FirstObject(kFilterEditableSelection);
    document->DiscardPendingLink();
    return InitCommand(kCommandId, true, true);
}

OVObjectRecord* OffPageConnectorCmd::Source(OVObjectId* id) const
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_link.ownerDrawing) : nullptr;
    OVObjectRecord* record = drawing ? drawing->GetObject(OVObjectId(m_link.symbol)) : nullptr;
    // The id is handed back even when the symbol is not found, so a caller must test the returned
    // record.
    if (id)
        *id = OVObjectId(m_link.symbol);
    return record;
}

bool OffPageConnectorCmd::Do(VCommandTarget*)
{
    // The window is tested first, so a missing one fails the command before anything is stored.
    if (!OVDocument::MainWindow() || !Store(true))
        return false;
    if (auto* chart = dynamic_cast<OVChartWindow*>(m_window)) {
        if (chart->m_hWnd && ::IsWindow(chart->m_hWnd))
            chart->SetViewCursor(kArrowCursor);
    } else if (m_window) {
        HWND view = m_window->GetWindowHandle();
        if (view && ::IsWindow(view))
            GetCommandCenter().SetCursor(view, kArrowCursor);
    }
    ::SendMessageA(OVDocument::MainWindow(), kSetMessageString, kPromptSelect, 0);
    return true;
}

bool OffPageConnectorCmd::Undo(VCommandTarget*)
{
    return Store(false);
}

bool OffPageConnectorCmd::Redo(VCommandTarget*)
{
    return Store(true);
}

bool OffPageConnectorCmd::Store(bool present)
{
    OVObjectId id = 0;
    OVObjectRecord* record = Source(&id);
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_link.ownerDrawing) : nullptr;
    if (!record || !drawing)
        return false;
    // Taken before the link goes: the bounds include its badge.
    VRect bounds;
    SymbolManager* manager = drawing->GetObjectManager(id);
    const bool known = manager && manager->GetBounds(drawing->GetNumber(), id, &bounds);
    if (!StoreObjectLink(*m_document, *record, present ? &m_link : nullptr))
        return false;
    // A new link is shown by redrawing the symbol. After a removal its bounds may no longer cover
    // the badge, so the area measured beforehand is invalidated; if that was not known, the link
    // is still cleared.
    if (present)
        drawing->RedrawObject(id);
    else if (known)
        drawing->InvalidateWindows(&bounds);
    return true;
}
