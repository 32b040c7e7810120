/*
 * Turns a container's COM calls into calls on the document and its embedded item, and their bool
 * results into HRESULTs. Containers may hold references after DetachDocument has cleared
 * document_, so methods that need the document test it first. Storage calls depend on each other:
 * InitNew or Load is refused while the document has a root storage, and Save leaves a flag that
 * SaveCompleted uses to decide whether the document now counts as unmodified. The advise holders
 * are made on the first request. Calls that may end with the document closing are enclosed in
 * AddRef and Release, so that the object outlives them.
 */
#include "framework/COleServerDocObject.h"

#include "framework/CFrameWnd.h"
#include "framework/COleServerDoc.h"
#include "framework/COleServerItem.h"

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(LPCOLESTR text)
{
    if (!text)
        return std::string();
    // With -1 as the input length the result counts the terminating zero: "Doc" gives 4, the
    // buffer takes 4 bytes, and the resize below leaves 3.
    int length = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(size_t(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(size_t(length - 1));
    return narrow;
}

} // namespace

COleServerDocObject::COleServerDocObject(COleServerDoc* document) : document_(document) {}

// Private, and reached only through "delete this" in Release or DetachDocument, so a container's
// reference cannot be bypassed by an outside delete.
COleServerDocObject::~COleServerDocObject()
{
    ReleaseClientSite();
    if (oleAdviseHolder_)
        oleAdviseHolder_->Release();
    if (dataAdviseHolder_)
        dataAdviseHolder_->Release();
}

// document_ is cleared before the site is released, so calls coming back from the site already
// find the object detached. With no references left the object is deleted here and the caller must
// not use it again; otherwise the last Release deletes it.
void COleServerDocObject::DetachDocument()
{
    document_ = nullptr;
    ReleaseClientSite();
    if (references_ == 0)
        delete this;
}

void COleServerDocObject::ReleaseClientSite()
{
    if (clientSite_) {
        IOleClientSite* site = clientSite_;
        // The field is emptied first, so a nested call during the site's Release finds nothing
        // more to release.
        clientSite_ = nullptr;
        site->Release();
    }
}

// False both without a document and when the document has no class id; callers report either as
// E_UNEXPECTED.
bool COleServerDocObject::ClassId(CLSID& clsid) const { return document_ && document_->GetClassId(clsid); }

// ---- IUnknown ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleServerDocObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each of the five bases brings its own IUnknown, so a plain cast would be ambiguous. IUnknown
    // goes through IOleObject every time because COM compares that pointer to tell whether two
    // interfaces belong to the same object. IPersist and IOleWindow are likewise tied to one
    // chosen base.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleObject))
        *object = static_cast<IOleObject*>(this);
    else if (IsEqualIID(iid, IID_IDataObject))
        *object = static_cast<IDataObject*>(this);
    else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStorage))
        *object = static_cast<IPersistStorage*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
        *object = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject))
        *object = static_cast<IOleInPlaceActiveObject*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// The count is a plain number, not an interlocked one, so calls must come from one thread, as in a
// single-threaded apartment.
ULONG STDMETHODCALLTYPE COleServerDocObject::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE COleServerDocObject::Release()
{
    // One Release too many changes nothing; without this test the unsigned count would wrap from 0
    // to 4294967295.
    if (references_ == 0)
        return 0;
    // The result is kept in a local because the object may be gone by the return, either through
    // "delete this" or because the document called DetachDocument while the count was 0.
    ULONG left = --references_;
    if (left == 0) {
        // The document may close here, and let go of this object as it goes.
        if (COleServerDoc* document = document_)
            document->OnFinalRelease();
        else
            delete this;
    }
    return left;
}

