/*
 * Holds one embedded or linked OLE object for a document: makes it, draws it, activates it and
 * saves it. The creation routes, from a class, data, a file or a storage, end in FinishCreate,
 * which connects the object to the item, and ReleaseObject undoes this and leaves the item empty.
 * While the object lives it calls back through the client site, advise sink and in-place site
 * methods at the end, and these move state_ and inPlaceObject_. Such calls can arrive in the
 * middle of a call made to the object, so members are tested again afterwards.
 */
#include "framework/COleClientItem.h"

#include "framework/CFrameWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/COleDocument.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

#include <string>

namespace {

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // The -1 makes the count include the terminating null: "abc" gives 4 in a single-byte code
    // page. So 1 means no text and 0 means failure, and both end as an empty string.
    int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    // Drops the terminator that the conversion wrote, leaving 3 characters of the 4 in the
    // example.
    wide.resize(size_t(length - 1));
    return wide;
}

std::string Narrow(const wchar_t* text)
{
    // Null counts as empty, so SetStatusText can hand over whatever pointer the object gave it.
    if (!text || !*text)
        return std::string();
    int length = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string narrow(size_t(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(size_t(length - 1));
    return narrow;
}

void FreeMetafilePicture(HGLOBAL picture)
{
    if (!picture)
        return;
    // A block too small for the structure is freed without being read as one.
    if (::GlobalSize(picture) >= sizeof(METAFILEPICT)) {
        if (auto* locked = static_cast<METAFILEPICT*>(::GlobalLock(picture))) {
            // The block holds only a handle to the metafile, so freeing the block alone would leak
            // the metafile itself.
            if (locked->hMF)
                ::DeleteMetaFile(locked->hMF);
            ::GlobalUnlock(picture);
        }
    }
    ::GlobalFree(picture);
}

// Plays a metafile picture into `bounds`: its own window extent (set by
// the metafile) maps onto the rectangle.
bool PlayIcon(HDC dc, HGLOBAL picture, const RECT& bounds)
{
    if (!dc || !picture || ::GlobalSize(picture) < sizeof(METAFILEPICT))
        return false;
    auto* locked = static_cast<METAFILEPICT*>(::GlobalLock(picture));
    if (!locked)
        return false;
    bool played = false;
    // The mapping is changed only between SaveDC and RestoreDC, so the caller's coordinates
    // survive. With an extent of 2000 by 1000 on a device rectangle of 100 by 50, the point (1000,
    // 500) lands 50 right and 25 down from the corner. An extent of zero or less is replaced by 1.
    if (locked->hMF) {
        const int saved = ::SaveDC(dc);
        // The rectangle in device units, where the metafile's own mapping
        // then lands it.
        POINT corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
        ::LPtoDP(dc, corners, 2);
        ::SetMapMode(dc, MM_ANISOTROPIC);
        ::SetWindowOrgEx(dc, 0, 0, nullptr);
        ::SetWindowExtEx(dc, locked->xExt > 0 ? locked->xExt : 1, locked->yExt > 0 ? locked->yExt : 1, nullptr);
        ::SetViewportOrgEx(dc, corners[0].x, corners[0].y, nullptr);
        ::SetViewportExtEx(dc, corners[1].x - corners[0].x, corners[1].y - corners[0].y, nullptr);
        played = ::PlayMetaFile(dc, locked->hMF) != FALSE;
        ::RestoreDC(dc, saved);
    }
    ::GlobalUnlock(picture);
    return played;
}

} // namespace

// The frame window offered to an object active in place: the top-level
// frame of the item's view. It gives no tool space and merges no menus; it
// keeps the object's active object and shows its status texts.
class COleClientItem::InPlaceFrame final : public IOleInPlaceFrame {
public:
    explicit InPlaceFrame(COleClientItem& item) : item_(item) {}
    // Drops the reference SetActiveObject took, if the object never cleared it.
    ~InPlaceFrame()
    {
        if (activeObject_)
            activeObject_->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // These interfaces form a single chain of inheritance, so one pointer answers for all
        // four.
        if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow ||
            iid == IID_IOleInPlaceFrame) {
            *object = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // References are counted on the item, not here. The item owns this frame and deletes it in its
    // destructor, so a reference held on the frame also holds back a pending deletion of the item.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<IOleClientSite&>(item_).AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<IOleClientSite&>(item_).Release(); }

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = FrameWindow();
        return *window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override
    {
        HWND frame = FrameWindow();
        if (!border || !frame)
            return E_FAIL;
        ::GetClientRect(frame, border);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS widths) override
    {
        // Null or four zero widths ask for nothing and are accepted. A request with top = 30 is
        // refused, so the object has to do without tool bars in this frame.
        return IsNone(widths) ? S_OK : INPLACE_E_NOTOOLSPACE;
    }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) override
    {
        return IsNone(widths) ? S_OK : OLE_E_INVALIDRECT;
    }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override
    {
        // The new object is referenced before the old one is released, so setting the same object
        // again cannot drop its last reference on the way.
        if (object)
            object->AddRef();
        if (activeObject_)
            activeObject_->Release();
        activeObject_ = object;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS widths) override
    {
        // The container puts no menu groups of its own into the shared menu, so each group width
        // is reported as zero.
        if (widths)
            for (LONG& width : widths->width)
                width = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override
    {
        CView* view = item_.view_;
        CFrameWnd* frame = view ? view->GetTopLevelFrame() : nullptr;
        if (!frame || !frame->m_hWnd)
            return E_FAIL;
        frame->SetMessageText(Narrow(text).c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the object that the frame did not use the key.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    IOleInPlaceActiveObject* ActiveObject() const { return activeObject_; }

private:
    static bool IsNone(LPCBORDERWIDTHS widths)
    {
        return !widths || (widths->left == 0 && widths->top == 0 && widths->right == 0 && widths->bottom == 0);
    }
    HWND FrameWindow() const
    {
        CView* view = item_.view_;
        CFrameWnd* frame = view ? view->GetTopLevelFrame() : nullptr;
        return frame ? frame->m_hWnd : nullptr;
    }

    COleClientItem& item_;
    IOleInPlaceActiveObject* activeObject_ = nullptr;
};

IMPLEMENT_RUNTIME_CLASS(COleClientItem, CCmdTarget)

COleClientItem::COleClientItem(COleDocument* document) : document_(document)
{
    // The document's list then points at this item, so the item must leave it before it goes; the
    // destructor and Delete both see to that.
    if (document_)
        document_->AddItem(this);
}

COleClientItem::~COleClientItem()
{
    // The object goes first, while the document, the view and frame_ are still there for the calls
    // it may make back as it closes.
    ReleaseObject(OLECLOSE_NOSAVE);
    if (document_)
        document_->RemoveItem(this);
    FreeMetafilePicture(iconicMetafile_);
    delete frame_;
}

void COleClientItem::Delete(bool autoDelete)
{
    ReleaseObject(OLECLOSE_NOSAVE);
    if (document_)
        document_->RemoveItem(this);
    // Cleared so that the destructor, which may run much later, does not remove the item from the
    // document a second time.
    document_ = nullptr;
    view_ = nullptr;
    // With autoDelete false the caller keeps the item, now empty and cut off from its document and
    // view.
    if (!autoDelete)
        return;
    // Something may still hold the item as its site or sink. Deletion then waits for the Release
    // that brings the count to zero.
    if (references_ == 0)
        delete this;
    else
        deletePending_ = true;
}

// ---- Making the object ----------------------------------------------------------

void COleClientItem::PrepareOleFormats()
{
    // The flag is shared by all items, so the call is made once in the process and not once per
    // item.
    static bool prepared = false;
    if (!prepared) {
        ::OleIsCurrentClipboard(nullptr);
        prepared = true;
    }
}

namespace {

// A new compound storage in memory; null when none can be made.
IStorage* NewMemoryStorage()
{
    ILockBytes* bytes = nullptr;
    // TRUE hands the memory to the byte array, which frees it when its last reference goes.
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) || !bytes)
        return nullptr;
    IStorage* storage = nullptr;
    if (FAILED(::StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                              &storage)))
        storage = nullptr;
    // The storage holds its own reference to the byte array, so this one can go whether or not the
    // storage was made.
    bytes->Release();
    return storage;
}

} // namespace

bool COleClientItem::NewStorage()
{
    // A storage that is already there is kept, so calling this twice does no harm.
    if (storage_)
        return true;
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes_)) || !lockBytes_)
        return false;
    if (FAILED(::StgCreateDocfileOnILockBytes(lockBytes_, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                              &storage_)) ||
        !storage_) {
        // Both members end up null on failure, so a later call starts afresh.
        lockBytes_->Release();
        lockBytes_ = nullptr;
        return false;
    }
    return true;
}

