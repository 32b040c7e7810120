/*
 * Answers OLE requests for one selection held in a transfer document. CreateSelectionDataObject
 * measures the selection, fills in the size and private record, and only then hands the object
 * out. GetData finds the request's row through FindRow and branches on it: the saved storage and
 * both pictures are made once, cached and copied for each receiver, while the descriptor and
 * private block are built anew for each request. Receivers therefore own what they get, and the
 * cached originals live until the object is destroyed.
 */
#include "storage/OVClipDataObject.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/BuildObjectDescriptor.h"
#include "storage/ClipboardPictures.h"
#include "storage/HimetricUnits.h"
#include "storage/OVClipFormats.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVFormatEnumerator.h"
#include "storage/OVOleDocObject.h"
#include "symbols/SymbolManager.h"

#include <ole2.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr DWORD kTemporaryStorage = STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// The descriptor's status: OLEMISC_RECOMPOSEONRESIZE.
constexpr DWORD kDescriptorStatus = 1;

// These numbers index the list from OfferedFormats and choose the case in GetData, so the two
// orders must change together. kRowCount stays last, as it bounds the search in FindRow.
enum Row { kEmbedSource, kObjectDescriptor, kMetafile, kBitmap, kPrivateData, kRowCount };

FORMATETC Format(UINT format, DWORD aspect, DWORD tymed)
{
    FORMATETC entry = {};
    entry.cfFormat = CLIPFORMAT(format);
    entry.ptd = nullptr;
    entry.dwAspect = aspect;
    entry.lindex = -1;
    entry.tymed = tymed;
    return entry;
}

IStorage* NewTemporaryStorage()
{
    IStorage* storage = nullptr;
    // With no name given, the system makes a uniquely named temporary file, which the
    // delete-on-release flag removes with the last reference.
    if (FAILED(::StgCreateDocfile(nullptr, kTemporaryStorage, 0, &storage)))
        return nullptr;
    return storage;
}

} // namespace

OVClipDataObject::OVClipDataObject(std::shared_ptr<OVDocument> document, int32_t drawing, bool unlockedOnly)
    : document_(std::move(document)), drawing_(drawing), unlockedOnly_(unlockedOnly)
{
}

// Frees only the cached pictures; those given out were copies and belong to their receivers.
OVClipDataObject::~OVClipDataObject()
{
    ClipboardPictures::FreeMetafilePict(metafilePicture_);
    if (bitmap_)
        ::DeleteObject(bitmap_);
}

std::vector<FORMATETC> OVClipDataObject::OfferedFormats()
{
    return {
        Format(OVClipFormats::EmbedSource(), DVASPECT_CONTENT, TYMED_ISTORAGE),
        Format(OVClipFormats::ObjectDescriptor(), DVASPECT_CONTENT, TYMED_HGLOBAL),
        Format(CF_METAFILEPICT, DVASPECT_CONTENT, TYMED_MFPICT),
        Format(CF_BITMAP, DVASPECT_CONTENT, TYMED_GDI),
        Format(OVClipFormats::PrivateData(), DVASPECT_CONTENT, TYMED_HGLOBAL),
    };
}

int OVClipDataObject::FindRow(const FORMATETC& format)
{
    const std::vector<FORMATETC> rows = OfferedFormats();
    for (int row = 0; row < kRowCount; ++row) {
        const FORMATETC& offered = rows[size_t(row)];
        // tymed is a set of bits, so one shared bit is enough: a request for Embed Source in
        // either HGLOBAL or ISTORAGE matches the first row. The target device and lindex are not
        // compared.
        if (format.cfFormat != offered.cfFormat || (format.tymed & offered.tymed) == 0)
            continue;
        // The private record answers in any aspect.
        if (row != kPrivateData && format.dwAspect != offered.dwAspect)
            continue;
        return row;
    }
    return -1;
}

// ---- IUnknown ------------------------------------------------------------------------

HRESULT OVClipDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG OVClipDataObject::AddRef() { return ULONG(::InterlockedIncrement(&refs_)); }

// The count starts at 0, so the creator must call AddRef before any Release; a Release straight
// after creation would give -1 and never delete the object.
ULONG OVClipDataObject::Release()
{
    const LONG left = ::InterlockedDecrement(&refs_);
    if (left == 0)
        delete this;
    // The local copy is returned because the members may already be gone.
    return ULONG(left);
}

