// A framework document that can also be embedded in another program's
// document: a container hands it a storage of its own to live in.
#pragma once

#include "framework/COleDocument.h"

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

    // True while the document is edited in place inside a container.
    // FIXME: answer from the in-place frame once in-place editing exists.
    virtual bool IsInPlaceActive() const { return false; }

    // An embedded document is saved into its container's storage, not to a
    // file of its own, so closing it asks nothing.
    bool SaveModified() override;
};
