/*
 * Hosts one embedded OLE object, acting as its client site, advise sink, in-place site and
 * in-place frame at once. Create, CreateThroughOle and Load each let go of the former object, get
 * a new one over storage_ and end in Advise, which connects the sinks. From then on the object
 * calls back: the site methods count and log what it asks, and the in-place methods keep its
 * pointers, its menu and the border it takes from the frame. ReleaseObject cuts these ties without
 * closing the object, so a running object goes through CloseObject first.
 */
#include "support/OleTestContainer.h"

namespace {

const char kWindowClass[] = "OrvantaTestContainerWindow";

void RegisterWindowClass()
{
    // Set from the result of RegisterClassA, so a failed registration is tried again by the next
    // container, while a successful one serves all later containers of the process.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    // Windows takes a system colour index plus one here in place of a brush handle; such a brush
    // needs no deleting.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    registered = ::RegisterClassA(&windowClass) != 0;
}

// Builds a bar of three popups with one item each. An appended popup belongs to the bar, so
// destroying the bar, or the window that carries it, destroys the popups too.
HMENU ContainerMenu()
{
    HMENU bar = ::CreateMenu();
    const char* titles[] = {"&File", "&Container", "&Window"};
    for (const char* title : titles) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, 100, "Item");
        ::AppendMenuA(bar, MF_POPUP | MF_STRING, UINT_PTR(popup), title);
    }
    return bar;
}

} // namespace

// The order matters: the window class must exist before either window, the menu before the frame
// that carries it, and the frame before the document window, its child. The 100 by 100 given to
// the document window is provisional, as the layout at the end stretches it over the frame's
// client area.
OleTestContainer::OleTestContainer()
{
    storage_ = NewStorage();
    RegisterWindowClass();
    containerMenu = ContainerMenu();
    frameWindow_ = ::CreateWindowExA(0, kWindowClass, "Test Container", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                     800, 600, nullptr, containerMenu, ::GetModuleHandleA(nullptr), nullptr);
    documentWindow_ = ::CreateWindowExA(0, kWindowClass, "Test Document", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                        0, 100, 100, frameWindow_, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    LayOutDocumentWindow();
}

OleTestContainer::~OleTestContainer()
{
    // Closed first: the object's advise holders keep OLE's handler (and
    // through it this site) referenced until the object closes.
    CloseObject();
    if (storage_)
        storage_->Release();
    // Destroying the frame also destroys its child, the document window, and whatever menu is on
    // the frame at that moment. A menu that is not on the frame has to be destroyed by hand.
    if (frameWindow_) {
        // The container's own menu is on the frame when nothing else is.
        if (::GetMenu(frameWindow_) != containerMenu)
            ::DestroyMenu(containerMenu);
        ::DestroyWindow(frameWindow_);
    }
}

IStorage* OleTestContainer::NewStorage()
{
    // TRUE makes the byte array free its global memory with its last reference, so releasing the
    // storage is all the cleanup a caller has to do.
    ILockBytes* bytes = nullptr;
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
        return nullptr;
    IStorage* storage = nullptr;
    HRESULT made = ::StgCreateDocfileOnILockBytes(
        bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
    // The storage holds its own reference to the bytes. If making the storage failed, this release
    // frees them.
    bytes->Release();
    return SUCCEEDED(made) ? storage : nullptr;
}

// Connects this container twice: as view sink, for OnViewChange, and as OLE sink, for OnSave and
// OnClose. A missing IViewObject is passed over, so the result tells about the second connection
// alone. Its number is kept for ReleaseObject to undo.
HRESULT OleTestContainer::Advise()
{
    object_->SetHostNames(L"Test Container", L"Test Document");
    IViewObject* view = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
        view->SetAdvise(DVASPECT_CONTENT, 0, static_cast<IAdviseSink*>(this));
        view->Release();
    }
    return object_->Advise(static_cast<IAdviseSink*>(this), &adviseConnection_);
}

HRESULT OleTestContainer::Create(REFCLSID clsid)
{
    ReleaseObject();
    // OleCreate's steps with OLE's default handler in front of the server,
    // as the handler that the class registers (ole32.dll) gives it. OleCreate
    // itself would hand out the server's own object here, where the class
    // is served in this very process.
    HRESULT result = ::OleCreateDefaultHandler(clsid, nullptr, IID_IOleObject, reinterpret_cast<void**>(&object_));
    if (FAILED(result)) {
        object_ = nullptr;
        return result;
    }
    IPersistStorage* persist = nullptr;
    result = object_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(result)) {
        // The object gets its storage before its site and before it runs. Each later step is taken
        // only if the ones before it succeeded, and the first failure is what the caller gets.
        result = persist->InitNew(storage_);
        persist->Release();
    }
    if (SUCCEEDED(result))
        result = object_->SetClientSite(static_cast<IOleClientSite*>(this));
    if (SUCCEEDED(result))
        result = ::OleRun(object_);
    IOleCache* cache = nullptr;
    // An object without IOleCache is accepted as it is: result stays a success and the object goes
    // on without this cache entry.
    if (SUCCEEDED(result) && SUCCEEDED(object_->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache)))) {
        // The metafile picture, named: a cache entry of format 0 (what
        // OLERENDER_DRAW asks for) is never filled from a running object here.
        FORMATETC draw = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        DWORD connection = 0;
        // ADVF_PRIMEFIRST asks for the picture at once instead of at the next change, so the cache
        // is filled from the object that OleRun has just started.
        result = cache->Cache(&draw, ADVF_PRIMEFIRST, &connection);
        cache->Release();
    }
    if (FAILED(result)) {
        ReleaseObject();
        return result;
    }
    return Advise();
}