template <typename Make>
bool COleClientItem::CreateWith(Make make, OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc)
{
    // An item takes one object at a time; ReleaseObject has to empty it before another can be
    // made.
    if (object_)
        return false;
    if (!NewStorage())
        return false;
    FORMATETC wanted = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    FORMATETC* given = formatEtc;
    // A format description is built only when the caller asked for a certain format and gave no
    // description. CF_BITMAP then gets TYMED_GDI, while CF_TEXT falls through to TYMED_HGLOBAL. In
    // the other cases the caller's pointer goes on as it is, null included.
    if (!given && render == OLERENDER_FORMAT && format != 0) {
        wanted.tymed = format == CF_METAFILEPICT ? TYMED_MFPICT
                       : format == CF_BITMAP    ? TYMED_GDI
                       : format == CF_ENHMETAFILE ? TYMED_ENHMF
                                                   : TYMED_HGLOBAL;
        given = &wanted;
    }
    void* made = nullptr;
    // Each caller's `make` asks for IID_IOleObject, which is what makes the cast from void* below
    // valid.
    HRESULT result = make(render, given, static_cast<IOleClientSite*>(this), storage_, &made);
    object_ = static_cast<IOleObject*>(made);
    return FinishCreate(result);
}

bool COleClientItem::FinishCreate(HRESULT result)
{
    if (FAILED(result) || !object_) {
        // The pointer is released and cleared here so that ReleaseObject, called next, skips its
        // steps of closing and disconnecting an object and only drops the storages.
        if (object_) {
            object_->Release();
            object_ = nullptr;
        }
        ReleaseObject(OLECLOSE_NOSAVE);
        return false;
    }
    if (storage_)
        storage_->Commit(STGC_DEFAULT);
    SetState(loadedState);
    // Whether the object is a link is found by asking it, not by how it was made, so a link read
    // back from a storage is recognised too.
    IOleLink* link = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link))) && link) {
        linked_ = true;
        link->Release();
    }
    // A view is optional: without one the object still loads, but Draw returns false unless an
    // icon picture serves instead.
    void* found = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IViewObject2, &found)) && found) {
        viewObject_ = static_cast<IViewObject2*>(found);
        // This connection reports changes of the picture in the current aspect. The Advise below
        // is a second one, whose number is kept so that ReleaseObject can end it.
        viewObject_->SetAdvise(drawAspect_, 0, static_cast<IAdviseSink*>(this));
    }
    object_->Advise(static_cast<IAdviseSink*>(this), &adviseConnection_);
    std::string application;
    if (CWinApp* app = AfxGetApp())
        application = app->m_strAppName;
    // With no application, or one without a name, the object is told "Container". An untitled
    // document passes the container's name as its title as well.
    const std::wstring container = Widen(application.empty() ? std::string("Container") : application);
    const std::wstring title = Widen(document_ ? document_->GetTitle() : std::string());
    object_->SetHostNames(container.c_str(), title.empty() ? container.c_str() : title.c_str());
    ::OleSetContainedObject(object_, TRUE);
    return true;
}

