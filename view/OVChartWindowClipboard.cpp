// Cut, Copy and Paste of the chart view. A copy leaves as a transfer document
// behind a data object on the OLE clipboard; a paste of the program's own
// data copies the transfer document's objects into the view's drawing, from
// this process's transfer document when the private record names it, else
// from the document another instance saved on the clipboard. Other data
// becomes a picture or text object.
#include "view/OVChartWindow.h"

#include "commands/CutCmd.h"
#include "foundation/VComPtr.h"
#include "foundation/VDirectory.h"
#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/PostNewCommand.h"
#include "resources/resource.h"
#include "shell/OVApp.h"
#include "storage/BuildObjectDescriptor.h"
#include "storage/OVClipDataObject.h"
#include "storage/OVClipFormats.h"
#include "storage/OVClipPrivateRecord.h"
#include "storage/OVDocumentClassId.h"
#include "symbols/OVObjectKind.h"
#include "text/TEEditModality.h"
#include "view/OVClipboardOffer.h"

#include <ole2.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int16_t kCopyLowerLevelsYes = 0;
constexpr int16_t kCopyLowerLevelsAsk = 2;

FORMATETC FormatOf(UINT format, DWORD tymed)
{
    FORMATETC entry = {};
    entry.cfFormat = CLIPFORMAT(format);
    entry.dwAspect = DVASPECT_CONTENT;
    entry.lindex = -1;
    entry.tymed = tymed;
    return entry;
}

// A global-memory format of `data` as bytes, never more than its block holds.
bool ReadGlobalFormat(IDataObject* data, UINT format, std::vector<uint8_t>* bytes)
{
    FORMATETC wanted = FormatOf(format, TYMED_HGLOBAL);
    STGMEDIUM medium = {};
    if (!format || FAILED(data->GetData(&wanted, &medium)))
        return false;
    bool read = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        const SIZE_T size = ::GlobalSize(medium.hGlobal);
        if (const auto* address = static_cast<const uint8_t*>(::GlobalLock(medium.hGlobal))) {
            try {
                bytes->assign(address, address + size);
                read = true;
            } catch (const std::bad_alloc&) {
                read = false;
            }
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
    return read;
}

// The class the clipboard's object descriptor names; false without a whole
// descriptor header.
bool ReadDescriptorClass(IDataObject* data, CLSID* clsid)
{
    std::vector<uint8_t> bytes;
    if (!ReadGlobalFormat(data, OVClipFormats::ObjectDescriptor(), &bytes) ||
        bytes.size() < ObjectDescriptorLayout::kHeaderSize)
        return false;
    std::memcpy(clsid, bytes.data() + ObjectDescriptorLayout::kClassId, sizeof *clsid);
    return true;
}

// The transfer document another instance saved as "Embed Source", read into
// a new hidden document through the document reader; null when it cannot be
// had or read.
std::shared_ptr<OVDocument> ReadTransferDocument(IDataObject* data)
{
    IStorage* made = nullptr;
    if (FAILED(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                  0, &made)) ||
        !made)
        return nullptr;
    VComPtr<IStorage> storage = VComPtr<IStorage>::Adopt(made);
    FORMATETC wanted = FormatOf(OVClipFormats::EmbedSource(), TYMED_ISTORAGE);
    STGMEDIUM here = {};
    here.tymed = TYMED_ISTORAGE;
    here.pstg = storage.Get();
    if (FAILED(data->GetDataHere(&wanted, &here))) {
        STGMEDIUM medium = {};
        if (FAILED(data->GetData(&wanted, &medium)))
            return nullptr;
        const bool copied =
            medium.tymed == TYMED_ISTORAGE && medium.pstg && SUCCEEDED(medium.pstg->CopyTo(0, nullptr, nullptr, made));
        ::ReleaseStgMedium(&medium);
        if (!copied)
            return nullptr;
    }
    std::shared_ptr<OVDocument> document;
    try {
        document = std::make_shared<OVDocument>(false);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    VDirectory directory;
    if (!document->PrepareDocument(false) || !directory.AttachStorage(made, STGM_READ | STGM_SHARE_EXCLUSIVE) ||
        !document->ReadFromStorage(directory, true) || !document->GetDrawing(document->GetTopDrawing()))
        return nullptr;
    document->SetModifiedFlag(false);
    return document;
}

TEEditModality* TextEditor(const OVChartWindow& view)
{
    return view.IsTextEditing() ? dynamic_cast<TEEditModality*>(view.GetEditModality()) : nullptr;
}

bool TextOnClipboard()
{
    return OVClipboardOffer::HasFormat(CF_TEXT) ||
           (TEEditModality::ClipboardFormat() && OVClipboardOffer::HasFormat(TEEditModality::ClipboardFormat()));
}

} // namespace

