/*
 * Keeps what an embedded item offers its container and carries out the container's verbs.
 * DelayRenderData collects the offers in formats_, IsDataAvailable matches requests against them,
 * and OnRenderData turns the drawing from OnDraw into a metafile picture sized by OnGetExtent.
 * OnDoVerb leads to OnShow, OnOpen and OnHide, which switch the document between in-place and open
 * state and inform the client site. The base OnDraw and OnSaveEmbedding only refuse, so a derived
 * item must override them to render or save anything.
 */
#include "framework/COleServerItem.h"

#include "framework/COleServerDoc.h"
#include "framework/COleServerDocObject.h"

IMPLEMENT_RUNTIME_CLASS(COleServerItem, CCmdTarget)

COleServerItem::COleServerItem(COleServerDoc* document, bool autoDelete)
    : document_(document), autoDelete_(autoDelete)
{
    FORMATETC metafile = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    DelayRenderData(CF_METAFILEPICT, &metafile);
    // A null document is allowed and leaves the item unattached; the other methods check for it
    // before they use the document.
    if (document_)
        document_->AddItem(this);
}

COleServerItem::~COleServerItem()
{
    if (document_)
        document_->RemoveItem(this);
}

void COleServerItem::DelayRenderData(CLIPFORMAT format, const FORMATETC* formatEtc)
{
    FORMATETC offer = formatEtc ? *formatEtc : FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    offer.cfFormat = format;
    offer.ptd = nullptr;
    // With no description given, every medium listed here replaces the HGLOBAL set above.
    if (!formatEtc)
        offer.tymed = DWORD(TYMED_HGLOBAL | TYMED_GDI | TYMED_MFPICT | TYMED_ISTORAGE | TYMED_ISTREAM |
                            TYMED_ENHMF | TYMED_FILE);
    // Each format has one entry: a second offer replaces the first, aspect and media included,
    // instead of widening it.
    for (FORMATETC& known : formats_)
        if (known.cfFormat == format) {
            known = offer;
            return;
        }
    formats_.push_back(offer);
}

bool COleServerItem::IsDataAvailable(const FORMATETC& request) const
{
    // Aspect and medium are bit masks, so one shared bit is enough. The constructor's TYMED_MFPICT
    // offer does not match a CF_METAFILEPICT request that accepts only TYMED_HGLOBAL.
    for (const FORMATETC& offer : formats_)
        if (offer.cfFormat == request.cfFormat && (offer.dwAspect & request.dwAspect) != 0 &&
            (offer.tymed & request.tymed) != 0)
            return true;
    return false;
}

bool COleServerItem::OnDraw(HDC, SIZE&) { return false; }

bool COleServerItem::OnGetExtent(DVASPECT aspect, SIZE& size)
{
    // An extent of 0 by 0 means none was set. The size stays as the caller passed it, which
    // OnRenderData relies on for its fallback.
    if (aspect != DVASPECT_CONTENT || (extent_.cx == 0 && extent_.cy == 0))
        return false;
    size = extent_;
    return true;
}

bool COleServerItem::OnSetExtent(DVASPECT aspect, const SIZE& size)
{
    if (aspect != DVASPECT_CONTENT)
        return false;
    extent_ = size;
    return true;
}

bool COleServerItem::OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium)
{
    if (!formatEtc || !medium || formatEtc->cfFormat != CF_METAFILEPICT || !(formatEtc->tymed & TYMED_MFPICT))
        return false;
    HDC dc = ::CreateMetaFileA(nullptr);
    if (!dc)
        return false;
    SIZE size = {0, 0};
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
    const bool drawn = OnDraw(dc, size);
    // Closing ends the DC even when OnDraw refused; the metafile it yields must then be deleted.
    HMETAFILE metafile = ::CloseMetaFile(dc);
    if (!drawn || !metafile) {
        if (metafile)
            ::DeleteMetaFile(metafile);
        return false;
    }
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    if (!picture) {
        if (block)
            ::GlobalFree(block);
        ::DeleteMetaFile(metafile);
        return false;
    }
    // The drawn size is the fallback. If OnDraw gives 5000 by 3000 and no extent is set, the
    // picture gets 5000 by 3000; after OnSetExtent with 8000 by 4000 it gets those numbers.
    SIZE extent = size;
    OnGetExtent(DVASPECT_CONTENT, extent);
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = extent.cx;
    picture->yExt = extent.cy;
    picture->hMF = metafile;
    ::GlobalUnlock(block);
    medium->tymed = TYMED_MFPICT;
    medium->hMetaFilePict = block;
    // With no release object, the receiver owns the block and the metafile in it and frees both
    // through ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return true;
}

void COleServerItem::OnShow()
{
    if (!document_)
        return;
    // In place where the container allows it; a window of its own otherwise.
    if (!document_->ActivateInPlace())
        OnOpen();
}

void COleServerItem::OnOpen()
{
    if (!document_)
        return;
    // The in-place session has to end before the document is shown in a window of its own.
    if (document_->IsInPlaceActive())
        document_->DeactivateInPlace();
    document_->OnShowDocument(true);
    if (IOleClientSite* site = document_->GetClientSite()) {
        site->ShowObject();
        site->OnShowWindow(TRUE);
    }
}

void COleServerItem::OnHide()
{
    if (!document_)
        return;
    // An in-place item has no open window to report, so the site gets no OnShowWindow call on this
    // path.
    if (document_->IsInPlaceActive()) {
        document_->DeactivateInPlace();
        return;
    }
    document_->OnShowDocument(false);
    if (IOleClientSite* site = document_->GetClientSite())
        site->OnShowWindow(FALSE);
}

bool COleServerItem::OnDoVerb(LONG verb)
{
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
        OnShow();
        return true;
    case OLEIVERB_OPEN:
    case 1: // the registry's second verb, Open
        OnOpen();
        return true;
    case OLEIVERB_HIDE:
        OnHide();
        return true;
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
        return document_ && document_->ActivateInPlace();
    case OLEIVERB_DISCARDUNDOSTATE:
        return true;
    default:
        return false;
    }
}

bool COleServerItem::OnSaveEmbedding(IStorage*) { return false; }

void COleServerItem::NotifyChanged(DVASPECT)
{
    if (!document_)
        return;
    COleServerDocObject* object = document_->GetServerObject();
    if (!object)
        return;
    if (IDataAdviseHolder* holder = object->GetDataAdviseHolder())
        holder->SendOnDataChange(static_cast<IDataObject*>(object), 0, 0);
}
