// A framework document that can also be embedded in another program's
// document: a container hands it a storage of its own to live in, draws its
// pictures, shows it in a window of its own or activates it in place inside
// its own window. The OLE object a container holds is the document's
// COleServerDocObject; what it shows is the document's embedded item.
#pragma once

#include "framework/COleDocument.h"

#include <ole2.h>

#include <string>
#include <vector>

class CFrameWnd;
class COleIPFrameWnd;
class COleServerDocObject;
class COleServerItem;

// What a document tells its items.
enum OLE_NOTIFICATION { OLE_CHANGED, OLE_SAVED, OLE_CLOSED, OLE_RENAMED, OLE_CHANGED_STATE, OLE_CHANGED_ASPECT };

class COleServerDoc : public COleDocument {
    DECLARE_RUNTIME_CLASS(COleServerDoc)

public:
    COleServerDoc();
    ~COleServerDoc() override;

    // ---- Storage ------------------------------------------------------------

    // A new embedded object: the contents are emptied, `storage` becomes the
    // root storage and the document is marked embedded and modified. It does
    // not run the new-document step.
    virtual bool OnNewEmbedding(IStorage* storage);
    // An embedded object loaded from `storage`: the contents are emptied,
    // the storage becomes the root storage, the document is embedded and
    // unmodified. The derived document reads its contents after this.
    virtual bool OnOpenEmbedding(IStorage* storage);
    // Writes the document into `storage` (the container's): by default
    // through the embedded item.
    virtual bool OnSaveEmbedding(IStorage* storage, bool sameAsLoad);

    // ---- Items and the container --------------------------------------------

    // The item that stands for the whole document, made on first use by
    // OnGetEmbeddedItem; null when the document makes none.
    COleServerItem* GetEmbeddedItem();
    const std::vector<COleServerItem*>& GetItems() const { return items_; }

    // The interface `iid` of the object that represents the document to a
    // container (the class factory hands it out).
    virtual HRESULT QueryDocumentInterface(REFIID iid, void** object);
    // The class id of the document's OLE class: the one its template is
    // connected to. False when the template has none.
    bool GetClassId(CLSID& clsid) const;
    // The container's site of the embedding (not referenced), null when none.
    IOleClientSite* GetClientSite() const;
    COleServerDocObject* GetServerObject() const { return object_; }

    // Tells every item. OLE_CHANGED is gathered: the containers hear of it
    // once, when SendPendingChanges runs (after each command pass of the
    // message loop), however many changes were made meanwhile.
    void NotifyAllItems(OLE_NOTIFICATION notification, DWORD parameter);
    void NotifyChanged() { NotifyAllItems(OLE_CHANGED, 0); }
    bool HasPendingChange() const { return changePending_; }
    // Sends the gathered changes of every server document.
    static void SendPendingChanges();

    // ---- Verbs --------------------------------------------------------------

    // Shows or hides the document's own frames (the verb Open, Hide).
    virtual void OnShowDocument(bool show);
    // The container closes the object: saved as `saveOption` asks, then the
    // document closes. OLE_E_PROMPTSAVECANCELLED when the user kept it.
    virtual HRESULT OnClose(DWORD saveOption);
    // The last reference of the containers went: the document closes.
    virtual void OnFinalRelease();
    // The container's names, shown in the title of the document's window.
    virtual void OnSetHostNames(const std::string& containerApp, const std::string& containerObject);
    // Asks the container to save the object into its storage now.
    bool SaveEmbedding();

    // ---- In place -----------------------------------------------------------

    // Activates the document inside the container's window when its site
    // allows it; false when it does not or the activation failed.
    virtual bool ActivateInPlace();
    // Ends the user interface of the activation (bars, menus) and tells the
    // container; the frame stays until DeactivateInPlace.
    virtual void OnDeactivateUI(bool undoable);
    // Ends the activation: the frame goes.
    virtual void DeactivateInPlace();
    // The container moved the object's place (container window coordinates).
    virtual void OnSetItemRects(const RECT& position, const RECT& clip);
    // The container's document window was activated or deactivated.
    virtual void OnDocWindowActivate(bool activate);
    // The container's frame or document window changed its border.
    virtual void OnResizeBorder(const RECT& border, IOleInPlaceUIWindow* window, bool frameWindow);
    // Accelerators of the active frame for a container that runs its own loop.
    virtual bool TranslateInPlaceAccelerator(MSG* message);

    // The frame that holds the document while it is edited in place inside
    // a container's window, null otherwise; in-place activation sets it and
    // deactivation clears it. Commands meant for the program's frame go there
    // meanwhile.
    CFrameWnd* GetInPlaceFrame() const { return inPlaceFrame_; }
    void SetInPlaceFrame(CFrameWnd* frame) { inPlaceFrame_ = frame; }
    // True while the document is edited in place inside a container.
    virtual bool IsInPlaceActive() const { return inPlaceFrame_ != nullptr; }
    bool IsUIActive() const { return uiActive_; }
    COleIPFrameWnd* GetInPlaceFrameWnd() const { return ipFrame_; }

    // An embedded document is saved into its container's storage, not to a
    // file of its own, so closing it asks nothing.
    bool SaveModified() override;
    void OnCloseDocument() override;

protected:
    // The embedded item of the document; the default makes none.
    virtual COleServerItem* OnGetEmbeddedItem() { return nullptr; }
    // The in-place frame of the template's class (COleIPFrameWnd without
    // one) inside `parent`, with a view of the template's view class.
    virtual COleIPFrameWnd* CreateInPlaceFrame(HWND parent);
    // The user interface of the activation: the container's site and
    // frame are told, the shared menu and the bars go up.
    bool ActivateUI();

    CFrameWnd* inPlaceFrame_ = nullptr;
    bool uiActive_ = false;

private:
    friend class COleServerItem;
    void AddItem(COleServerItem* item);
    void RemoveItem(COleServerItem* item);
    void DeleteItems();

    COleServerDocObject* object_ = nullptr;
    COleIPFrameWnd* ipFrame_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    std::vector<COleServerItem*> items_;
    COleServerItem* embeddedItem_ = nullptr;
    bool changePending_ = false;
    bool closingEmbedding_ = false;
    std::string containerApp_;
    std::string containerObject_;
};
