// A small OLE container for the tests, on ole32 alone: one embedded object
// in a storage of its own (in memory), a client site that records what the
// object asked of it, an advise sink that counts view and data changes, and
// for in-place activation a top-level frame window with a menu and a
// document window inside it (IOleInPlaceSite, IOleInPlaceFrame).
#pragma once

#include <ole2.h>

#include <string>
#include <vector>

class OleTestContainer : public IOleClientSite,
                         public IAdviseSink,
                         public IOleInPlaceSite,
                         public IOleInPlaceFrame {
public:
    OleTestContainer();
    ~OleTestContainer();
    OleTestContainer(const OleTestContainer&) = delete;
    OleTestContainer& operator=(const OleTestContainer&) = delete;

    // A new object of `clsid` drawn from its cache (OLERENDER_DRAW) in the
    // container's storage; the container advises its view changes.
    HRESULT Create(REFCLSID clsid);
    // A new object of `clsid` made by OleCreate itself, its metafile picture
    // cached (OLERENDER_FORMAT): what a container in another process than
    // the server does.
    HRESULT CreateThroughOle(REFCLSID clsid);
    // The object saved into `storage` (OleSave) and loaded again into this
    // container (OleLoad).
    HRESULT Load(IStorage* storage);
    // OleSave of the object into the container's storage, SaveCompleted after.
    HRESULT Save();
    // Closes the object (IOleObject::Close) and lets go of it.
    HRESULT CloseObject(DWORD saveOption = OLECLOSE_NOSAVE);
    // Lets go of the object without closing it.
    void ReleaseObject();

    IOleObject* Object() const { return object_; }
    IStorage* Storage() const { return storage_; }
    // A fresh in-memory storage; the caller releases it.
    static IStorage* NewStorage();

    // What the object asked of the site, and what the sink heard, also in
    // order ("ShowObject", "OnShowWindow 1").
    std::vector<std::string> events;
    int saveObjectCalls = 0;
    int showObjectCalls = 0;
    int showWindowTrue = 0;
    int showWindowFalse = 0;
    int viewChanges = 0;
    int dataChanges = 0;
    int closes = 0;
    int saves = 0;
    // In place.
    int inPlaceActivations = 0;
    int uiActivations = 0;
    int uiDeactivations = 0;
    int inPlaceDeactivations = 0;
    HWND FrameWindow() const { return frameWindow_; }
    HWND DocumentWindow() const { return documentWindow_; }
    // The place of the object in the document window, and the border
    // widths the object asked the frame for.
    RECT position = {20, 20, 420, 320};
    BORDERWIDTHS borderSpace = {0, 0, 0, 0};
    HMENU sharedMenu = nullptr;
    HWND activeObjectWindow = nullptr;
    IOleInPlaceActiveObject* activeObject = nullptr;
    // The object's IOleInPlaceObject while it is active in place (not
    // referenced for the caller): asked of the object, or of the active
    // object it names, as OLE's handler here does not hand it out.
    IOleInPlaceObject* InPlaceObject() const { return inPlaceObject_; }
    // The container's own menu bar: File, Container, Window.
    HMENU containerMenu = nullptr;
    // The titles of the menu bar's popups as the frame shows them.
    std::vector<std::string> MenuBarTitles() const;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IAdviseSink
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override { ++dataChanges; }
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override { ++viewChanges; }
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override { ++saves; }
    void STDMETHODCALLTYPE OnClose() override { ++closes; }

    // IOleWindow (site and frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return allowInPlace ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;

    // IOleInPlaceUIWindow
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override;
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;

    // IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // Whether the site lets the object activate in place.
    bool allowInPlace = true;

private:
    HRESULT Advise();
    void LayOutDocumentWindow();

    ULONG references_ = 1;
    IStorage* storage_ = nullptr;
    IOleObject* object_ = nullptr;
    DWORD adviseConnection_ = 0;
    IOleInPlaceObject* inPlaceObject_ = nullptr;
    HWND frameWindow_ = nullptr;
    HWND documentWindow_ = nullptr;
};