bool COleClientItem::CreateNewItem(REFCLSID clsid, OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc)
{
    // CreateWith runs the lambda before it returns, so capturing the arguments by reference is
    // sound. The lambda holds the one OLE call that sets this route apart from the others.
    return CreateWith(
        [&](OLERENDER r, FORMATETC* f, IOleClientSite* site, IStorage* storage, void** made) {
            return ::OleCreate(clsid, IID_IOleObject, r, f, site, storage, made);
        },
        render, format, formatEtc);
}

bool COleClientItem::CreateFromData(IDataObject* data, OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc)
{
    if (!data)
        return false;
    PrepareOleFormats();
    return CreateWith(
        [&](OLERENDER r, FORMATETC* f, IOleClientSite* site, IStorage* storage, void** made) {
            return ::OleCreateFromData(data, IID_IOleObject, r, f, site, storage, made);
        },
        render, format, formatEtc);
}

bool COleClientItem::CreateFromClipboard(OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc)
{
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || !data)
        return false;
    // The clipboard's data object is needed only during creation and is released whatever the
    // outcome.
    const bool made = CreateFromData(data, render, format, formatEtc);
    data->Release();
    return made;
}

bool COleClientItem::CreateLinkFromData(IDataObject* data, OLERENDER render, CLIPFORMAT format,
                                        FORMATETC* formatEtc)
{
    if (!data)
        return false;
    PrepareOleFormats();
    const bool made = CreateWith(
        [&](OLERENDER r, FORMATETC* f, IOleClientSite* site, IStorage* storage, void** out) {
            return ::OleCreateLinkFromData(data, IID_IOleObject, r, f, site, storage, out);
        },
        render, format, formatEtc);
    return made;
}

