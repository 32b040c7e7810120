/*
 * Presents a document to an OLE container through separate part objects for storage, data and
 * embedding, which QueryInterface hands out. CreateParts has to succeed first; until then only
 * IUnknown is sure to be answered. The parts work on state kept in the outer object: the document,
 * the client site, the advise holders and the strings. Calls from the container enter through a
 * part, and SendNotify carries saving and showing back out to the site and the advise sinks.
 */
#include "storage/OVOleDocObject.h"

#include "foundation/VDirectory.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/HimetricUnits.h"
#include "storage/OVClipFormats.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVOleDocObjectParts.h"

#include <new>

OVOleDocObject::OVOleDocObject(OVDocument* document) : m_document(document) {}

OVOleDocObject::~OVOleDocObject()
{
    // Whoever still holds a part out of process is cut off.
    ::CoDisconnectObject(this, 0);
    // The parts are deleted outright, whatever references are still out, which is why the
    // disconnect comes first. Each pointer is cleared so that it does not dangle during the rest
    // of the teardown.
    delete m_ole;
    m_ole = nullptr;
    delete m_data;
    m_data = nullptr;
    ReleaseHeld();
    delete m_persist;
    m_persist = nullptr;
    if (m_dataAdvise)
        m_dataAdvise->Release();
    if (m_oleAdvise)
        m_oleAdvise->Release();
    if (m_site)
        m_site->Release();
    m_strings.reset();
}

// Builds the strings, then the parts, stopping at the first failure. What was made by then stays
// in the members and is freed by the destructor, so a false answer needs no cleanup by the caller.
bool OVOleDocObject::CreateParts()
{
    if (!m_document)
        return false;
    m_strings.reset(new (std::nothrow) OVStringTable(::GetModuleHandleA(nullptr)));
    if (!m_strings || !m_strings->Load(1, 1000))
        return false;
    m_persist = new (std::nothrow) PersistPart(this);
    if (!m_persist)
        return false;
    m_data = new (std::nothrow) DataPart(this);
    if (!m_data)
        return false;
    m_embedSource = CLIPFORMAT(OVClipFormats::EmbedSource());
    m_ole = new (std::nothrow) OlePart(this);
    return m_ole != nullptr;
}

IOleObject* OVOleDocObject::GetOleObject() const { return m_ole; }
IDataObject* OVOleDocObject::GetDataObject() const { return m_data; }
IPersistStorage* OVOleDocObject::GetPersistStorage() const { return m_persist; }

HRESULT STDMETHODCALLTYPE OVOleDocObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each part converts to IUnknown without ambiguity, so this one pointer can serve as the
    // requested interface. IPersistStorage derives from IPersist, so one part answers both.
    IUnknown* part = nullptr;
    if (IsEqualIID(iid, IID_IUnknown))
        part = this;
    else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStorage))
        part = m_persist;
    else if (IsEqualIID(iid, IID_IDataObject))
        part = m_data;
    else if (IsEqualIID(iid, IID_IOleObject))
        part = m_ole;
    // Reached for an unknown interface and also for a known one whose part has not been created.
    if (!part)
        return E_NOINTERFACE;
    part->AddRef();
    *object = part;
    return S_OK;
}

void OVOleDocObject::SendNotify(int kind)
{
    switch (kind) {
    case kNotifySaved:
        if (m_oleAdvise)
            m_oleAdvise->SendOnSave();
        break;
    case kNotifySaveObject:
        // SaveObject makes the container save this object, normally by calling back into its
        // IPersistStorage, so it is not asked when there is no document to write.
        if (m_site && m_document)
            m_site->SaveObject();
        break;
    case kNotifyShown:
    case kNotifyHidden:
        if (m_site)
            m_site->OnShowWindow(kind == kNotifyShown ? TRUE : FALSE);
        break;
    case kNotifyShowObject:
        if (m_site)
            m_site->ShowObject();
        break;
    default:
        break;
    }
}

// Gives the top drawing's size in HIMETRIC, hundredths of a millimetre: 96 pixels at 96 dots per
// inch are 2540. Without a document or a top drawing the extent is 0 by 0.
SIZE OVOleDocObject::TopDrawingExtent() const
{
    SIZE extent = {0, 0};
    OVDrawing* top = m_document ? m_document->GetDrawing(m_document->GetTopDrawing()) : nullptr;
    if (!top)
        return extent;
    const VPoint size = top->GetSize();
    PixelsToHimetric(nullptr, SIZE{size.h, size.v}, &extent);
    return extent;
}

std::wstring OVOleDocObject::UserType() const
{
    const char* text = m_strings ? m_strings->GetString(kUserTypeId) : nullptr;
    if (!text || !*text)
        return std::wstring();
    // A source length of -1 makes the count include the terminating zero: "abc" gives 4. The
    // buffer is made that long for the second call, then cut back to 3.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    wide.resize(size_t(length - 1));
    return wide;
}