// ---- What is kept ---------------------------------------------------------------------

bool OVClipDataObject::SaveTransferDocument(OVDocument& document, IStorage* storage)
{
    OVOleDocObject* embedding = document.GetOleObject();
    IPersistStorage* persist = embedding ? embedding->GetPersistStorage() : nullptr;
    if (!storage || !persist)
        return false;
    // FALSE says that this is not the storage the object was loaded from. OleSave also writes the
    // class identifier, by which a receiver finds the server.
    const HRESULT saved = ::OleSave(persist, storage, FALSE);
    // The embedding object keeps no hold on a storage that is not its own.
    persist->SaveCompleted(nullptr);
    return SUCCEEDED(saved) && SUCCEEDED(storage->Commit(STGC_DEFAULT));
}

IStorage* OVClipDataObject::SavedStorage()
{
    if (!saveTried_ && document_) {
        // Set before the attempt, so that a failed save is remembered too and later requests fail
        // at once instead of saving again. The two picture getters work the same way.
        saveTried_ = true;
        VComPtr<IStorage> storage = VComPtr<IStorage>::Adopt(NewTemporaryStorage());
        // Kept only after the save and its commit succeed, so saved_ never holds a half-written
        // document.
        if (storage && SaveTransferDocument(*document_, storage.Get()))
            saved_ = std::move(storage);
    }
    return saved_.Get();
}

HGLOBAL OVClipDataObject::MetafilePicture()
{
    if (!metafileTried_ && document_) {
        metafileTried_ = true;
        metafilePicture_ =
            static_cast<HGLOBAL>(document_->RenderDrawing(CF_METAFILEPICT, 0, unlockedOnly_ ? 1 : 0, drawing_));
    }
    return metafilePicture_;
}

HBITMAP OVClipDataObject::Bitmap()
{
    if (!bitmapTried_ && document_) {
        bitmapTried_ = true;
        bitmap_ = static_cast<HBITMAP>(document_->RenderDrawing(CF_BITMAP, 0, unlockedOnly_ ? 1 : 0, drawing_));
    }
    return bitmap_;
}

// ---- IDataObject ------------------------------------------------------------------------

HRESULT OVClipDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    *medium = STGMEDIUM{};
    // The medium was just cleared, which leaves pUnkForRelease null: the receiver frees the
    // contents itself with ReleaseStgMedium. It also stays empty on every failure below.
    switch (FindRow(*format)) {
    case kEmbedSource: {
        // A storage of the receiver's own, gone when it lets go of it.
        STGMEDIUM here = {};
        here.tymed = TYMED_ISTORAGE;
        here.pstg = NewTemporaryStorage();
        if (!here.pstg)
            return STG_E_MEDIUMFULL;
        // Goes through GetDataHere so that both entry points copy the same saved document. The
        // local medium reaches the caller only on success; otherwise its storage is released here.
        const HRESULT result = GetDataHere(format, &here);
        if (FAILED(result)) {
            here.pstg->Release();
            return result;
        }
        *medium = here;
        return S_OK;
    }
    case kObjectDescriptor: {
        HGLOBAL block = BuildObjectDescriptor(kOVDocumentClassId, DVASPECT_CONTENT, himetric_.cx, himetric_.cy,
                                              position_.x, position_.y, kDescriptorStatus, L"", nullptr);
        if (!block)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    case kMetafile: {
        // The receiver will free what it gets, so handing over the cached handle would leave the
        // next request with a dead one. A picture that could not be drawn is null, which the copy
        // passes on as null.
        HGLOBAL copy = ClipboardPictures::CopyMetafilePict(MetafilePicture(), GMEM_MOVEABLE | GMEM_DDESHARE);
        if (!copy)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = copy;
        return S_OK;
    }
    case kBitmap: {
        HBITMAP copy = ClipboardPictures::CopyBitmap(Bitmap());
        if (!copy)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_GDI;
        medium->hBitmap = copy;
        return S_OK;
    }
    case kPrivateData: {
        HGLOBAL block = record_.NewBlock();
        if (!block)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    default:
        return DV_E_FORMATETC;
    }
}

HRESULT OVClipDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    // Embed Source is the one format that can be written into a caller's medium, and that medium
    // must itself be a storage.
    if (FindRow(*format) != kEmbedSource || medium->tymed != TYMED_ISTORAGE)
        return DV_E_FORMATETC;
    IStorage* saved = SavedStorage();
    if (!saved)
        return DV_E_FORMATETC;
    if (!medium->pstg) {
        medium->pstg = NewTemporaryStorage();
        if (!medium->pstg)
            return DV_E_FORMATETC;
    }
    // The saved document itself, not a reload of it through an object
    // handler, which has nothing of its own to write.
    return saved->CopyTo(0, nullptr, nullptr, medium->pstg);
}

