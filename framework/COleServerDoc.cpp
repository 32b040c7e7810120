/*
 * Connects a document with the object its container holds: it lives in the container's storage,
 * keeps a list of items, passes on notifications and takes the connection down on closing. A
 * change only sets a flag that SendPendingChanges acts on later, while saved and closed notices go
 * out at once through the object's advise holder. Closing can start with the container, with the
 * last reference or with the document itself, and one of these can set off another;
 * closingEmbedding_ keeps the teardown from running twice.
 */
#include "framework/COleServerDoc.h"

#include "framework/AfxMessageBox.h"
#include "framework/CDocTemplate.h"
#include "framework/CFrameWnd.h"
#include "framework/COleServerDocObject.h"
#include "framework/COleServerItem.h"
#include "framework/COleTemplateServer.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

// Every server document, for the gathered change notifications.
std::vector<COleServerDoc*>& ServerDocuments()
{
    // Built on first use, so it exists however early the first document is made.
    static std::vector<COleServerDoc*> documents;
    return documents;
}

} // namespace

IMPLEMENT_RUNTIME_CLASS(COleServerDoc, COleDocument)

COleServerDoc::COleServerDoc() : object_(new COleServerDocObject(this)) { ServerDocuments().push_back(this); }

COleServerDoc::~COleServerDoc()
{
    auto& documents = ServerDocuments();
    documents.erase(std::remove(documents.begin(), documents.end(), this), documents.end());
    DeleteItems();
    if (object_) {
        COleServerDocObject* object = object_;
        // Cleared before the call, so anything that comes back to the document meanwhile finds
        // null, which GetClientSite, NotifyAllItems and QueryDocumentInterface allow for.
        object_ = nullptr;
        object->DetachDocument();
    }
}

// ---- Storage ------------------------------------------------------------------

bool COleServerDoc::OnNewEmbedding(IStorage* storage)
{
    if (!storage)
        return false;
    DeleteContents();
    SetRootStorage(storage);
    ClearPathName();
    SetEmbedded(true);
    // Marked modified so that closing saves the new object even when the user changed nothing;
    // both SaveModified and OnClose skip an unmodified document.
    SetModifiedFlag(true);
    // The derived document makes its new contents after this and shows them.
    return true;
}

bool COleServerDoc::OnOpenEmbedding(IStorage* storage)
{
    if (!storage)
        return false;
    DeleteContents();
    SetRootStorage(storage);
    ClearPathName();
    SetEmbedded(true);
    SetModifiedFlag(false);
    return true;
}

bool COleServerDoc::OnSaveEmbedding(IStorage* storage, bool)
{
    COleServerItem* item = GetEmbeddedItem();
    // The default writes the same way whether or not the storage is the one the document was
    // loaded from.
    return storage && item && item->OnSaveEmbedding(storage);
}

// ---- Items --------------------------------------------------------------------

COleServerItem* COleServerDoc::GetEmbeddedItem()
{
    // Only a made item is remembered; a document that makes none is asked again on each call.
    if (!embeddedItem_)
        embeddedItem_ = OnGetEmbeddedItem();
    return embeddedItem_;
}

void COleServerDoc::AddItem(COleServerItem* item)
{
    if (std::find(items_.begin(), items_.end(), item) == items_.end())
        items_.push_back(item);
}

void COleServerDoc::RemoveItem(COleServerItem* item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    // Without this the next GetEmbeddedItem would return a pointer to an item that has left.
    if (embeddedItem_ == item)
        embeddedItem_ = nullptr;
}

void COleServerDoc::DeleteItems()
{
    // The lists are emptied and each item is cut off from the document before any delete, so a
    // destructor that looks back finds no document. Items without auto-delete are only detached
    // and stay with their owner.
    std::vector<COleServerItem*> items = items_;
    items_.clear();
    embeddedItem_ = nullptr;
    for (COleServerItem* item : items) {
        item->document_ = nullptr;
        if (item->IsAutoDelete())
            delete item;
    }
}

HRESULT COleServerDoc::QueryDocumentInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return object_ ? object_->QueryInterface(iid, object) : E_NOINTERFACE;
}

bool COleServerDoc::GetClassId(CLSID& clsid) const
{
    CDocTemplate* docTemplate = GetDocTemplate();
    return docTemplate && docTemplate->GetServerClassId(clsid);
}

IOleClientSite* COleServerDoc::GetClientSite() const { return object_ ? object_->GetClientSite() : nullptr; }

void COleServerDoc::NotifyAllItems(OLE_NOTIFICATION notification, DWORD)
{
    IOleAdviseHolder* holder = object_ ? object_->GetOleAdviseHolder() : nullptr;
    switch (notification) {
    case OLE_CHANGED:
        changePending_ = true;
        break;
    case OLE_SAVED:
        if (holder)
            holder->SendOnSave();
        break;
    case OLE_CLOSED:
        if (holder)
            holder->SendOnClose();
        break;
    default:
        break;
    }
}

