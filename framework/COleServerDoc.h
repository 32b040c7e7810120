// A framework document that can also be embedded in another program's
// document: a container hands it a storage of its own to live in.
#pragma once

#include "framework/COleDocument.h"

class CFrameWnd;

class COleServerDoc : public COleDocument {
    DECLARE_RUNTIME_CLASS(COleServerDoc)

public:
    COleServerDoc();
    ~COleServerDoc() override;

    // A new embedded object: the contents are emptied, `storage` becomes the
    // root storage and the document is marked embedded and modified. It does
    // not run the new-document step.
    virtual bool OnNewEmbedding(IStorage* storage);

    // The interface `iid` of the object that represents the document to a
    // container (the class factory hands it out); E_NOINTERFACE until the
    // document has one.
    virtual HRESULT QueryDocumentInterface(REFIID iid, void** object)
    {
        (void)iid;
        *object = nullptr;
        return E_NOINTERFACE;
    }

    // The frame that holds the document while it is edited in place inside
    // a container's window, null otherwise; in-place activation sets it and
    // deactivation clears it. Commands meant for the program's frame go there
    // meanwhile.
    CFrameWnd* GetInPlaceFrame() const { return inPlaceFrame_; }
    void SetInPlaceFrame(CFrameWnd* frame) { inPlaceFrame_ = frame; }
    // True while the document is edited in place inside a container.
    virtual bool IsInPlaceActive() const { return inPlaceFrame_ != nullptr; }

    // An embedded document is saved into its container's storage, not to a
    // file of its own, so closing it asks nothing.
    bool SaveModified() override;

private:
    CFrameWnd* inPlaceFrame_ = nullptr;
};
