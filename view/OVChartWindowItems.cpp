// The chart view's part in objects of other programs: whether Insert New
// Object is offered, Paste Other through the Paste Special dialog, and
// another program's object pasted as a new container item, as its content
// or as an icon.
#include "view/OVChartWindow.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VComPtr.h"
#include "framework/CCmdUI.h"
#include "framework/COlePasteSpecialDialog.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/OVCntrItem.h"

#include <ole2.h>

namespace {

// The wait cursor while an object of another program is made.
class WaitCursor {
public:
    // SetCursor returns the cursor it replaces. The destructor puts that one back, so the early
    // returns of the paste functions restore it too.
    WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)))) {}
    ~WaitCursor() { ::SetCursor(previous_); }
    // A copy would put the old cursor back a second time when it went out of scope.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

// Frees the picture in two parts: the block holds a METAFILEPICT, whose hMF is a GDI object of its
// own that freeing the block alone would leave allocated. Null is accepted, since OnPasteOther
// passes on whatever CopyMetafilePict returned.
void FreeMetafilePicture(HGLOBAL picture)
{
    if (!picture)
        return;
    if (auto* locked = static_cast<METAFILEPICT*>(::GlobalLock(picture))) {
        if (locked->hMF)
            ::DeleteMetaFile(locked->hMF);
        ::GlobalUnlock(picture);
    }
    ::GlobalFree(picture);
}

// An item that could not be made leaves nothing behind: neither itself nor
// its (empty) object.
void DiscardItem(OVDrawing* drawing, OVCntrItem* item)
{
    // The id is read before Delete, after which the item can no longer be asked. An id of 0 means
    // there is no object to remove from the drawing.
    const OVObjectId object = item->GetObjectId();
    item->Delete();
    if (drawing && object)
        drawing->DeleteObject(object);
}

// Asks for the same three formats that OnPasteOther handles by name in its switch; the clipboard
// need not be opened for this.
bool PlainFormatOnClipboard()
{
    return ::IsClipboardFormatAvailable(CF_METAFILEPICT) || ::IsClipboardFormatAvailable(CF_BITMAP) ||
           ::IsClipboardFormatAvailable(CF_TEXT);
}

} // namespace

void OVChartWindow::AddItemHandlers(MessageMap& map)
{
    map.OnUpdate(kInsertObjectCommand, &OVChartWindow::OnUpdateInsertObject);
    map.OnCommand(kPasteOtherCommand, &OVChartWindow::OnPasteOther);
    map.OnUpdate(kPasteOtherCommand, &OVChartWindow::OnUpdatePasteOther);
}

void OVChartWindow::OnUpdateInsertObject(CCmdUI* ui) { ui->Enable(GetDrawing() && !IsShapeEditing() && !IsMasterPage()); }

// Makes the item first and its undoable command second. A failure at either stage discards the
// item and returns false.
bool OVChartWindow::PasteEmbeddedItem(IDataObject* data, VPoint at)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing || !data)
        return false;
    WaitCursor wait;
    auto* item = new OVCntrItem(drawingNumber_, document);
    // A constructor returns nothing, so an object id of 0 is how a failed one shows.
    if (item->GetObjectId() == 0 || !item->CreateFromData(data, OLERENDER_DRAW)) {
        DiscardItem(drawing, item);
        return false;
    }
    item->ClearPendingSize();
    item->PlaceAt(at);
    SetSelectedItem(item);
    auto* command = new CreateSymbolCmd;
    // The chain stops at the first step that fails. The command has then not been handed over, so
    // this function still has to release it.
    if (!command->Init(drawing, false) || !command->AddObject(item->GetObjectId()) || !PostCommand(command)) {
        command->Release();
        DiscardItem(drawing, item);
        return false;
    }
    document->UpdateAllViews(nullptr);
    return true;
}

