// A container item: one object of another program embedded in (or linked
// from) a framework document. The item keeps the object's storage of its
// own (in memory), is the object's client site, advise sink and in-place
// site, and offers the frame window to an object active in place. It is made
// new, from a data object or the clipboard, as a link, or loaded from a copy
// of a stored storage; it is drawn, sized, activated with verbs, closed and
// deleted. What the container does on each notification is left to the
// virtual operations.
#pragma once

#include "framework/CCmdTarget.h"

#include <windows.h>
#include <ole2.h>

#include <string>

class COleDocument;
class CView;
class CWnd;

class COleClientItem : public CCmdTarget,
                       private IOleClientSite,
                       private IAdviseSink,
                       private IOleInPlaceSite {
    DECLARE_RUNTIME_CLASS(COleClientItem)

public:
    // The states an item goes through, in this order of liveliness.
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
    // What OnChange is told.
    enum OleNotification {
        OLE_CHANGED = 0,        // the view or data changed; the parameter is the aspect
        OLE_SAVED = 1,          // the server saved the object
        OLE_CLOSED = 2,         // the server closed it
        OLE_RENAMED = 3,        // a link's source was renamed
        OLE_CHANGED_STATE = 4,  // the item's state changed; the parameter is the new state
        OLE_CHANGED_ASPECT = 5, // the draw aspect changed
    };

    // A new empty item of `document` (null for none); it joins the
    // document's items.
    explicit COleClientItem(COleDocument* document = nullptr);

    // Lets go of the object (without saving it), leaves the document and
    // deletes the item. Use it rather than delete: the object may still hold
    // the item's site, and the item then goes with its last reference.
    virtual void Delete(bool autoDelete = true);

    COleDocument* GetDocument() const { return document_; }
    ItemState GetItemState() const { return state_; }
    bool IsEmpty() const { return object_ == nullptr; }

    // ---- Making the object -------------------------------------------------

    // Makes sure OLE knows its clipboard formats ("Embed Source" and the
    // others) before data is asked whether it can make an object: Wine
    // registers them only on the first clipboard call, and until then finds
    // nothing embeddable in any data.
    static void PrepareOleFormats();

    // Each makes the item's object into its own new storage; false, leaving
    // the item empty, when OLE cannot make it.
    bool CreateNewItem(REFCLSID clsid, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                       FORMATETC* formatEtc = nullptr);
    bool CreateFromData(IDataObject* data, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                        FORMATETC* formatEtc = nullptr);
    bool CreateFromClipboard(OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                             FORMATETC* formatEtc = nullptr);
    bool CreateLinkFromData(IDataObject* data, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                            FORMATETC* formatEtc = nullptr);
    bool CreateLinkFromClipboard(OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                                 FORMATETC* formatEtc = nullptr);
    bool CreateStaticFromData(IDataObject* data, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                              FORMATETC* formatEtc = nullptr);
    bool CreateFromFile(const char* path, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                        FORMATETC* formatEtc = nullptr);
    bool CreateLinkFromFile(const char* path, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT format = 0,
                            FORMATETC* formatEtc = nullptr);
    // A copy of `source` (an object's storage as OLE saved it) becomes the
    // item's storage, and the object is loaded from it. The copy stays the
    // item's: an object whose program is gone is written back from it.
    bool LoadFromStorage(IStorage* source);

    // ---- Saving ------------------------------------------------------------

    // Writes the object's storage into `destination`: a running object
    // saves itself into the item's storage first (and is told the save is
    // complete); one that is not running is copied as it was loaded or last
    // saved, since a handler that is not running has nothing to save.
    bool SaveToStorage(IStorage* destination);
    // The item's own storage (not referenced for the caller), null when
    // empty.
    IStorage* GetStorage() const { return storage_; }

    // ---- The object --------------------------------------------------------

    // Not referenced for the caller; null when empty.
    IOleObject* GetOleObject() const { return object_; }
    // The object's view object, not referenced for the caller; null when it
    // has none.
    IViewObject2* GetViewObject() const { return viewObject_; }
    bool IsRunning() const;
    bool IsLinkItem() const { return linked_; }
    bool GetClassID(CLSID* clsid) const;
    // The object's user type name (USERCLASSTYPE_FULL, _SHORT or _APPNAME);
    // empty when it has none.
    std::wstring GetUserType(DWORD form) const;

    // The aspect the item shows: DVASPECT_CONTENT or DVASPECT_ICON.
    DWORD GetDrawAspect() const { return drawAspect_; }
    virtual void SetDrawAspect(DWORD aspect);
    // The object's size in HIMETRIC for `aspect` (the draw aspect for 0);
    // false when the object cannot tell.
    bool GetExtent(SIZE* size, DWORD aspect = 0) const;
    bool SetExtent(const SIZE& size, DWORD aspect = 0);
    // The object's OLEMISC bits for `aspect` (the draw aspect for 0); 0 when
    // it cannot tell.
    DWORD GetMiscStatus(DWORD aspect = 0) const;
    // The picture shown for DVASPECT_ICON: a metafile picture block that the
    // item owns (it deletes the metafile and frees the block when it goes or
    // gets another); null for none.
    HGLOBAL GetIconicMetafile() const { return iconicMetafile_; }
    void SetIconicMetafile(HGLOBAL picture);

    // Draws the object into `bounds` of `dc` for `aspect` (the draw aspect
    // for 0): an iconic item plays its icon when it has one, anything else
    // asks the object's view object. False when nothing was drawn.
    bool Draw(HDC dc, const RECT& bounds, DWORD aspect = 0);

    // ---- Activation --------------------------------------------------------

    // Asks the object to perform `verb` in `view` (its window is the parent
    // of an object activated in place) at the item's position there.
    bool DoVerb(LONG verb, CView* view, MSG* message = nullptr);
    // DoVerb, as the container's double click asks for it.
    virtual void Activate(LONG verb, CView* view, MSG* message = nullptr);
    // Ends in-place activation: the object's user interface first, then the
    // activation itself.
    void Deactivate();
    void DeactivateUI();
    // Closes the object (it stays loaded): OLECLOSE_SAVEIFDIRTY saves it into
    // the item's storage first.
    void Close(DWORD option = OLECLOSE_SAVEIFDIRTY);
    // Lets go of the object and the storage; the item is empty afterwards.
    void ReleaseObject(DWORD option = OLECLOSE_NOSAVE);

    bool IsInPlaceActive() const { return state_ == activeState || state_ == activeUIState; }
    bool IsOpen() const { return state_ == openState; }
    // The view the item is active in (or was last asked to act in), null
    // when none.
    CView* GetActiveView() const { return view_; }
    // The view is going: the item keeps no pointer to it.
    void ForgetView(const CView* view)
    {
        if (view_ == view)
            view_ = nullptr;
    }
    // The object's in-place window, null when it is not active in place.
    HWND GetInPlaceWindow() const;
    // Tells an object active in place where it is now: the item's position
    // and the view's client area for null.
    bool SetItemRects(const RECT* position = nullptr, const RECT* clip = nullptr);

    // ---- What the item is told -----------------------------------------------

    virtual void OnChange(OleNotification notification, DWORD parameter);
    // The item's place in its view's client coordinates.
    virtual void OnGetItemPosition(RECT& position);
    // The area an object active in place may show in: the view's client area.
    virtual void OnGetClipRect(RECT& clip);
    // The object asks to be somewhere else; the base takes the new place.
    virtual bool OnChangeItemPosition(const RECT& position);
    virtual bool CanActivate();
    virtual void OnActivate();
    virtual void OnActivateUI();
    virtual void OnDeactivateUI(bool undoable);
    virtual void OnDeactivate();
    // The object asks to be shown (IOleClientSite::ShowObject).
    virtual void OnShowItem();

protected:
    ~COleClientItem() override;

private:
    class InPlaceFrame;

    // Makes the storage, then lets `make` create the object into it.
    template <typename Make>
    bool CreateWith(Make make, OLERENDER render, CLIPFORMAT format, FORMATETC* formatEtc);
    bool NewStorage();
    // After the object exists: host names, advises, the view object.
    bool FinishCreate(HRESULT result);
    void SetState(ItemState state);
    bool SaveIntoOwnStorage();
    HWND ViewWindow() const;

    // IUnknown, shared by every interface of the item.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IAdviseSink
    void STDMETHODCALLTYPE OnDataChange(FORMATETC* format, STGMEDIUM* medium) override;
    void STDMETHODCALLTYPE OnViewChange(DWORD aspect, LONG index) override;
    void STDMETHODCALLTYPE OnRename(IMoniker* moniker) override;
    void STDMETHODCALLTYPE OnSave() override;
    void STDMETHODCALLTYPE OnClose() override;

    // IOleWindow and IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;

    COleDocument* document_ = nullptr;
    ItemState state_ = emptyState;
    IStorage* storage_ = nullptr;
    ILockBytes* lockBytes_ = nullptr;
    // The storage as it was loaded, until the object saves itself: loading
    // may add to the object's storage (OLE's handler writes its own stream),
    // and an object that never ran is written back exactly as it came.
    IStorage* loadedCopy_ = nullptr;
    IOleObject* object_ = nullptr;
    IViewObject2* viewObject_ = nullptr;
    IOleInPlaceObject* inPlaceObject_ = nullptr;
    InPlaceFrame* frame_ = nullptr;
    DWORD adviseConnection_ = 0;
    DWORD drawAspect_ = DVASPECT_CONTENT;
    HGLOBAL iconicMetafile_ = nullptr;
    CView* view_ = nullptr;
    bool linked_ = false;
    // References the object and OLE hold to the item's interfaces; a
    // deleted item that is still referenced goes with the last one.
    ULONG references_ = 0;
    bool deletePending_ = false;
};