HRESULT OVClipDataObject::QueryGetData(FORMATETC* format)
{
    if (!format)
        return E_INVALIDARG;
    // Tells only whether the format is offered. Nothing is drawn or saved here, so GetData can
    // still fail for a format accepted now.
    return FindRow(*format) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT OVClipDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    // OLE wants the target device cleared even when the call is not implemented.
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT OVClipDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT OVClipDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    *enumerator = OVFormatEnumerator::Create(OfferedFormats());
    return *enumerator ? S_OK : E_OUTOFMEMORY;
}

HRESULT OVClipDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT OVClipDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT OVClipDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// ---- Making one ----------------------------------------------------------------------------

OVClipDataObject* CreateSelectionDataObject(std::shared_ptr<OVDocument> transfer, bool unlockedOnly,
                                            const OVClipDragSource* drag, int32_t drawing)
{
    if (!transfer)
        return nullptr;
    // For a drag, the number in the drag source wins and the `drawing` argument is ignored.
    const int32_t number = drag ? drag->drawing : drawing;
    OVDrawing* source = transfer->GetDrawing(number);
    if (!source)
        return nullptr;

    const OVObjectFilter filter = unlockedOnly ? kFilterListedUnlocked : kFilterAllListed;
    VRect bounds;
    bool any = false;
    for (OVObjectId id = source->FirstObject(filter); id != 0; id = source->NextObject(id, filter)) {
        SymbolManager* manager = source->GetObjectManager(id);
        VRect objectBounds;
        // One object that cannot be measured fails the whole call, since bounds without it would
        // give a wrong size.
        if (!manager || !manager->GetBounds(number, id, &objectBounds))
            return nullptr;
        // The first object sets the bounds outright, so the rectangle's initial value never enters
        // the union. Objects spanning 10 to 30 and 20 to 50 downwards give top 10, bottom 50 and
        // height 40.
        if (!any) {
            bounds = objectBounds;
            any = true;
        } else {
            bounds.top = std::min(bounds.top, objectBounds.top);
            bounds.left = std::min(bounds.left, objectBounds.left);
            bounds.bottom = std::max(bounds.bottom, objectBounds.bottom);
            bounds.right = std::max(bounds.right, objectBounds.right);
        }
    }
    if (!any)
        return nullptr;
    const int height = bounds.bottom - bounds.top;
    const int width = bounds.right - bounds.left;

    OVClipPrivateRecord record;
    record.mainWindow = uint32_t(reinterpret_cast<uintptr_t>(OVDocument::MainWindow()));
    record.instance = uint32_t(reinterpret_cast<uintptr_t>(::GetModuleHandleA(nullptr)));
    record.selectionHeight = int16_t(height);
    record.selectionWidth = int16_t(width);
    // Read before the resize at the end, so the record carries the drawing's former size beside
    // the selection's.
    const VPoint before = source->GetSize();
    record.drawingHeight = before.v;
    record.drawingWidth = before.h;
    record.transferStamp = transfer->GetIdentityStamp();
    if (drag) {
        record.dragDrawingStamp = drag->viewDrawingStamp;
        record.dragTracker = drag->tracker;
    }

    // `transfer` is given away here and must not be used afterwards. `source` stays valid because
    // the new object now holds the document.
    OVClipDataObject* object = new (std::nothrow) OVClipDataObject(std::move(transfer), number, unlockedOnly);
    if (!object)
        return nullptr;
    SIZE himetric = {0, 0};
    // Without a context the screen's resolution applies: 192 pixels at 96 per inch become 5080
    // units.
    PixelsToHimetric(nullptr, SIZE{width, height}, &himetric);
    object->SetHimetricSize(himetric);
    object->SetPrivateRecord(record);
    // Done last, so every null return above leaves the drawing at its former size. VPoint takes
    // the vertical value first.
    source->SetSize(VPoint(int16_t(height), int16_t(width)));
    return object;
}