// ---- IOleObject -------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetClientSite(IOleClientSite* site)
{
    if (!document_)
        return E_UNEXPECTED;
    // The new site is counted before the old one is released. If both are the same and the object
    // held the last reference, the opposite order would destroy it. Null just clears the site.
    if (site)
        site->AddRef();
    ReleaseClientSite();
    clientSite_ = site;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = clientSite_;
    if (clientSite_)
        clientSite_->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject)
{
    if (!document_)
        return E_UNEXPECTED;
    document_->OnSetHostNames(Narrow(containerApp), Narrow(containerObject));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::Close(DWORD saveOption)
{
    // A detached object has nothing left to close, so this succeeds where other methods answer
    // E_UNEXPECTED.
    if (!document_)
        return S_OK;
    // The caller's reference keeps the object while the document goes.
    AddRef();
    HRESULT result = document_->OnClose(saveOption);
    // May be the last release and delete the object, so nothing but the local result is used after
    // it.
    Release();
    return result;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetClipboardData(DWORD, IDataObject** data)
{
    if (data)
        *data = nullptr;
    return E_NOTIMPL;
}

// The site, window and rectangle passed in are ignored: ActivateInPlace gets its parent window and
// rectangles from the site stored by SetClientSite.
HRESULT STDMETHODCALLTYPE COleServerDocObject::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT)
{
    if (!document_)
        return E_UNEXPECTED;
    COleServerItem* item = document_->GetEmbeddedItem();
    if (!item)
        return E_UNEXPECTED;
    AddRef();
    HRESULT result = S_OK;
    if (!item->OnDoVerb(verb)) {
        // The code depends on the verb that failed. The two in-place verbs give E_FAIL, another
        // negative one such as OLEIVERB_HIDE (-3) gives E_NOTIMPL, and verb 2 gives
        // OLEOBJ_S_INVALIDVERB, which is a success code, so SUCCEEDED holds for it.
        if (verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_INPLACEACTIVATE)
            result = E_FAIL;
        else
            result = verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
    Release();
    return result;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::EnumVerbs(IEnumOLEVERB** verbs)
{
    CLSID clsid;
    if (!ClassId(clsid))
        return E_UNEXPECTED;
    // Verbs, user type and misc status are read from the registry under the document's class id,
    // so they depend on how the server is registered, not on the document's content.
    return ::OleRegEnumVerbs(clsid, verbs);
}

// Nothing is refreshed; while the document exists the object reports itself as current.
HRESULT STDMETHODCALLTYPE COleServerDocObject::Update() { return document_ ? S_OK : E_UNEXPECTED; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::IsUpToDate() { return document_ ? S_OK : E_UNEXPECTED; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetUserClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    return ClassId(*clsid) ? S_OK : E_UNEXPECTED;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetUserType(DWORD form, LPOLESTR* userType)
{
    CLSID clsid;
    if (!ClassId(clsid))
        return E_UNEXPECTED;
    return ::OleRegGetUserType(clsid, form, userType);
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetExtent(DWORD aspect, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    COleServerItem* item = document_ ? document_->GetEmbeddedItem() : nullptr;
    if (!item)
        return E_UNEXPECTED;
    SIZE extent = {size->cx, size->cy};
    return item->OnSetExtent(DVASPECT(aspect), extent) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetExtent(DWORD aspect, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    COleServerItem* item = document_ ? document_->GetEmbeddedItem() : nullptr;
    if (!item)
        return E_UNEXPECTED;
    SIZE extent = {0, 0};
    // The caller's size is written only after the item has answered, so it keeps its old value on
    // failure.
    if (!item->OnGetExtent(DVASPECT(aspect), extent))
        return E_FAIL;
    size->cx = extent.cx;
    size->cy = extent.cy;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::Advise(IAdviseSink* sink, DWORD* connection)
{
    if (!document_)
        return E_UNEXPECTED;
    // The holder is made on the first Advise. Until then Unadvise and EnumAdvise have no
    // connections to work on and answer E_FAIL.
    if (!oleAdviseHolder_) {
        HRESULT made = ::CreateOleAdviseHolder(&oleAdviseHolder_);
        if (FAILED(made))
            return made;
    }
    return oleAdviseHolder_->Advise(sink, connection);
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::Unadvise(DWORD connection)
{
    return oleAdviseHolder_ ? oleAdviseHolder_->Unadvise(connection) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::EnumAdvise(IEnumSTATDATA** advises)
{
    if (advises)
        *advises = nullptr;
    return oleAdviseHolder_ ? oleAdviseHolder_->EnumAdvise(advises) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetMiscStatus(DWORD aspect, DWORD* status)
{
    CLSID clsid;
    if (!ClassId(clsid))
        return E_UNEXPECTED;
    return ::OleRegGetMiscStatus(clsid, aspect, status);
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// ---- IDataObject ------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_POINTER;
    COleServerItem* item = document_ ? document_->GetEmbeddedItem() : nullptr;
    if (!item)
        return E_UNEXPECTED;
    // Tested before the medium is touched, so an unsupported format leaves the caller's structure
    // as it was.
    if (!item->IsDataAvailable(*format))
        return DV_E_FORMATETC;
    // The item starts from an empty medium, since GetData supplies the storage itself and old
    // contents mean nothing. With pUnkForRelease left null, the caller frees the result through
    // ReleaseStgMedium.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
    return item->OnRenderData(format, medium) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_POINTER;
    if (!document_)
        return E_UNEXPECTED;
    // "Embed Source": the document saved into the caller's storage.
    static const CLIPFORMAT embedSource = CLIPFORMAT(::RegisterClipboardFormatA("Embed Source"));
    // The format's tymed is a mask and the medium's a single value: a request for TYMED_ISTORAGE |
    // TYMED_ISTREAM (8 | 4 = 12) passes, but the medium itself must be exactly TYMED_ISTORAGE with
    // a storage in it.
    if (format->cfFormat != embedSource || !(format->tymed & TYMED_ISTORAGE) || medium->tymed != TYMED_ISTORAGE ||
        !medium->pstg)
        return DV_E_FORMATETC;
    CLSID clsid;
    // The class id in the storage tells whoever loads it later which server to use. Without one
    // the document is still saved.
    if (ClassId(clsid))
        ::WriteClassStg(medium->pstg, clsid);
    // The false marks the caller's storage as a copy, not the one the document was loaded from.
    return document_->OnSaveEmbedding(medium->pstg, false) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::QueryGetData(FORMATETC* format)
{
    if (!format)
        return E_POINTER;
    COleServerItem* item = document_ ? document_->GetEmbeddedItem() : nullptr;
    if (!item)
        return E_UNEXPECTED;
    return item->IsDataAvailable(*format) ? S_OK : DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out)
{
    if (!out)
        return E_POINTER;
    if (in)
        *out = *in;
    // No target device is named, and DATA_S_SAMEFORMATETC tells the caller that asking for a
    // particular device brings no different rendering.
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (!formats)
        return E_POINTER;
    *formats = nullptr;
    // Only formats to get are listed; SetData is not implemented, so there are none to set.
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    COleServerItem* item = document_ ? document_->GetEmbeddedItem() : nullptr;
    if (!item)
        return E_UNEXPECTED;
    // The item's own list: the registry's (OleRegEnumFormatEtc) is not
    // answered everywhere.
    std::vector<FORMATETC> list = item->GetDelayedFormats();
    // The enumerator takes its own copy of the array, so the local list may go when this returns.
    return ::SHCreateStdEnumFmtEtc(UINT(list.size()), list.data(), formats);
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                                       DWORD* connection)
{
    if (!document_)
        return E_UNEXPECTED;
    // Whatever the reason the holder could not be made, the caller sees E_OUTOFMEMORY.
    if (!dataAdviseHolder_ && FAILED(::CreateDataAdviseHolder(&dataAdviseHolder_)))
        return E_OUTOFMEMORY;
    // The holder is given this object as the source of the data, which it needs when the flags ask
    // for a first notice at once (ADVF_PRIMEFIRST).
    return dataAdviseHolder_->Advise(static_cast<IDataObject*>(this), format, flags, sink, connection);
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::DUnadvise(DWORD connection)
{
    return dataAdviseHolder_ ? dataAdviseHolder_->Unadvise(connection) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::EnumDAdvise(IEnumSTATDATA** advises)
{
    if (advises)
        *advises = nullptr;
    return dataAdviseHolder_ ? dataAdviseHolder_->EnumAdvise(advises) : E_FAIL;
}

// ---- IPersistStorage --------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    return ClassId(*clsid) ? S_OK : E_UNEXPECTED;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::IsDirty()
{
    if (!document_)
        return E_UNEXPECTED;
    // Both answers are success codes, so a caller has to compare with S_OK; SUCCEEDED would also
    // be true for an unmodified document.
    return document_->IsModified() ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::InitNew(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    if (!document_)
        return E_UNEXPECTED;
    // A root storage means the document already has its contents, so neither InitNew nor Load may
    // replace them.
    if (document_->GetRootStorage())
        return CO_E_ALREADYINITIALIZED;
    return document_->OnNewEmbedding(storage) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    if (!document_)
        return E_UNEXPECTED;
    if (document_->GetRootStorage())
        return CO_E_ALREADYINITIALIZED;
    return document_->OnOpenEmbedding(storage) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (!storage)
        return E_POINTER;
    if (!document_)
        return E_UNEXPECTED;
    // Kept for SaveCompleted, which is not told what kind of save came before it.
    savedSameAsLoad_ = sameAsLoad != FALSE;
    return document_->OnSaveEmbedding(storage, sameAsLoad != FALSE) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SaveCompleted(IStorage* storage)
{
    if (!document_)
        return E_UNEXPECTED;
    // A storage passed in becomes the document's root storage from now on; null leaves the present
    // one in place.
    if (storage)
        document_->SetRootStorage(storage);
    // After Save(copy, FALSE) and SaveCompleted(nullptr) the document stays modified, as only a
    // copy was written. After Save(root, TRUE) and SaveCompleted(nullptr), or with a new storage,
    // it counts as saved and the items are notified.
    if (storage || savedSameAsLoad_) {
        document_->SetModifiedFlag(false);
        document_->NotifyAllItems(OLE_SAVED, 0);
    }
    // The flag serves one save only, so a further SaveCompleted(nullptr) without a new Save cannot
    // clear the modified state.
    savedSameAsLoad_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::HandsOffStorage()
{
    if (!document_)
        return E_UNEXPECTED;
    // The document gives up its storage until SaveCompleted brings one again.
    document_->SetRootStorage(nullptr);
    return S_OK;
}

// ---- In place ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleServerDocObject::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = nullptr;
    // There is a window only while the document is in place; before and after, the answer is
    // E_FAIL with a null handle.
    CFrameWnd* frame = document_ ? document_->GetInPlaceFrame() : nullptr;
    if (!frame || !frame->m_hWnd)
        return E_FAIL;
    *window = frame->m_hWnd;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::ContextSensitiveHelp(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::InPlaceDeactivate()
{
    if (!document_)
        return E_UNEXPECTED;
    // Deactivating calls into the container, which may drop its references meanwhile. This one
    // keeps the object until the method is done.
    AddRef();
    document_->DeactivateInPlace();
    Release();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::UIDeactivate()
{
    if (!document_)
        return E_UNEXPECTED;
    AddRef();
    // An object without its user interface up is not an error: the call then does nothing and
    // succeeds.
    if (document_->IsUIActive())
        document_->OnDeactivateUI(false);
    Release();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::SetObjectRects(LPCRECT position, LPCRECT clip)
{
    if (!position)
        return E_POINTER;
    if (!document_)
        return E_UNEXPECTED;
    // Without a clip rectangle the position serves as its own, so the whole frame may show.
    document_->OnSetItemRects(*position, clip ? *clip : *position);
    return S_OK;
}

// Both deactivations above pass false for undoable, so there is no state to come back to.
HRESULT STDMETHODCALLTYPE COleServerDocObject::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::TranslateAccelerator(LPMSG message)
{
    if (!message)
        return E_POINTER;
    // S_FALSE, also given without a document, tells the container that the message was not used
    // and is still its own to handle.
    return document_ && document_->TranslateInPlaceAccelerator(message) ? S_OK : S_FALSE;
}

// Nothing to do here, since the menu and bars follow the document window through
// OnDocWindowActivate.
HRESULT STDMETHODCALLTYPE COleServerDocObject::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE COleServerDocObject::OnDocWindowActivate(BOOL activate)
{
    if (!document_)
        return E_UNEXPECTED;
    document_->OnDocWindowActivate(activate != FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                                            BOOL frameWindow)
{
    if (!border)
        return E_POINTER;
    if (!document_)
        return E_UNEXPECTED;
    document_->OnResizeBorder(*border, window, frameWindow != FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleServerDocObject::EnableModeless(BOOL) { return S_OK; }