bool COleClientItem::CreateLinkFromClipboard(OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc)
{
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || !data)
        return false;
    const bool made = CreateLinkFromData(data, render, format, formatEtc);
    data->Release();
    return made;
}

bool COleClientItem::CreateStaticFromData(IDataObject* data, OLERENDER render, CLIPFORMAT format,
                                          FORMATETC* formatEtc)
{
    if (!data)
        return false;
    PrepareOleFormats();
    return CreateWith(
        [&](OLERENDER r, FORMATETC* f, IOleClientSite* site, IStorage* storage, void** made) {
            return ::OleCreateStaticFromData(data, IID_IOleObject, r, f, site, storage, made);
        },
        render, format, formatEtc);
}

bool COleClientItem::CreateFromFile(const char* path, OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc)
{
    const std::wstring file = Widen(path ? path : "");
    if (file.empty())
        return false;
    return CreateWith(
        [&](OLERENDER r, FORMATETC* f, IOleClientSite* site, IStorage* storage, void** made) {
            // OLE works out the class from the file itself, and the first argument has to be
            // CLSID_NULL.
            return ::OleCreateFromFile(CLSID_NULL, file.c_str(), IID_IOleObject, r, f, site, storage, made);
        },
        render, format, formatEtc);
}

bool COleClientItem::CreateLinkFromFile(const char* path, OLERENDER render, CLIPFORMAT format,
                                        FORMATETC* formatEtc)
{
    const std::wstring file = Widen(path ? path : "");
    if (file.empty())
        return false;
    return CreateWith(
        [&](OLERENDER r, FORMATETC* f, IOleClientSite* site, IStorage* storage, void** made) {
            return ::OleCreateLinkToFile(file.c_str(), IID_IOleObject, r, f, site, storage, made);
        },
        render, format, formatEtc);
}

bool COleClientItem::LoadFromStorage(IStorage* source)
{
    if (!source || object_ || !NewStorage())
        return false;
    // Two copies are made: storage_ is the one the object lives on and may write to, while
    // loadedCopy_ keeps the contents as they were read, for SaveToStorage to use until the object
    // has been saved.
    loadedCopy_ = NewMemoryStorage();
    if (!loadedCopy_ || FAILED(source->CopyTo(0, nullptr, nullptr, loadedCopy_)) ||
        FAILED(source->CopyTo(0, nullptr, nullptr, storage_)) || FAILED(storage_->Commit(STGC_DEFAULT))) {
        // Drops whichever copies were made, so a failed load leaves the item empty.
        ReleaseObject(OLECLOSE_NOSAVE);
        return false;
    }
    void* made = nullptr;
    HRESULT result = ::OleLoad(storage_, IID_IOleObject, static_cast<IOleClientSite*>(this), &made);
    object_ = static_cast<IOleObject*>(made);
    return FinishCreate(result);
}

// ---- Saving -------------------------------------------------------------------------