HRESULT OleTestContainer::CreateThroughOle(REFCLSID clsid)
{
    // The former object goes first, as object_ is about to be overwritten and its sinks and site
    // would stay connected.
    ReleaseObject();
    FORMATETC picture = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    HRESULT result = ::OleCreate(clsid, IID_IOleObject, OLERENDER_FORMAT, &picture,
                                 static_cast<IOleClientSite*>(this), storage_, reinterpret_cast<void**>(&object_));
    if (FAILED(result)) {
        object_ = nullptr;
        return result;
    }
    return Advise();
}

HRESULT OleTestContainer::Load(IStorage* storage)
{
    ReleaseObject();
    // Loading from the container's own storage keeps the reference already held. Another storage
    // replaces it and gets a reference of its own, so the caller still releases the one it passed.
    // The storage must not be null.
    if (storage != storage_) {
        if (storage_)
            storage_->Release();
        storage_ = storage;
        storage_->AddRef();
    }
    HRESULT result = ::OleLoad(storage_, IID_IOleObject, static_cast<IOleClientSite*>(this),
                               reinterpret_cast<void**>(&object_));
    if (FAILED(result)) {
        object_ = nullptr;
        return result;
    }
    // A loaded object runs once it is asked for more than its cache.
    result = ::OleRun(object_);
    if (FAILED(result))
        return result;
    return Advise();
}

HRESULT OleTestContainer::Save()
{
    if (!object_)
        return E_UNEXPECTED;
    IPersistStorage* persist = nullptr;
    HRESULT result = object_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist));
    if (FAILED(result))
        return result;
    // TRUE says that the object is saved into the storage it was loaded from or created in, and
    // the null given to SaveCompleted lets it go on with that same storage. SaveCompleted follows
    // a failed save too, to take the object out of its no-scribble state; the commit follows a
    // good one only.
    result = ::OleSave(persist, storage_, TRUE);
    persist->SaveCompleted(nullptr);
    persist->Release();
    if (SUCCEEDED(result))
        result = storage_->Commit(STGC_DEFAULT);
    return result;
}

HRESULT OleTestContainer::CloseObject(DWORD saveOption)
{
    if (!object_)
        return S_OK;
    // The result of Close is kept, but the object is let go of whatever it was. With no object
    // there is nothing to close, which counts as success, so a second call does no harm.
    HRESULT result = object_->Close(saveOption);
    ReleaseObject();
    return result;
}