// Takes over the icon handle: callers must not free it, whatever the result. The failures before
// SetIconicMetafile free it here; after that call it is left with the item.
bool OVChartWindow::PasteAsIconItem(HGLOBAL icon, VPoint size)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    VComPtr<IDataObject> data;
    COleClientItem::PrepareOleFormats();
    // The result is compared with S_OK because S_FALSE, the answer for data that cannot be
    // embedded, also passes SUCCEEDED.
    if (!document || !drawing || FAILED(::OleGetClipboard(data.Put())) || !data ||
        ::OleQueryCreateFromData(data.Get()) != S_OK) {
        FreeMetafilePicture(icon);
        return false;
    }
    const VPoint at = PasteInsertionPoint(true);
    auto* item = new OVCntrItem(drawingNumber_, document);
    if (item->GetObjectId() == 0 || !item->CreateFromData(data.Get(), OLERENDER_DRAW)) {
        // A failed paste leaves no empty object to draw as nothing.
        DiscardItem(drawing, item);
        FreeMetafilePicture(icon);
        return false;
    }
    item->ClearPendingSize();
    item->SetDrawAspect(DVASPECT_ICON);
    item->SetIconicMetafile(icon);
    // VPoint keeps the vertical value first, but this call takes the width before the height.
    item->PlaceIn(OVCntrItem::PlacedPixelRect(*document, at, size.h, size.v));
    SetModified(true);
    SetSelectedItem(item);
    auto* command = new CreateSymbolCmd;
    if (!command->Init(drawing, false) || !command->AddObject(item->GetObjectId()) || !PostCommand(command)) {
        command->Release();
        DiscardItem(drawing, item);
        return false;
    }
    document->UpdateAllViews(nullptr);
    return true;
}

void OVChartWindow::OnPasteOther()
{
    OVDocument* document = GetOVDocument();
    if (!document || !GetDrawing())
        return;
    COlePasteSpecialDialog dialog(PSF_SELECTPASTE, nullptr, this);
    dialog.AddStandardFormats(true);
    dialog.AddFormat(CF_TEXT, TYMED_HGLOBAL, "Unformatted Text", "Inserts the contents of the clipboard as text.",
                     false, false);
    if (dialog.DoModal() != IDOK)
        return;
    WaitCursor wait;

    // Tested first, so a chosen link never reaches the icon and format steps below.
    if (dialog.GetSelectionType() == COlePasteSpecialDialog::pasteLink) {
        OVDrawing* drawing = GetDrawing();
        auto* item = new OVCntrItem(drawingNumber_, document);
        if (item->GetObjectId() == 0 || !dialog.CreateItem(item)) {
            DiscardItem(drawing, item);
            return;
        }
        SetSelectedItem(item);
        document->UpdateAllViews(nullptr);
        item->ClearPendingSize();
        // A link is not undone: it makes no entry.
        item->PlaceAt(GetLastPress());
        return;
    }
    if ((dialog.Request().dwFlags & PSF_CHECKDISPLAYASICON) && dialog.GetIconicMetafile() && !IsShapeEditing() &&
        !IsMasterPage()) {
        long height = 0, width = 0;
        HGLOBAL icon = CopyMetafilePict(dialog.GetIconicMetafile(), &height, &width);
        // The sizes must fit the 16-bit fields of VPoint: a width of 40000 would turn into -25536.
        // A size of zero or less is refused too, and the copied picture is then freed here.
        if (icon && height > 0 && width > 0 && height <= 32767 && width <= 32767)
            PasteAsIconItem(icon, VPoint(int16_t(height), int16_t(width)));
        else
            FreeMetafilePicture(icon);
        return;
    }
    switch (dialog.GetSelectedFormat()) {
    case CF_METAFILEPICT:
        PasteMetafile(nullptr);
        break;
    case CF_BITMAP:
        PasteBitmap();
        break;
    case CF_TEXT:
        PasteText();
        break;
    default:
        OnEditPaste();
        break;
    }
}

void OVChartWindow::OnUpdatePasteOther(CCmdUI* ui)
{
    if (!GetDrawing()) {
        ui->Enable(false);
        return;
    }
    // The plain formats are asked first, so the clipboard's data object is fetched just when none
    // of them is there.
    if (PlainFormatOnClipboard()) {
        ui->Enable(true);
        return;
    }
    COleClientItem::PrepareOleFormats();
    VComPtr<IDataObject> data;
    ui->Enable(SUCCEEDED(::OleGetClipboard(data.Put())) && data && ::OleQueryCreateFromData(data.Get()) == S_OK);
}