bool OVOleDocObject::WriteDocument(IStorage* storage)
{
    if (!m_document || !storage)
        return false;
    VDirectory directory;
    // The document is written only if the directory could attach to the storage; either failure
    // gives false.
    return directory.AttachStorage(storage, STGM_READWRITE | STGM_SHARE_EXCLUSIVE) &&
           m_document->WriteToStorage(directory);
}

// Clears each pointer after its release, so calling it again, or with nothing held, does nothing.
void OVOleDocObject::ReleaseHeld()
{
    if (m_contents) {
        m_contents->Release();
        m_contents = nullptr;
    }
    if (m_storage) {
        m_storage->Release();
        m_storage = nullptr;
    }
}

// ---- IOleObject part ------------------------------------------------------------

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::SetClientSite(IOleClientSite* site)
{
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference. A null site just lets go of the old one.
    if (site)
        site->AddRef();
    if (m_outer->m_site)
        m_outer->m_site->Release();
    m_outer->m_site = site;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = m_outer->m_site;
    // Having no site is not an error: the caller gets null with S_OK. Otherwise the caller owns
    // the added reference.
    if (*site)
        (*site)->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::SetHostNames(LPCOLESTR, LPCOLESTR)
{
    // The names themselves are not kept, only the fact that they were given.
    m_outer->m_hostNames = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::Close(DWORD saveOption)
{
    if (!m_outer->m_document)
        return S_OK;
    // OLECLOSE_SAVEIFDIRTY saves without asking, OLECLOSE_NOSAVE leaves this false, and
    // OLECLOSE_PROMPTSAVE lets the user's answer decide.
    bool save = saveOption == OLECLOSE_SAVEIFDIRTY;
    if (saveOption == OLECLOSE_PROMPTSAVE) {
        const char* text = m_outer->m_strings->GetString(kSavePromptId);
        const char* caption = m_outer->m_strings->GetString(kSaveCaptionId);
        const int answer = ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text ? text : "",
                                                     caption ? caption : "", MB_YESNOCANCEL | MB_ICONQUESTION);
        // Returns before anything is saved or announced, so the container learns that the close
        // was called off.
        if (answer == IDCANCEL)
            return OLE_E_PROMPTSAVECANCELLED;
        save = answer == IDYES;
    }
    if (save) {
        // The order matters: the container stores the object first, and only then are the advise
        // sinks told that it was saved.
        m_outer->SendNotify(kNotifySaveObject);
        m_outer->SendNotify(kNotifySaved);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::GetClipboardData(DWORD, IDataObject** data)
{
    return data && *data ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT)
{
    // The primary verb (0), 1, open and show all do the same: the container is asked to bring the
    // object into view, then told that its window is shown.
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case 1:
    case OLEIVERB_OPEN:
    case OLEIVERB_SHOW:
        m_outer->SendNotify(kNotifyShowObject);
        m_outer->SendNotify(kNotifyShown);
        return S_OK;
    case OLEIVERB_HIDE:
        m_outer->SendNotify(kNotifyHidden);
        return S_OK;
    default:
        // This is a success code, so a caller testing with SUCCEEDED does not see an unknown verb
        // as a failure.
        return OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::GetUserClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kOVDocumentClassId;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::SetExtent(DWORD aspect, SIZEL* size)
{
    if (!(aspect & DVASPECT_CONTENT) || !size)
        return E_FAIL;
    // The drawing keeps its own size; the container's is only converted.
    SIZE pixels = {0, 0};
    HimetricToPixels(nullptr, SIZE{size->cx, size->cy}, &pixels);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::GetExtent(DWORD aspect, SIZEL* size)
{
    if (!(aspect & DVASPECT_CONTENT) || !size)
        return E_FAIL;
    // With no top drawing this is 0 by 0, still returned with S_OK.
    const SIZE extent = m_outer->TopDrawingExtent();
    size->cx = extent.cx;
    size->cy = extent.cy;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::Advise(IAdviseSink* sink, DWORD* connection)
{
    // The holder is made on the first Advise and kept for later ones; until then SendNotify has no
    // sinks to tell about a save.
    if (!m_outer->m_oleAdvise) {
        HRESULT made = ::CreateOleAdviseHolder(&m_outer->m_oleAdvise);
        if (FAILED(made)) {
            // Left null after a failure, so the next Advise tries again and the other methods see
            // that there is no holder.
            m_outer->m_oleAdvise = nullptr;
            return made;
        }
    }
    return m_outer->m_oleAdvise->Advise(sink, connection);
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::Unadvise(DWORD connection)
{
    // Without a holder no connection was ever given out here, so there is none to remove.
    return m_outer->m_oleAdvise ? m_outer->m_oleAdvise->Unadvise(connection) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE OVOleDocObject::OlePart::EnumAdvise(IEnumSTATDATA** advises)
{
    // Cleared first, so the caller does not keep a stale pointer when there is no holder and the
    // call fails.
    if (advises)
        *advises = nullptr;
    return m_outer->m_oleAdvise ? m_outer->m_oleAdvise->EnumAdvise(advises) : E_FAIL;
}