void COleServerDoc::SendPendingChanges()
{
    // A notified container may ask for pictures and so change the list.
    std::vector<COleServerDoc*> documents = ServerDocuments();
    for (COleServerDoc* document : documents) {
        auto& all = ServerDocuments();
        // An earlier notification may have destroyed a document of the copied list, so it is
        // looked up in the live list first. The order of the two tests matters: the flag may only
        // be read once the document is known to exist.
        if (std::find(all.begin(), all.end(), document) == all.end() || !document->changePending_)
            continue;
        // Cleared before the items are told, so a change made during the notification waits for
        // the next pass and is not lost.
        document->changePending_ = false;
        std::vector<COleServerItem*> items = document->items_;
        for (COleServerItem* item : items)
            item->NotifyChanged();
    }
}

// ---- Verbs --------------------------------------------------------------------

void COleServerDoc::OnShowDocument(bool show)
{
    for (CFrameWnd* frame : Frames()) {
        if (!show) {
            ::ShowWindow(frame->m_hWnd, SW_HIDE);
            continue;
        }
        // A frame inside a hidden top-level window would stay unseen, so the outer window is shown
        // first.
        if (CFrameWnd* top = frame->GetTopLevelFrame())
            if (top != frame && !::IsWindowVisible(top->m_hWnd))
                ::ShowWindow(top->m_hWnd, SW_SHOW);
        frame->ActivateFrame(SW_SHOW);
    }
}

bool COleServerDoc::SaveEmbedding()
{
    IOleClientSite* site = GetClientSite();
    return site && SUCCEEDED(site->SaveObject());
}

HRESULT COleServerDoc::OnClose(DWORD saveOption)
{
    // A second close that arrives while the first is under way is answered as done.
    if (closingEmbedding_)
        return S_OK;
    if (IsModified() && saveOption != OLECLOSE_NOSAVE) {
        bool save = true;
        // Only this option asks the user; other options that get this far save without a question.
        // Cancel returns before anything is taken down, so the object stays open and connected.
        if (saveOption == OLECLOSE_PROMPTSAVE) {
            std::string text = AfxLoadString(IDS_FW_ASK_TO_SAVE);
            const size_t mark = text.find("%1");
            if (mark != std::string::npos)
                text.replace(mark, 2, NameForPrompt());
            const int answer = AfxMessageBox(text.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
            if (answer == IDCANCEL)
                return OLE_E_PROMPTSAVECANCELLED;
            save = answer == IDYES;
        }
        if (save)
            SaveEmbedding();
    }
    // Set before the teardown, because letting the container go can bring the last release and so
    // OnFinalRelease, and because OnCloseDocument would otherwise repeat the steps below.
    closingEmbedding_ = true;
    if (IsInPlaceActive())
        DeactivateInPlace();
    // The notice goes first: once the object is disconnected, containers in other processes can no
    // longer be reached through it.
    NotifyAllItems(OLE_CLOSED, 0);
    // Closing breaks the references between the container and the object.
    object_->ReleaseClientSite();
    ::CoDisconnectObject(static_cast<IOleObject*>(object_), 0);
    OnCloseDocument(); // the document may be gone after this
    return S_OK;
}

void COleServerDoc::OnFinalRelease()
{
    // While a close is under way the last release is part of it, and closing again here would
    // close the document twice.
    if (!closingEmbedding_)
        OnCloseDocument();
}

void COleServerDoc::OnSetHostNames(const std::string& containerApp, const std::string& containerObject)
{
    containerApp_ = containerApp;
    containerObject_ = containerObject;
}

// ---- Closing ------------------------------------------------------------------

bool COleServerDoc::SaveModified()
{
    // An embedded document is saved into its container's storage.
    if (IsEmbedded()) {
        // Without a client site there is no container storage to save into, so the document closes
        // unsaved.
        if (IsModified() && GetClientSite())
            SaveEmbedding();
        return true;
    }
    return COleDocument::SaveModified();
}

void COleServerDoc::OnCloseDocument()
{
    if (IsInPlaceActive())
        DeactivateInPlace();
    // Skipped when OnClose has already done these steps, and when nobody holds a reference and so
    // nobody has to be told.
    if (object_ && !closingEmbedding_ && object_->GetReferenceCount() != 0) {
        // Closed from this side: the containers hear of it and let go.
        closingEmbedding_ = true;
        NotifyAllItems(OLE_CLOSED, 0);
        object_->ReleaseClientSite();
        ::CoDisconnectObject(static_cast<IOleObject*>(object_), 0);
    }
    // No member may be used after this call; the one that follows is static and needs no document.
    COleDocument::OnCloseDocument();
    // The document may be gone: a program that OLE started may end now.
    COleTemplateServer::OnObjectGone();
}
