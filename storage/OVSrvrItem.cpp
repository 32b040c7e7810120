/*
 * Answers a container's requests for a document's extent, pictures, descriptor and stored form by
 * going to the document each time, without keeping a rendered picture. The constructor only
 * announces formats through DelayRenderData; the data is made when OnRenderData is called. The
 * embedded item's descriptor takes its size from OnGetExtent, so both report the same extent.
 * Handles put into a medium belong to the receiver.
 */
#include "storage/OVSrvrItem.h"

#include "foundation/VDirectory.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/BuildObjectDescriptor.h"
#include "storage/HimetricUnits.h"
#include "storage/OVClipFormats.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVInPlaceFrame.h"

#include <cstring>

IMPLEMENT_RUNTIME_CLASS(OVSrvrItem, COleServerItem)

OVSrvrItem::OVSrvrItem(OVDocument* document, bool forClipboard)
    : COleServerItem(document, true), m_forClipboard(forClipboard ? 1 : 0)
{
    // The metafile picture the base offers, the bitmap and the descriptor.
    // The private record is offered only by an item that holds one.
    DelayRenderData(CF_BITMAP);
    DelayRenderData(CLIPFORMAT(OVClipFormats::ObjectDescriptor()));
    if (m_privateRecord)
        DelayRenderData(CLIPFORMAT(OVClipFormats::PrivateData()));
}

OVSrvrItem::~OVSrvrItem()
{
    // The item owns this block. OnRenderData gives out copies, so freeing it takes nothing from a
    // receiver.
    if (m_privateRecord)
        ::GlobalFree(m_privateRecord);
}

// Gives null when the base holds no document or one of another class, so callers test the result.
OVDocument* OVSrvrItem::GetOVDocument() const { return dynamic_cast<OVDocument*>(GetDocument()); }

bool OVSrvrItem::OnDraw(HDC, SIZE&)
{
    // The presentation comes from OnRenderData.
    return true;
}

bool OVSrvrItem::OnSetExtent(DVASPECT aspect, const SIZE& size)
{
    // The drawing's size is not changed from outside.
    if (aspect == DVASPECT_CONTENT)
        return false;
    return COleServerItem::OnSetExtent(aspect, size);
}

bool OVSrvrItem::OnGetExtent(DVASPECT aspect, SIZE& size)
{
    if (aspect != DVASPECT_CONTENT)
        return COleServerItem::OnGetExtent(aspect, size);
    OVDocument* document = GetOVDocument();
    // Without a document or a top drawing the answer is false and size stays as the caller set it.
    OVDrawing* top = document ? document->GetDrawing(document->GetTopDrawing()) : nullptr;
    if (!top)
        return false;
    const VPoint drawing = top->GetSize();
    PixelsToHimetric(nullptr, SIZE{drawing.h, drawing.v}, &size);
    return true;
}

void OVSrvrItem::OnShow()
{
    // The base runs first, so the in-place test below sees the state it leaves.
    COleServerItem::OnShow();
    OVDocument* document = GetOVDocument();
    if (document && document->IsInPlaceActive())
        if (auto* frame = dynamic_cast<OVInPlaceFrame*>(document->GetInPlaceFrame()))
            frame->GetShapePalette().AttachDocument(document);
}

bool OVSrvrItem::OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium)
{
    if (!formatEtc || !medium)
        return false;
    OVDocument* document = GetOVDocument();
    if (!document)
        return false;
    // A metafile request with another aspect or medium matches none of the later branches and ends
    // at the base class.
    if (formatEtc->cfFormat == CF_METAFILEPICT && formatEtc->dwAspect == DVASPECT_CONTENT &&
        (formatEtc->tymed & TYMED_MFPICT)) {
        // A picture that could not be made is no answer.
        HANDLE picture = document->RenderDrawing(CF_METAFILEPICT, 1, 1, 0);
        if (!picture)
            return false;
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = static_cast<HGLOBAL>(picture);
        medium->pUnkForRelease = nullptr;
        return true;
    }
    if (formatEtc->cfFormat == CF_BITMAP) {
        HANDLE bitmap = document->RenderDrawing(CF_BITMAP, 1, 1, 0);
        if (!bitmap)
            return false;
        medium->tymed = TYMED_GDI;
        medium->hBitmap = static_cast<HBITMAP>(bitmap);
        medium->pUnkForRelease = nullptr;
        return true;
    }
    if (formatEtc->cfFormat == CLIPFORMAT(OVClipFormats::ObjectDescriptor())) {
        // The embedded item describes the whole top drawing at (0, 0).
        SIZE extent = {m_himetricWidth, m_himetricHeight};
        POINT place = {m_x, m_y};
        // OnGetExtent leaves extent alone when it fails, so an embedded item without a top drawing
        // is described with the initial 0 by 0.
        if (!m_forClipboard) {
            OnGetExtent(DVASPECT_CONTENT, extent);
            place = {0, 0};
        }
        HGLOBAL descriptor = BuildObjectDescriptor(kOVDocumentClassId, DVASPECT_CONTENT, extent.cx, extent.cy,
                                                   place.x, place.y, 1, L"", nullptr);
        if (!descriptor)
            return false;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = descriptor;
        medium->pUnkForRelease = nullptr;
        return true;
    }
    if (formatEtc->cfFormat == CLIPFORMAT(OVClipFormats::PrivateData())) {
        if (!m_privateRecord)
            return false;
        // The receiver frees what it gets, so it must have a block of its own. GlobalSize gives
        // the allocated size, which can exceed the size once asked for; the copy takes the whole
        // block.
        const SIZE_T size = ::GlobalSize(m_privateRecord);
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        void* to = copy ? ::GlobalLock(copy) : nullptr;
        void* from = to ? ::GlobalLock(m_privateRecord) : nullptr;
        // from is null when the allocation or either lock failed, and copy and to show how far it
        // got. If only the second lock failed, both are set, so the copy is unlocked and then
        // freed.
        if (!from) {
            if (to)
                ::GlobalUnlock(copy);
            if (copy)
                ::GlobalFree(copy);
            return false;
        }
        std::memcpy(to, from, size);
        ::GlobalUnlock(m_privateRecord);
        ::GlobalUnlock(copy);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return true;
    }
    return COleServerItem::OnRenderData(formatEtc, medium);
}

bool OVSrvrItem::OnSaveEmbedding(IStorage* storage)
{
    OVDocument* document = GetOVDocument();
    if (!document || !storage)
        return false;
    VDirectory directory;
    // The directory must be attached before the document can write through it; a failed attach
    // skips the writing and returns false.
    return directory.AttachStorage(storage, STGM_READWRITE | STGM_SHARE_EXCLUSIVE) &&
           document->WriteToStorage(directory);
}
