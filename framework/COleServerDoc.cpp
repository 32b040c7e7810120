#include "framework/COleServerDoc.h"

IMPLEMENT_RUNTIME_CLASS(COleServerDoc, COleDocument)

COleServerDoc::COleServerDoc() = default;
COleServerDoc::~COleServerDoc() = default;

bool COleServerDoc::OnNewEmbedding(IStorage* storage)
{
    if (!storage)
        return false;
    DeleteContents();
    SetRootStorage(storage);
    ClearPathName();
    SetEmbedded(true);
    SetModifiedFlag(true);
    // FIXME: send the initial update to the views once documents have views.
    return true;
}

bool COleServerDoc::SaveModified()
{
    // FIXME: save into the container through the embedding object once
    // embedding exists.
    if (IsEmbedded())
        return true;
    return COleDocument::SaveModified();
}