void OVChartWindow::AddClipboardHandlers(MessageMap& map)
{
    map.OnCommand(kCutCommand, &OVChartWindow::OnEditCut);
    map.OnUpdate(kCutCommand, &OVChartWindow::OnUpdateEditCutCopy);
    map.OnCommand(kCopyCommand, &OVChartWindow::OnEditCopy);
    map.OnUpdate(kCopyCommand, &OVChartWindow::OnUpdateEditCutCopy);
    map.OnCommand(kPasteCommand, &OVChartWindow::OnEditPaste);
    map.OnUpdate(kPasteCommand, &OVChartWindow::OnUpdateEditPaste);
    map.OnCommand(kPasteTextCommand, &OVChartWindow::OnPasteText);
    map.OnCommand(kPasteBitmapCommand, &OVChartWindow::OnPasteBitmap);
    map.OnCommand(kPasteMetafileCommand, &OVChartWindow::OnPasteMetafile);
    map.OnUpdateRange(kPasteTextCommand, kPasteMetafileCommand, &OVChartWindow::OnUpdatePasteSpecial);
}

// ---- Copy and Cut ---------------------------------------------------------------------

bool OVChartWindow::PutSelectionOnClipboard()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing)
        return false;
    // Field elements and master-page items belong to the drawing being
    // designed; they stay behind, deselected.
    if (IsShapeEditing() || IsMasterPage()) {
        std::vector<OVObjectId> behind;
        for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0;
             id = drawing->NextObject(id, kFilterSelection)) {
            const int32_t kind = drawing->GetObject(id)->kind;
            if (kind == kKindFieldPlaceholder || IsMasterPageKind(kind))
                behind.push_back(id);
        }
        for (OVObjectId id : behind)
            drawing->SelectObject(false, id);
    }

    const OVDocDefaults* defaults = document->GetDefaults();
    const int16_t option = defaults ? defaults->copyLowerLevels : int16_t(1);
    document->SetCopyLowerLevels(option == kCopyLowerLevelsYes);
    if (option == kCopyLowerLevelsAsk) {
        bool owner = false;
        for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0 && !owner;
             id = drawing->NextObject(id, kFilterSelection))
            owner = drawing->GetObject(id)->lowerDrawing != 0;
        if (owner)
            document->SetCopyLowerLevels(ModalSeam::ShowMessageBox(nullptr, AfxLoadString(IDS_COPY_LOWER_LEVELS).c_str(),
                                                                   "", MB_YESNO) == IDYES);
    }
    if (drawing->CountSelected() == 0) {
        document->SetCopyLowerLevels(true);
        return false;
    }
    std::shared_ptr<OVDocument> transfer;
    try {
        transfer.reset(document->CreateTransferDocument(drawing->GetNumber(), false, false));
    } catch (const std::bad_alloc&) {
        transfer.reset();
    }
    // The answer was for this copy only: Duplicate and later copies start
    // from bringing lower levels along again.
    document->SetCopyLowerLevels(true);
    if (!transfer)
        return false;

    VComPtr<IDataObject> data =
        VComPtr<IDataObject>::Retain(CreateSelectionDataObject(transfer, false, nullptr, transfer->GetTopDrawing()));
    if (!data || FAILED(::OleSetClipboard(data.Get())))
        return false;
    // The clipboard holds the data object, and the data object its document.
    if (OVApp* app = GetOVApp())
        app->m_pClipboardDoc = std::move(transfer);
    return true;
}

void OVChartWindow::OnEditCopy() { PutSelectionOnClipboard(); }

void OVChartWindow::OnEditCut()
{
    if (!PutSelectionOnClipboard())
        return;
    // What went to the clipboard is deleted; what stayed behind stays.
    if (OVDrawing* drawing = GetDrawing())
        PostNewCommand<CutCmd>(*this, drawing);
}

void OVChartWindow::OnUpdateEditCutCopy(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    if (!drawing)
        return;
    if (drawing->CountSelected() != 0) {
        ui->Enable(true);
        return;
    }
    // The open text editor copies and cuts its own selection.
    const TEEditModality* editor = TextEditor(*this);
    ui->Enable(editor && !editor->SelectionIsEmpty());
}