void OleTestContainer::ReleaseObject()
{
    // These two pointers are references to the object's own interfaces and go before the object.
    // Each is nulled once released, which lets this method run twice, as it does when Create fails
    // after an earlier release.
    if (inPlaceObject_) {
        inPlaceObject_->Release();
        inPlaceObject_ = nullptr;
    }
    if (activeObject) {
        activeObject->Release();
        activeObject = nullptr;
    }
    if (!object_)
        return;
    IViewObject* view = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
        view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
        view->Release();
    }
    // Zero stands for no connection, as when Create fails before reaching Advise. It is reset so
    // that the next object is not asked to drop a connection of this one.
    if (adviseConnection_)
        object_->Unadvise(adviseConnection_);
    adviseConnection_ = 0;
    // The object holds a reference to its site, so it is told to drop it before the container
    // forgets the object.
    object_->SetClientSite(nullptr);
    object_->Release();
    object_ = nullptr;
}

std::vector<std::string> OleTestContainer::MenuBarTitles() const
{
    std::vector<std::string> titles;
    HMENU bar = ::GetMenu(frameWindow_);
    // A frame without a menu gives an empty list. Titles keep their ampersand, as in &File, and
    // are cut at 127 characters by the buffer.
    for (int index = 0; bar && index < ::GetMenuItemCount(bar); ++index) {
        char text[128] = "";
        ::GetMenuStringA(bar, UINT(index), text, sizeof text, MF_BYPOSITION);
        titles.push_back(text);
    }
    return titles;
}

// Gives the document window what the border leaves of the frame's client area. With a client area
// of 780 by 540 and a border of 30 at the top and 20 at the bottom, it goes to (0, 30) and becomes
// 780 by 490.
void OleTestContainer::LayOutDocumentWindow()
{
    RECT client;
    ::GetClientRect(frameWindow_, &client);
    ::MoveWindow(documentWindow_, client.left + borderSpace.left, client.top + borderSpace.top,
                 client.right - client.left - borderSpace.left - borderSpace.right,
                 client.bottom - client.top - borderSpace.top - borderSpace.bottom, TRUE);
}

// ---- IUnknown -----------------------------------------------------------------

HRESULT STDMETHODCALLTYPE OleTestContainer::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each base interface brings its own IUnknown, so the casts choose which one is handed out.
    // IUnknown has to give the same pointer every time, here the client site's, because COM
    // compares objects by it.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        *object = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(iid, IID_IAdviseSink))
        *object = static_cast<IAdviseSink*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
        *object = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame))
        *object = static_cast<IOleInPlaceFrame*>(this);
    else
        return E_NOINTERFACE;
    // The count is kept for callers but does not delete the container at zero; whoever made the
    // container owns it and must keep it alive while the object refers to it.
    AddRef();
    return S_OK;
}

// ---- IOleClientSite -----------------------------------------------------------

HRESULT STDMETHODCALLTYPE OleTestContainer::SaveObject()
{
    // Counted before the save, so a request that fails is counted too.
    ++saveObjectCalls;
    return Save();
}