bool COleClientItem::SaveIntoOwnStorage()
{
    if (!object_ || !storage_)
        return false;
    IPersistStorage* persist = nullptr;
    if (FAILED(object_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist)
        return false;
    // TRUE says the object is saved into the storage it was loaded from.
    HRESULT result = ::OleSave(persist, storage_, TRUE);
    // Called even after a failed save, because the object may not write to its storage again until
    // it hears that the save is over. Null means it keeps the storage it has.
    persist->SaveCompleted(nullptr);
    persist->Release();
    if (FAILED(result) || FAILED(storage_->Commit(STGC_DEFAULT)))
        return false;
    // The object's own storage holds it now.
    if (loadedCopy_) {
        // The copy made on loading is out of date after a good save, and keeping it would make
        // SaveToStorage write the old contents.
        loadedCopy_->Release();
        loadedCopy_ = nullptr;
    }
    return true;
}

bool COleClientItem::SaveToStorage(IStorage* destination)
{
    if (!destination || !storage_)
        return false;
    // Only a running object is asked to save first; one that is merely loaded is copied from the
    // storage without being started. If the running object fails to save, nothing is written to
    // the destination.
    if (object_ && IsRunning() && !SaveIntoOwnStorage())
        return false;
    // An item that was loaded and has not been saved since is written back from the copy taken at
    // loading. CopyTo leaves nothing out, and the destination is not committed here.
    IStorage* source = loadedCopy_ ? loadedCopy_ : storage_;
    return SUCCEEDED(source->CopyTo(0, nullptr, nullptr, destination));
}

// ---- The object -----------------------------------------------------------------------

bool COleClientItem::IsRunning() const { return object_ && ::OleIsRunning(object_); }

bool COleClientItem::GetClassID(CLSID* clsid) const
{
    if (!clsid)
        return false;
    *clsid = CLSID_NULL;
    if (object_ && SUCCEEDED(object_->GetUserClassID(clsid)))
        return true;
    STATSTG stat = {};
    // The class recorded in the storage serves when the object is missing or will not say.
    // STATFLAG_NONAME leaves out the name, which would otherwise have to be freed.
    if (storage_ && SUCCEEDED(storage_->Stat(&stat, STATFLAG_NONAME))) {
        *clsid = stat.clsid;
        return true;
    }
    return false;
}

std::wstring COleClientItem::GetUserType(DWORD form) const
{
    LPOLESTR name = nullptr;
    if (!object_ || FAILED(object_->GetUserType(form, &name)) || !name)
        return std::wstring();
    // OLE hands over the string for the caller to free, so it is copied before that.
    std::wstring type(name);
    ::CoTaskMemFree(name);
    return type;
}

void COleClientItem::SetDrawAspect(DWORD aspect)
{
    if (aspect == drawAspect_)
        return;
    drawAspect_ = aspect;
    // A view keeps one advise sink, so this replaces the registration for the old aspect.
    if (viewObject_)
        viewObject_->SetAdvise(aspect, 0, static_cast<IAdviseSink*>(this));
    OnChange(OLE_CHANGED_ASPECT, aspect);
}

bool COleClientItem::GetExtent(SIZE* size, DWORD aspect) const
{
    if (!size || !object_)
        return false;
    // Zero means the aspect the item is drawn in now, as it does in the other methods that take an
    // aspect.
    if (aspect == 0)
        aspect = drawAspect_;
    SIZEL extent = {0, 0};
    // The object is asked first and its view second, since the view may still know a size when the
    // object itself cannot answer. Sizes are in hundredths of a millimetre, so 2540 is one inch.
    if (SUCCEEDED(object_->GetExtent(aspect, &extent)) ||
        (viewObject_ && SUCCEEDED(viewObject_->GetExtent(aspect, -1, nullptr, &extent)))) {
        size->cx = extent.cx;
        size->cy = extent.cy;
        return true;
    }
    return false;
}

bool COleClientItem::SetExtent(const SIZE& size, DWORD aspect)
{
    if (!object_)
        return false;
    SIZEL extent = {size.cx, size.cy};
    return SUCCEEDED(object_->SetExtent(aspect ? aspect : drawAspect_, &extent));
}

DWORD COleClientItem::GetMiscStatus(DWORD aspect) const
{
    DWORD status = 0;
    // Failure gives 0 as well, so a caller cannot tell it from an object that has no flags set.
    if (!object_ || FAILED(object_->GetMiscStatus(aspect ? aspect : drawAspect_, &status)))
        return 0;
    return status;
}

void COleClientItem::SetIconicMetafile(HGLOBAL picture)
{
    // The item takes over the handle. Without this test, setting the same picture again would free
    // it and then keep the dead handle.
    if (picture == iconicMetafile_)
        return;
    FreeMetafilePicture(iconicMetafile_);
    iconicMetafile_ = picture;
}

bool COleClientItem::Draw(HDC dc, const RECT& bounds, DWORD aspect)
{
    if (!dc)
        return false;
    if (aspect == 0)
        aspect = drawAspect_;
    // A picture set through SetIconicMetafile takes the place of the object's own icon, even where
    // there is no view to draw with.
    if (aspect == DVASPECT_ICON && iconicMetafile_)
        return PlayIcon(dc, iconicMetafile_, bounds);
    if (!viewObject_)
        return false;
    const RECTL place = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    return SUCCEEDED(viewObject_->Draw(aspect, -1, nullptr, nullptr, nullptr, dc, &place, nullptr, nullptr, 0));
}

// ---- Activation -----------------------------------------------------------------------

bool COleClientItem::DoVerb(LONG verb, CView* view, MSG* message)
{
    if (!object_)
        return false;
    // Set before the verb runs, because the object calls GetWindow, CanInPlaceActivate and
    // GetWindowContext during it and each of them goes by this view. It stays set afterwards.
    view_ = view;
    RECT position = {0, 0, 0, 0};
    OnGetItemPosition(position);
    HRESULT result = object_->DoVerb(verb, message, static_cast<IOleClientSite*>(this), -1, ViewWindow(),
                                     &position);
    return SUCCEEDED(result);
}

void COleClientItem::Activate(LONG verb, CView* view, MSG* message) { DoVerb(verb, view, message); }

void COleClientItem::Deactivate()
{
    // InPlaceDeactivate leads back to OnInPlaceDeactivate, which releases and clears
    // inPlaceObject_ while the call is still running.
    if (inPlaceObject_ && IsInPlaceActive()) {
        // Keep the object while it tells the site it went.
        IOleInPlaceObject* inPlace = inPlaceObject_;
        inPlace->AddRef();
        inPlace->InPlaceDeactivate();
        inPlace->Release();
    }
}

void COleClientItem::DeactivateUI()
{
    // Acts only when the object has its user interface up. OnUIDeactivate then brings the state
    // down to activeState, so the object stays active in place.
    if (inPlaceObject_ && state_ == activeUIState) {
        IOleInPlaceObject* inPlace = inPlaceObject_;
        inPlace->AddRef();
        inPlace->UIDeactivate();
        inPlace->Release();
    }
}

void COleClientItem::Close(DWORD option)
{
    if (!object_)
        return;
    IOleObject* object = object_;
    // The extra reference keeps the object alive through Close, should a callback release the
    // item's own.
    object->AddRef();
    object->Close(option);
    object->Release();
    // Normally OnInPlaceDeactivate has cleared this by now; the test covers an object that closed
    // without reporting it.
    if (inPlaceObject_) {
        inPlaceObject_->Release();
        inPlaceObject_ = nullptr;
    }
    // Tested again because a callback during Close may have emptied the item, whose state must
    // then stay empty.
    if (object_)
        SetState(loadedState);
}

void COleClientItem::ReleaseObject(DWORD option)
{
    if (object_) {
        IOleObject* object = object_;
        // Both advise connections end before Close, so that the change notices of a closing object
        // do not mark the document as modified.
        if (viewObject_)
            viewObject_->SetAdvise(drawAspect_, 0, nullptr);
        if (adviseConnection_)
            object->Unadvise(adviseConnection_);
        adviseConnection_ = 0;
        if (inPlaceObject_ && IsInPlaceActive())
            inPlaceObject_->InPlaceDeactivate();
        object->Close(option);
        // Makes the object let go of the item as its site. Without it the count might not reach
        // zero, and a deletion put off by Delete would not come about.
        object->SetClientSite(nullptr);
        if (inPlaceObject_) {
            inPlaceObject_->Release();
            inPlaceObject_ = nullptr;
        }
        if (viewObject_) {
            viewObject_->Release();
            viewObject_ = nullptr;
        }
        // Cleared before the last Release, so a call made back during it finds no object.
        object_ = nullptr;
        object->Release();
    }
    if (frame_)
        frame_->SetActiveObject(nullptr, nullptr);
    // The storages go after the object that used them, and the byte array after the storage that
    // lies on it.
    if (storage_) {
        storage_->Release();
        storage_ = nullptr;
    }
    if (loadedCopy_) {
        loadedCopy_->Release();
        loadedCopy_ = nullptr;
    }
    if (lockBytes_) {
        lockBytes_->Release();
        lockBytes_ = nullptr;
    }
    linked_ = false;
    // Set directly and not through SetState, so emptying the item sends no OnChange.
    state_ = emptyState;
}

HWND COleClientItem::GetInPlaceWindow() const
{
    HWND window = nullptr;
    if (!inPlaceObject_ || !IsInPlaceActive() || FAILED(inPlaceObject_->GetWindow(&window)))
        return nullptr;
    return window;
}

bool COleClientItem::SetItemRects(const RECT* position, const RECT* clip)
{
    if (!inPlaceObject_ || !IsInPlaceActive())
        return false;
    RECT place, area;
    // A rectangle not given is asked for from the item, so a caller may move the object, change
    // only its clipping or simply refresh both.
    if (position)
        place = *position;
    else
        OnGetItemPosition(place);
    if (clip)
        area = *clip;
    else
        OnGetClipRect(area);
    return SUCCEEDED(inPlaceObject_->SetObjectRects(&place, &area));
}

HWND COleClientItem::ViewWindow() const { return view_ ? view_->m_hWnd : nullptr; }

void COleClientItem::SetState(ItemState state)
{
    // Setting the same state again is not reported, so several callbacks can ask for loadedState
    // during one close and OnChange hears of it once.
    if (state == state_)
        return;
    state_ = state;
    OnChange(OLE_CHANGED_STATE, DWORD(state));
}

// ---- What the item is told ------------------------------------------------------------

void COleClientItem::OnChange(OleNotification notification, DWORD)
{
    // New content and saves make the document modified; changes of state or aspect, a rename and a
    // close do not.
    if (document_ && (notification == OLE_CHANGED || notification == OLE_SAVED))
        document_->SetModifiedFlag(true);
}

// DoVerb, SetItemRects and GetWindowContext pass on to the object whatever position this gives.
void COleClientItem::OnGetItemPosition(RECT& position) { ::SetRectEmpty(&position); }

void COleClientItem::OnGetClipRect(RECT& clip)
{
    ::SetRectEmpty(&clip);
    // Without a view window the clip stays empty.
    if (HWND window = ViewWindow())
        ::GetClientRect(window, &clip);
}

bool COleClientItem::OnChangeItemPosition(const RECT& position) { return SetItemRects(&position); }

// An item shown as an icon is not activated in place, nor is one that has not been given a view by
// DoVerb.
bool COleClientItem::CanActivate() { return view_ != nullptr && drawAspect_ != DVASPECT_ICON; }

void COleClientItem::OnActivate() { SetState(activeState); }

void COleClientItem::OnActivateUI() {}

void COleClientItem::OnDeactivateUI(bool) {}

void COleClientItem::OnDeactivate() {}

void COleClientItem::OnShowItem() {}

// ---- IUnknown -------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleClientItem::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // COM requires one and the same pointer for IUnknown each time, so it is tied to the client
    // site base. The other bases sit at other addresses and need their own casts.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *object = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IAdviseSink)
        *object = static_cast<IAdviseSink*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
        *object = static_cast<IOleInPlaceSite*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE COleClientItem::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE COleClientItem::Release()
{
    // A Release too many leaves the count at 0 instead of wrapping round to a huge number.
    const ULONG left = references_ ? --references_ : 0;
    // Reaching zero deletes the item only if Delete asked for it; otherwise its owner keeps it.
    // The count is returned from a local because the item may be gone by then.
    if (left == 0 && deletePending_)
        delete this;
    return left;
}

// ---- IOleClientSite -------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleClientItem::SaveObject()
{
    if (!SaveIntoOwnStorage())
        return E_FAIL;
    // The object's contents in storage_ have just changed, so the document has something new to
    // save.
    if (document_)
        document_->SetModifiedFlag(true);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    // COM expects an output pointer to be cleared on failure, so the caller does not use a stray
    // value.
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE COleClientItem::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE COleClientItem::ShowObject()
{
    OnShowItem();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::OnShowWindow(BOOL show)
{
    // An object active in place keeps its in-place state; for others, showing its own window means
    // openState and hiding it loadedState.
    if (!IsInPlaceActive())
        SetState(show ? openState : loadedState);
    return S_OK;
}

// ---- IAdviseSink ------------------------------------------------------------------------

void STDMETHODCALLTYPE COleClientItem::OnDataChange(FORMATETC*, STGMEDIUM*) { OnChange(OLE_CHANGED, 0); }

void STDMETHODCALLTYPE COleClientItem::OnViewChange(DWORD aspect, LONG) { OnChange(OLE_CHANGED, aspect); }

void STDMETHODCALLTYPE COleClientItem::OnRename(IMoniker*) { OnChange(OLE_RENAMED, 0); }

void STDMETHODCALLTYPE COleClientItem::OnSave() { OnChange(OLE_SAVED, 0); }

void STDMETHODCALLTYPE COleClientItem::OnClose()
{
    // An item already emptied keeps emptyState; the closing is still reported.
    if (object_)
        SetState(loadedState);
    OnChange(OLE_CLOSED, 0);
}

// ---- IOleInPlaceSite -----------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleClientItem::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = ViewWindow();
    return *window ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleClientItem::CanInPlaceActivate()
{
    // S_FALSE refuses activation in place, which leaves the object free to open in a window of its
    // own.
    return ViewWindow() && CanActivate() ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE COleClientItem::OnInPlaceActivate()
{
    if (!object_)
        return E_UNEXPECTED;
    // The reference is taken once and held until OnInPlaceDeactivate, Close or ReleaseObject drops
    // it.
    if (!inPlaceObject_) {
        void* found = nullptr;
        if (FAILED(object_->QueryInterface(IID_IOleInPlaceObject, &found)) || !found)
            return E_NOINTERFACE;
        inPlaceObject_ = static_cast<IOleInPlaceObject*>(found);
    }
    OnActivate();
    // Relies on the order of the ItemState values: a state below activeState is raised to it, and
    // a higher one is kept.
    if (state_ < activeState)
        SetState(activeState);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::OnUIActivate()
{
    SetState(activeUIState);
    OnActivateUI();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                          LPRECT position, LPRECT clip,
                                                          LPOLEINPLACEFRAMEINFO info)
{
    if (!frame || !document || !position || !clip || !info)
        return E_POINTER;
    // Made on first use and then kept for the item's life, so repeated calls hand out the same
    // frame.
    if (!frame_)
        frame_ = new InPlaceFrame(*this);
    *frame = frame_;
    // This reference belongs to the caller and is counted on the item.
    frame_->AddRef();
    // The document window is the frame's: the object asks the frame alone.
    *document = nullptr;
    OnGetItemPosition(*position);
    OnGetClipRect(*clip);
    CFrameWnd* top = view_ ? view_->GetTopLevelFrame() : nullptr;
    // The pointer test guards an item without a view, which reports no MDI and a null frame
    // window.
    info->fMDIApp = top && top->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
    info->hwndFrame = top ? top->m_hWnd : nullptr;
    // The container offers the object no accelerator table, hence the count of zero.
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::OnUIDeactivate(BOOL undoable)
{
    // Only the step down from activeUIState is taken, so a state already at loadedState is not
    // raised again.
    if (state_ == activeUIState)
        SetState(activeState);
    OnDeactivateUI(undoable != FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::OnInPlaceDeactivate()
{
    // This drops the item's own reference, which is why Deactivate holds one more across its call.
    if (inPlaceObject_) {
        inPlaceObject_->Release();
        inPlaceObject_ = nullptr;
    }
    if (object_)
        SetState(loadedState);
    OnDeactivate();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::DeactivateAndUndo()
{
    // No undo state is kept, so this is a plain deactivation.
    Deactivate();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleClientItem::OnPosRectChange(LPCRECT position)
{
    if (!position)
        return E_POINTER;
    // The move fails unless the object is active in place, since SetItemRects refuses otherwise.
    return OnChangeItemPosition(*position) ? S_OK : E_FAIL;
}
