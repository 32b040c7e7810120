// The IPersistStorage part of the document's OLE object: the document as an
// embedded object of the program's class in any compound storage. The
// "CONTENTS" stream only marks the storage; the document is the tree of
// storages and streams of its file, written straight into the storage.
#include "foundation/VDirectory.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVOleDocObjectParts.h"


namespace {

const wchar_t kContents[] = L"CONTENTS";

// Redraws every view of the document at once.
void RedrawViews(OVDocument& document)
{
    document.ForEachView([](OVDrawingWindow* window) {
        if (HWND handle = window->GetWindowHandle())
            ::RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    });
}

} // namespace

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kOVDocumentClassId;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::IsDirty() { return m_outer->m_document ? S_OK : S_FALSE; }

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::InitNew(IStorage* storage)
{
    if (m_outer->m_storage)
        return E_UNEXPECTED;
    if (!storage)
        return STG_E_INVALIDPOINTER;
    IStream* contents = nullptr;
    HRESULT result =
        storage->CreateStream(kContents, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &contents);
    if (FAILED(result))
        return result;
    ::WriteClassStg(storage, kOVDocumentClassId);
    const std::wstring userType = m_outer->UserType();
    ::WriteFmtUserTypeStg(storage, m_outer->m_embedSource, const_cast<LPOLESTR>(userType.c_str()));
    m_outer->m_contents = contents;
    storage->AddRef();
    m_outer->m_storage = storage;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::Load(IStorage* storage)
{
    if (m_outer->m_storage)
        return E_UNEXPECTED;
    if (!storage)
        return STG_E_INVALIDPOINTER;
    IStream* contents = nullptr;
    if (FAILED(storage->OpenStream(kContents, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &contents)))
        return STG_E_READFAULT;

    OVDocument* document = m_outer->m_document;
    if (!document) {
        contents->Release();
        return STG_E_READFAULT;
    }
    // A storage that does not read leaves the document as it was: a read
    // that fails part way empties the document, so the storage is read
    // into a scratch document first.
    bool readable = false;
    {
        OVDocument scratch;
        VDirectory directory;
        readable = scratch.PrepareDocument(false) &&
                   directory.AttachStorage(storage, STGM_READWRITE | STGM_SHARE_EXCLUSIVE) &&
                   scratch.ReadFromStorage(directory, true);
    }
    if (!readable || !document->ReadEmbedding(storage, false)) {
        contents->Release();
        return STG_E_READFAULT;
    }
    RedrawViews(*document);
    m_outer->m_contents = contents;
    storage->AddRef();
    m_outer->m_storage = storage;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    if (sameAsLoad && storage == m_outer->m_storage && m_outer->m_contents) {
        LARGE_INTEGER start = {};
        m_outer->m_contents->Seek(start, STREAM_SEEK_SET, nullptr);
    } else {
        IStream* contents = nullptr;
        HRESULT result =
            storage->CreateStream(kContents, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &contents);
        if (FAILED(result))
            return result;
        const std::wstring userType = m_outer->UserType();
        ::WriteFmtUserTypeStg(storage, m_outer->m_embedSource, const_cast<LPOLESTR>(userType.c_str()));
        contents->Release();
    }
    return m_outer->WriteDocument(storage) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::SaveCompleted(IStorage* storage)
{
    if (!storage)
        return S_OK;
    IStream* contents = nullptr;
    HRESULT result = storage->OpenStream(kContents, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &contents);
    if (FAILED(result))
        return result;
    m_outer->ReleaseHeld();
    m_outer->m_contents = contents;
    storage->AddRef();
    m_outer->m_storage = storage;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::PersistPart::HandsOffStorage()
{
    m_outer->ReleaseHeld();
    return S_OK;
}