HRESULT STDMETHODCALLTYPE OleTestContainer::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::ShowObject()
{
    ++showObjectCalls;
    events.push_back("ShowObject");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::OnShowWindow(BOOL show)
{
    ++(show ? showWindowTrue : showWindowFalse);
    events.push_back(show ? "OnShowWindow 1" : "OnShowWindow 0");
    return S_OK;
}

// ---- In place -----------------------------------------------------------------

HRESULT STDMETHODCALLTYPE OleTestContainer::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = documentWindow_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::OnInPlaceActivate()
{
    ++inPlaceActivations;
    // Asked once per activation. If the object does not answer here, SetActiveObject tries again
    // through the active object.
    if (!inPlaceObject_ && object_)
        object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlaceObject_));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::OnUIActivate()
{
    ++uiActivations;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                             LPRECT place, LPRECT clip, LPOLEINPLACEFRAMEINFO info)
{
    // The frame is this same container, handed out with a reference that the object has to
    // release.
    if (frame) {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
    }
    // A null document window tells the object that there is no separate document level to
    // negotiate with besides the frame.
    if (document)
        *document = nullptr;
    if (place)
        *place = position;
    if (clip)
        ::GetClientRect(documentWindow_, clip);
    if (info) {
        info->fMDIApp = FALSE;
        info->hwndFrame = frameWindow_;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::OnUIDeactivate(BOOL)
{
    ++uiDeactivations;
    // The container's own menu and its whole border come back.
    ::SetMenu(frameWindow_, containerMenu);
    sharedMenu = nullptr;
    borderSpace = {0, 0, 0, 0};
    // Comes after the menu and the border are restored, because both change the room that the
    // layout measures.
    LayOutDocumentWindow();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::OnInPlaceDeactivate()
{
    ++inPlaceDeactivations;
    // Both are cleared so that the next activation asks for them afresh; OnInPlaceActivate and
    // SetActiveObject skip the query while inPlaceObject_ is set.
    if (inPlaceObject_) {
        inPlaceObject_->Release();
        inPlaceObject_ = nullptr;
    }
    if (activeObject) {
        activeObject->Release();
        activeObject = nullptr;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::OnPosRectChange(LPCRECT place)
{
    if (!place)
        return E_POINTER;
    // Stored first, so that SetObjectRects gets the container's own copy and a later
    // GetWindowContext answers the new place.
    position = *place;
    if (inPlaceObject_) {
        RECT clip;
        ::GetClientRect(documentWindow_, &clip);
        inPlaceObject_->SetObjectRects(&position, &clip);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::GetBorder(LPRECT border)
{
    if (!border)
        return E_POINTER;
    ::GetClientRect(frameWindow_, border);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::SetBorderSpace(LPCBORDERWIDTHS widths)
{
    borderSpace = widths ? *widths : BORDERWIDTHS{0, 0, 0, 0};
    LayOutDocumentWindow();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR)
{
    // The new object is referenced before the old one is released, so that naming the same object
    // twice cannot destroy it in between.
    if (object)
        object->AddRef();
    if (activeObject)
        activeObject->Release();
    activeObject = object;
    activeObjectWindow = nullptr;
    if (object)
        object->GetWindow(&activeObjectWindow);
    if (object && !inPlaceObject_)
        object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlaceObject_));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths)
{
    if (!shared || !widths)
        return E_POINTER;
    // File in the first group, Container in the third, Window in the fifth.
    const char* titles[] = {"&File", "&Container", "&Window"};
    for (const char* title : titles) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, 100, "Item");
        ::AppendMenuA(shared, MF_POPUP | MF_STRING, UINT_PTR(popup), title);
    }
    // Groups 0, 2 and 4 are the container's and hold one popup each. Groups 1, 3 and 5 are left
    // for the object, which places its own popups by these counts.
    widths->width[0] = 1;
    widths->width[2] = 1;
    widths->width[4] = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestContainer::SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject)
{
    // A null shared menu means going back: the container's bar returns to the frame, and the null
    // descriptor ends OLE's routing of menu messages to the object.
    sharedMenu = shared;
    ::SetMenu(frameWindow_, shared ? shared : containerMenu);
    return ::OleSetMenuDescriptor(shared ? descriptor : nullptr, frameWindow_, activeObject, nullptr, nullptr);
}

HRESULT STDMETHODCALLTYPE OleTestContainer::RemoveMenus(HMENU shared)
{
    // The loop runs from the last popup to the first, since deleting one shifts those after it.
    // From &File, Edit, &Container, &Window it deletes positions 3, 2 and 0 and leaves Edit to the
    // object. DeleteMenu destroys the popup along with its entry.
    if (!shared)
        return E_POINTER;
    // The container's popups are the ones titled as its own.
    for (int index = ::GetMenuItemCount(shared) - 1; index >= 0; --index) {
        char text[128] = "";
        ::GetMenuStringA(shared, UINT(index), text, sizeof text, MF_BYPOSITION);
        const std::string title = text;
        if (title == "&File" || title == "&Container" || title == "&Window")
            ::DeleteMenu(shared, UINT(index), MF_BYPOSITION);
    }
    return S_OK;
}