// ---- Paste --------------------------------------------------------------------------------

VPoint OVChartWindow::PasteInsertionPoint(bool snap) const
{
    VPoint at = lastPress_;
    if (m_hWnd) {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        VRect visible = ConvertRect(VRect(0, 0, int16_t(client.bottom), int16_t(client.right)), kClient, kDocument);
        if (const OVDrawing* drawing = GetDrawing()) {
            const VPoint size = drawing->GetSize();
            visible.bottom = std::min(visible.bottom, size.v);
            visible.right = std::min(visible.right, size.h);
        }
        if (at.v < visible.top || at.v > visible.bottom || at.h < visible.left || at.h > visible.right)
            at = visible.TopLeft();
    }
    return snap ? SnapPoint(at, 0) : at;
}

bool OVChartWindow::PastePlainFormats()
{
    if (::IsClipboardFormatAvailable(CF_METAFILEPICT))
        return PasteMetafile(nullptr);
    if (::IsClipboardFormatAvailable(CF_BITMAP))
        return PasteBitmap();
    if (::IsClipboardFormatAvailable(CF_TEXT))
        return PasteText();
    return false;
}

bool OVChartWindow::PasteOwnData(IDataObject* data, VPoint at)
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing)
        return false;
    std::vector<uint8_t> bytes;
    OVClipPrivateRecord record;
    if (!ReadGlobalFormat(data, OVClipFormats::PrivateData(), &bytes) || !record.Read(bytes.data(), bytes.size()))
        return false;
    OVApp* app = GetOVApp();
    std::shared_ptr<OVDocument> source;
    if (app && app->m_pClipboardDoc && app->m_pClipboardDoc->GetIdentityStamp() == record.transferStamp) {
        source = app->m_pClipboardDoc;
    } else {
        source = ReadTransferDocument(data);
        if (!source)
            return false;
        if (app)
            app->m_pClipboardDoc = source;
    }
    return source->CopyDrawingObjects(source->GetTopDrawing(), document, drawing->GetNumber(), at, IsShapeEditing(),
                                      this, true);
}

void OVChartWindow::OnEditPaste()
{
    if (!GetOVDocument() || !GetDrawing())
        return;
    VComPtr<IDataObject> data;
    if (FAILED(::OleGetClipboard(data.Put())) || !data) {
        PastePlainFormats();
        return;
    }
    const VPoint at = PasteInsertionPoint(true);
    // OLE_S_STATIC (a picture without an embeddable object) is no object.
    CLSID clsid = {};
    if (::OleQueryCreateFromData(data.Get()) != S_OK || !ReadDescriptorClass(data.Get(), &clsid)) {
        PastePlainFormats();
        return;
    }
    if (IsEqualCLSID(clsid, kOVDocumentClassId)) {
        PasteOwnData(data.Get(), at);
        return;
    }
    // Another program's object becomes an item of its own, except in a
    // custom shape's design and the master page, which hold none: there it
    // comes as its picture or text, as it does when it cannot be made.
    if (IsShapeEditing() || IsMasterPage() || !PasteEmbeddedItem(data.Get(), at))
        PastePlainFormats();
}

void OVChartWindow::OnUpdateEditPaste(CCmdUI* ui)
{
    if (!GetDrawing())
        return;
    if (IsTextEditing()) {
        ui->Enable(TextOnClipboard());
        return;
    }
    if (OVClipboardOffer::HasFormat(CF_METAFILEPICT) || OVClipboardOffer::HasFormat(CF_BITMAP) ||
        OVClipboardOffer::HasFormat(CF_TEXT)) {
        ui->Enable(true);
        return;
    }
    ui->Enable(OVClipboardOffer::CanCreateObject());
}

void OVChartWindow::OnPasteText() { PasteText(); }
void OVChartWindow::OnPasteBitmap() { PasteBitmap(); }
void OVChartWindow::OnPasteMetafile() { PasteMetafile(nullptr); }

void OVChartWindow::OnUpdatePasteSpecial(CCmdUI* ui)
{
    if (!GetDrawing())
        return;
    const UINT format = ui->m_nID == kPasteTextCommand     ? UINT(CF_TEXT)
                        : ui->m_nID == kPasteBitmapCommand ? UINT(CF_BITMAP)
                                                           : UINT(CF_METAFILEPICT);
    ui->Enable(OVClipboardOffer::HasFormat(format));
}
