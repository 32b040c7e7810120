/*
 * Serves an OLE class from inside the test process. The server's constructor writes the registry
 * keys and registers a factory; the factory makes objects that copy the server's contents, extent
 * and colour and enter themselves in its list. From then on the objects report to the server,
 * which counts calls and records verbs, while their saved form is written by its WriteStorage,
 * shared with the clipboard data. Objects and factory may outlive the server, so its destructor
 * cuts their pointers to it and they test for null; clipboard data holds a plain reference and
 * must go before the server.
 */
#include "support/OleTestServer.h"

#include <algorithm>
#include <cstring>

namespace {

// StringFromGUID2 gives the braces and 36 characters between them, all ASCII, so the buffer is
// ample and narrowing each character loses nothing. The result has the form CLSID\{...}, relative
// to the root key.
std::string ClassKeyName(const CLSID& clsid)
{
    wchar_t text[64] = {};
    ::StringFromGUID2(clsid, text, 64);
    std::string name = "CLSID\\";
    for (const wchar_t* c = text; *c; ++c)
        name += char(*c);
    return name;
}

// Creates the key along with missing parents. An empty value leaves the key without a default
// text, which is enough for keys that matter by being there, such as Insertable. A key that cannot
// be created is passed over in silence.
void SetKeyText(HKEY root, const std::string& key, const std::string& value)
{
    HKEY opened = nullptr;
    if (::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (!value.empty())
        ::RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         DWORD(value.size() + 1));
    ::RegCloseKey(opened);
}

// RegDeleteKeyA refuses a key that still has subkeys, so the children are removed first, depth
// first, and the key itself after its handle is closed. A key that is not there is left at that.
void DeleteKeyTree(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
        return;
    char child[256];
    DWORD length = sizeof child;
    // Index 0 is asked for every time: once the first child is deleted, the next one moves into
    // its place. Counting upwards would skip every other child.
    while (::RegEnumKeyExA(opened, 0, child, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        DeleteKeyTree(opened, child);
        // RegEnumKeyExA has overwritten the length with that of the name found, so the full buffer
        // size is put back.
        length = sizeof child;
    }
    ::RegCloseKey(opened);
    ::RegDeleteKeyA(root, key.c_str());
}

// The copy comes from the COM task allocator, because the receiver of an OLE string frees it with
// CoTaskMemFree. Null means that there was no memory.
LPOLESTR CopyToTaskMemory(const std::string& text)
{
    auto* copy = static_cast<LPOLESTR>(::CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!copy)
        return nullptr;
    for (size_t i = 0; i < text.size(); ++i)
        copy[i] = OLECHAR(static_cast<unsigned char>(text[i]));
    copy[text.size()] = 0;
    return copy;
}

// A metafile picture block of a rectangle of one colour, `extent` HIMETRIC.
HGLOBAL NewColourPicture(COLORREF colour, SIZEL extent)
{
    HDC recorder = ::CreateMetaFileA(nullptr);
    if (!recorder)
        return nullptr;
    // A logical grid, not a size in pixels. In the anisotropic mode the player stretches these 100
    // by 100 units over whatever area it draws to.
    const int width = 100, height = 100;
    ::SetMapMode(recorder, MM_ANISOTROPIC);
    ::SetWindowOrgEx(recorder, 0, 0, nullptr);
    ::SetWindowExtEx(recorder, width, height, nullptr);
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ old = ::SelectObject(recorder, brush);
    // Without a pen the rectangle has no outline, but GDI then draws it one unit smaller at the
    // right and the bottom. That is why it is drawn to 101 by 101, to cover the full grid.
    HGDIOBJ oldPen = ::SelectObject(recorder, ::GetStockObject(NULL_PEN));
    ::Rectangle(recorder, 0, 0, width + 1, height + 1);
    ::SelectObject(recorder, oldPen);
    ::SelectObject(recorder, old);
    // Closing turns the recording into a metafile handle and ends the device context. The brush
    // was deselected before, so it can be deleted afterwards.
    HMETAFILE metafile = ::CloseMetaFile(recorder);
    ::DeleteObject(brush);
    if (!metafile)
        return nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    // Reached by a failed allocation and a failed lock alike. The metafile does not belong to any
    // block yet and is deleted here; after a success it goes with the block to the receiver.
    if (!picture) {
        ::DeleteMetaFile(metafile);
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = extent.cx;
    picture->yExt = extent.cy;
    picture->hMF = metafile;
    ::GlobalUnlock(block);
    return block;
}

// Lays out one block: the OBJECTDESCRIPTOR, then the name twice in UTF-16, first as the full user
// type and then as the source of the copy. For the name Test, nameBytes is 5 * 2 = 10, so the
// block is the structure plus 20 bytes.
HGLOBAL NewDescriptor(const CLSID& clsid, SIZEL extent, DWORD status, const std::string& name)
{
    const size_t nameBytes = (name.size() + 1) * sizeof(WCHAR);
    const size_t size = sizeof(OBJECTDESCRIPTOR) + 2 * nameBytes;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* descriptor = block ? static_cast<OBJECTDESCRIPTOR*>(::GlobalLock(block)) : nullptr;
    if (!descriptor)
        return block;
    descriptor->cbSize = ULONG(size);
    descriptor->clsid = clsid;
    descriptor->dwDrawAspect = DVASPECT_CONTENT;
    descriptor->sizel = extent;
    descriptor->dwStatus = status;
    // Both names are given as byte offsets from the start of the block, not as pointers, so the
    // block stays valid wherever it is moved. For Test the second name begins 10 bytes after the
    // first.
    descriptor->dwFullUserTypeName = DWORD(sizeof(OBJECTDESCRIPTOR));
    descriptor->dwSrcOfCopy = DWORD(sizeof(OBJECTDESCRIPTOR) + nameBytes);
    auto* names = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(descriptor) + sizeof(OBJECTDESCRIPTOR));
    for (int copy = 0; copy < 2; ++copy) {
        for (char c : name)
            *names++ = WCHAR(static_cast<unsigned char>(c));
        *names++ = 0;
    }
    ::GlobalUnlock(block);
    return block;
}

// The formats a data object offers, one after the other.
class FormatList final : public IEnumFORMATETC {
public:
    // Works on its own copy of the formats, so the list may outlive the data object it came from.
    // The count starts at zero, so whoever makes a list adds the first reference before handing it
    // out.
    explicit FormatList(std::vector<FORMATETC> formats) : formats_(std::move(formats)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IEnumFORMATETC) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied first, since the member is gone once the object has deleted itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override
    {
        // Gives as many as are left and says S_FALSE when that is fewer than asked. With three
        // formats, two calls for two each give 2 with S_OK, then 1 with S_FALSE.
        ULONG given = 0;
        while (given < count && next_ < formats_.size())
            out[given++] = formats_[next_++];
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        // Stops at the end of the list, so next_ does not pass the size that Next compares it
        // with.
        next_ = std::min(formats_.size(), next_ + size_t(count));
        return next_ < formats_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) override
    {
        auto* list = new FormatList(formats_);
        // The copy goes on from the same place in the list, independently of this one, and leaves
        // with one reference for the caller.
        list->next_ = next_;
        list->AddRef();
        *copy = list;
        return S_OK;
    }

private:
    std::vector<FORMATETC> formats_;
    size_t next_ = 0;
    ULONG references_ = 0;
};

// What the server's program puts on the clipboard for one object.
class ClipboardData final : public IDataObject {
public:
    // Copies contents, extent, colour and status, so later changes to the server do not alter what
    // was put on the clipboard. The class id and the user type are still asked of the server when
    // data is requested.
    ClipboardData(const OleTestServer& server, bool linkSource)
        : server_(server), link_(linkSource), contents_(server.contents), extent_(server.extent),
          colour_(server.colour), status_(server.miscStatus)
    {
        // Registering a name that is known already gives back its existing number, so source and
        // receiver agree on these formats by name.
        embedSource_ = CLIPFORMAT(::RegisterClipboardFormatA("Embed Source"));
        descriptor_ = CLIPFORMAT(::RegisterClipboardFormatA("Object Descriptor"));
        linkSourceFormat_ = CLIPFORMAT(::RegisterClipboardFormatA("Link Source"));
        linkDescriptor_ = CLIPFORMAT(::RegisterClipboardFormatA("Link Source Descriptor"));
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // Makes a new medium for each request. The caller owns it and frees it with ReleaseStgMedium.
    // The branches here and the list in Formats describe the same offers, so a format added to one
    // belongs in the other too.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        // Zeroing also clears pUnkForRelease, which leaves the freeing of the medium to the
        // caller, and the medium is empty when no format matches.
        std::memset(medium, 0, sizeof *medium);
        // The mask test lets a caller name several media at once, as long as a storage is among
        // them.
        if (format->cfFormat == embedSource_ && (format->tymed & TYMED_ISTORAGE)) {
            ILockBytes* bytes = nullptr;
            IStorage* storage = nullptr;
            if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
                return E_OUTOFMEMORY;
            HRESULT made = ::StgCreateDocfileOnILockBytes(
                bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
            // The storage keeps the bytes alive by its own reference; after a failure this release
            // frees them.
            bytes->Release();
            if (FAILED(made))
                return made;
            server_.WriteStorage(storage, contents_);
            medium->tymed = TYMED_ISTORAGE;
            medium->pstg = storage;
            return S_OK;
        }
        // The link descriptor is offered for a link source only and has the same content as the
        // object descriptor.
        if ((format->cfFormat == descriptor_ || (link_ && format->cfFormat == linkDescriptor_)) &&
            (format->tymed & TYMED_HGLOBAL)) {
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = NewDescriptor(server_.ClassId(), extent_, status_, server_.UserType());
            return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
        }
        if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT)) {
            medium->tymed = TYMED_MFPICT;
            medium->hMetaFilePict = NewColourPicture(colour_, extent_);
            return medium->hMetaFilePict ? S_OK : E_OUTOFMEMORY;
        }
        if (link_ && format->cfFormat == linkSourceFormat_ && (format->tymed & TYMED_ISTREAM)) {
            IStream* stream = nullptr;
            if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
                return E_OUTOFMEMORY;
            // A file moniker is just a stored name, so making one does not need the file to exist.
            IMoniker* moniker = nullptr;
            ::CreateFileMoniker(L"C:\\linked-source.tst", &moniker);
            if (moniker) {
                ::OleSaveToStream(reinterpret_cast<IPersistStream*>(moniker), stream);
                moniker->Release();
            }
            CLSID clsid = server_.ClassId();
            stream->Write(&clsid, sizeof clsid, nullptr);
            // Writing left the position at the end, so the stream is wound back for a reader that
            // starts where it stands.
            LARGE_INTEGER start = {};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            medium->tymed = TYMED_ISTREAM;
            medium->pstm = stream;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    // Writes into a storage that the caller made and goes on owning. The other formats are to be
    // had through GetData.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        if (format->cfFormat == embedSource_ && medium->tymed == TYMED_ISTORAGE && medium->pstg)
            return server_.WriteStorage(medium->pstg, contents_);
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        if (!format)
            return E_POINTER;
        // A format matches by its number and at least one shared medium; aspect and index are not
        // compared.
        for (const FORMATETC& offered : Formats())
            if (offered.cfFormat == format->cfFormat && (offered.tymed & format->tymed))
                return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // A null target device says that the data does not depend on the device it is meant for.
        if (out)
            out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        if (!formats)
            return E_POINTER;
        if (direction != DATADIR_GET) {
            *formats = nullptr;
            return E_NOTIMPL;
        }
        auto* list = new FormatList(Formats());
        list->AddRef();
        *formats = list;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        // The data is a snapshot and does not change after it is made, so there would be nothing
        // to notify.
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<FORMATETC> Formats() const
    {
        // The order counts, since receivers commonly take the first format they can use: the
        // embeddable object stands before its picture. The two link formats come last, and only
        // for a link source.
        std::vector<FORMATETC> formats = {
            {embedSource_, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE},
            {descriptor_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
            {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT},
        };
        if (link_) {
            formats.push_back({linkSourceFormat_, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM});
            formats.push_back({linkDescriptor_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        }
        return formats;
    }

    const OleTestServer& server_;
    bool link_;
    std::string contents_;
    SIZEL extent_;
    COLORREF colour_;
    DWORD status_;
    CLIPFORMAT embedSource_ = 0, descriptor_ = 0, linkSourceFormat_ = 0, linkDescriptor_ = 0;
    ULONG references_ = 0;
};

} // namespace

// ---- The class factory ---------------------------------------------------------------

class OleTestServer::Factory final : public IClassFactory {
public:
    explicit Factory(OleTestServer& server) : server_(&server) {}
    // Called when the server ends. COM or a client may still hold the factory, and CreateInstance
    // then refuses instead of using a server that is gone.
    void Detach() { server_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!server_)
            return CO_E_SERVER_STOPPING;
        // The factory's own reference keeps the object alive across QueryInterface, which takes
        // the caller's. It is dropped whether or not the interface was found.
        auto* made = new OleTestObject(*server_);
        made->AddRef();
        const HRESULT result = made->QueryInterface(iid, object);
        made->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    OleTestServer* server_;
    ULONG references_ = 0;
};

// ---- The server ------------------------------------------------------------------------

OleTestServer::OleTestServer(const CLSID& clsid, const char* userType) : clsid_(clsid), userType_(userType)
{
    // Wine reads classes from HKEY_CLASSES_ROOT alone (HKCU\Software\Classes
    // is not merged into it), so the keys go there.
    const std::string key = ClassKeyName(clsid_);
    SetKeyText(HKEY_CLASSES_ROOT, key, userType_);
    // This key has no text; its presence is what marks the class as insertable.
    SetKeyText(HKEY_CLASSES_ROOT, key + "\\Insertable", "");
    SetKeyText(HKEY_CLASSES_ROOT, key + "\\AuxUserType\\2", "Test Object");
    // The server holds one reference for its whole life. The class is registered last, so its keys
    // are in place before anyone can ask for an object.
    factory_ = new Factory(*this);
    factory_->AddRef();
    ::CoRegisterClassObject(clsid_, factory_, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &registration_);
}

// Revoking comes first, so that no new object can be made during the rest. The objects are then
// cut off before the list is cleared; their own destructors skip the list once server_ is null.
// The factory is detached before it is released, as others may still hold it.
OleTestServer::~OleTestServer()
{
    Revoke();
    for (OleTestObject* object : objects)
        object->server_ = nullptr; // its counts go nowhere
    objects.clear();
    factory_->Detach();
    factory_->Release();
    DeleteKeyTree(HKEY_CLASSES_ROOT, ClassKeyName(clsid_));
}

void OleTestServer::Revoke()
{
    // Zero means not registered, so a second call, such as the destructor's after an earlier one,
    // does nothing.
    if (registration_)
        ::CoRevokeClassObject(registration_);
    registration_ = 0;
}

// Writes the saved form that Load reads: the class id on the storage and one stream with the bare
// bytes of the text, without length or terminator. The text abc makes a stream of 3 bytes. The
// stream is released before the commit.
HRESULT OleTestServer::WriteStorage(IStorage* storage, const std::string& text) const
{
    if (!storage)
        return E_POINTER;
    HRESULT result = ::WriteClassStg(storage, clsid_);
    if (FAILED(result))
        return result;
    IStream* stream = nullptr;
    // STGM_CREATE replaces a stream left by an earlier save, so a shorter text does not keep the
    // tail of a longer one.
    result = storage->CreateStream(kStreamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(result))
        return result;
    ULONG written = 0;
    result = stream->Write(text.data(), ULONG(text.size()), &written);
    stream->Release();
    // A write that reports success but stores fewer bytes than the text has is treated as a
    // failure too.
    if (FAILED(result) || written != text.size())
        return STG_E_WRITEFAULT;
    return storage->Commit(STGC_DEFAULT);
}

// The reference added here is the caller's to release.
IDataObject* OleTestServer::NewClipboardData(bool linkSource)
{
    auto* data = new ClipboardData(*this, linkSource);
    data->AddRef();
    return data;
}

// ---- The objects -----------------------------------------------------------------------

#define COUNT(field)        \
    do {                    \
        if (server_)        \
            ++server_->field; \
    } while (0)

// Contents, extent and colour are copied at creation, so changing them on the server affects
// objects made later. The status flags, the in-place switch and failLoads are read from the server
// at the time of each call.
OleTestObject::OleTestObject(OleTestServer& server)
    : server_(&server), contents_(server.contents), extent_(server.extent), colour_(server.colour)
{
    server.objects.push_back(this);
    ++server.created;
}

OleTestObject::~OleTestObject()
{
    if (window_)
        ::DestroyWindow(window_);
    if (adviseHolder_)
        adviseHolder_->Release();
    if (viewSink_)
        viewSink_->Release();
    if (site_)
        site_->Release();
    // Null once the server has ended before the object; its list and counters are gone then and
    // must not be touched.
    if (server_) {
        auto& list = server_->objects;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        ++server_->destroyed;
    }
}

ULONG STDMETHODCALLTYPE OleTestObject::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE OleTestObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // The object has several bases that each carry an IUnknown. The one of IOleObject stands for
    // the identity of the object, so it is the one given for every request for IUnknown.
    if (iid == IID_IUnknown || iid == IID_IOleObject)
        *object = static_cast<IOleObject*>(this);
    else if (iid == IID_IDataObject)
        *object = static_cast<IDataObject*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2)
        *object = static_cast<IViewObject2*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStorage)
        *object = static_cast<IPersistStorage*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
        *object = static_cast<IOleInPlaceObject*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

void OleTestObject::SendViewChange()
{
    // The index -1 stands for the whole of the content. Without a sink the change goes unreported.
    if (viewSink_)
        viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

// IOleObject

HRESULT STDMETHODCALLTYPE OleTestObject::SetClientSite(IOleClientSite* site)
{
    // Adding the reference before releasing the former site keeps a site alive that is set a
    // second time. Null lets go of the site.
    if (site)
        site->AddRef();
    if (site_)
        site_->Release();
    site_ = site;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = site_;
    // Having no site is not an error: the caller gets null and S_OK.
    if (site_)
        site_->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::Close(DWORD option)
{
    COUNT(closes);
    // The steps run from the inside out: leave the site's window, report the open window as
    // hidden, save if asked, and tell the sinks last, so that they hear of the closing when the
    // saving is done.
    InPlaceDeactivate();
    if (open_) {
        open_ = false;
        if (site_)
            site_->OnShowWindow(FALSE);
    }
    // The other save options close without saving. SaveObject asks the container, which comes back
    // through IPersistStorage::Save, and a success there clears dirty_.
    if (option == OLECLOSE_SAVEIFDIRTY && dirty_ && site_)
        site_->SaveObject();
    if (adviseHolder_)
        adviseHolder_->SendOnClose();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetClipboardData(DWORD, IDataObject** data)
{
    if (data)
        *data = nullptr;
    return E_NOTIMPL;
}

// Answers whether the object is now active in place. On false DoVerb opens the object in a window
// of its own or declines, depending on the verb.
bool OleTestObject::ActivateInPlace(IOleClientSite* site)
{
    // Already in place: at most the user interface is activated again, and no second window is
    // made.
    if (inPlaceActive_) {
        if (!uiActive_ && inPlaceSite_) {
            inPlaceSite_->OnUIActivate();
            uiActive_ = true;
        }
        return true;
    }
    IOleInPlaceSite* inPlaceSite = nullptr;
    if (!site || FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
        return false;
    // Compared with S_OK itself, because a site refuses with S_FALSE, which counts as a success
    // code. OnInPlaceActivate is called only on a site that has agreed.
    if (inPlaceSite->CanInPlaceActivate() != S_OK || FAILED(inPlaceSite->OnInPlaceActivate())) {
        inPlaceSite->Release();
        return false;
    }
    // Keeps the reference from QueryInterface, which InPlaceDeactivate gives back. The frame and
    // the UI window filled in below arrive with references as well and are released there too.
    inPlaceSite_ = inPlaceSite;
    inPlaceActive_ = true;
    HWND parent = nullptr;
    inPlaceSite_->GetWindow(&parent);
    RECT position = {0, 0, 0, 0}, clip = {0, 0, 0, 0};
    OLEINPLACEFRAMEINFO info = {};
    // The structure's size has to be set before the call, as the site may check it to know which
    // version it is filling in.
    info.cb = sizeof info;
    inPlaceSite_->GetWindowContext(&frame_, &uiWindow_, &position, &clip, &info);
    placed = position;
    // The site gives edges, while the window wants a corner and a size: a place of {20, 20, 420,
    // 320} makes a window at (20, 20), 400 by 300.
    window_ = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, position.left, position.top,
                                position.right - position.left, position.bottom - position.top, parent, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    inPlaceSite_->OnUIActivate();
    uiActive_ = true;
    if (frame_)
        frame_->SetActiveObject(nullptr, L"Test Object");
    return true;
}

HRESULT STDMETHODCALLTYPE OleTestObject::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                                LPCRECT position)
{
    // Recorded before anything is decided, so refused and unknown verbs are on the list too. A
    // missing position is recorded as an empty rectangle.
    if (server_) {
        OleTestServer::Verb asked = {verb, position ? *position : RECT{0, 0, 0, 0}, parent};
        server_->verbs.push_back(asked);
    }
    // Without a site in the call, the one given by SetClientSite is used. It may be null as well,
    // so each use below tests it.
    if (!site)
        site = site_;
    switch (verb) {
    case OLEIVERB_HIDE:
        // An object in place is taken out of it; an open one reports its window as hidden. An
        // object that is neither has nothing to hide and succeeds.
        if (inPlaceActive_)
            return InPlaceDeactivate();
        if (open_) {
            open_ = false;
            if (site)
                site->OnShowWindow(FALSE);
        }
        return S_OK;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_OPEN:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
        // OLEIVERB_OPEN passes over the in-place attempt, since it asks for a separate window. The
        // others try it first if the server allows it.
        if (verb != OLEIVERB_OPEN && server_ && server_->inPlace && ActivateInPlace(site))
            return S_OK;
        // These two verbs mean in-place activation and nothing else, so they are declined rather
        // than answered with an open window. Primary and show go on to open.
        if (verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_INPLACEACTIVATE)
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        if (site) {
            site->ShowObject();
            site->OnShowWindow(TRUE);
        }
        // Remembered so that a later hide or close sends the matching OnShowWindow(FALSE), and
        // sends it once.
        open_ = true;
        return S_OK;
    default:
        // A success code, so a caller that tests with FAILED does not see it and has to compare
        // the value.
        return OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT STDMETHODCALLTYPE OleTestObject::EnumVerbs(IEnumOLEVERB** verbs)
{
    if (verbs)
        *verbs = nullptr;
    // Tells the caller to take the verbs from the registry entry of the class.
    return OLE_S_USEREG;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetUserClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // The class id is held by the server alone, so there is no answer once the server is gone.
    if (!server_)
        return E_UNEXPECTED;
    *clsid = server_->ClassId();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetUserType(DWORD form, LPOLESTR* name)
{
    if (!name)
        return E_POINTER;
    // The short form comes from its own field; every other form gets the full user type. Without a
    // server, both fall back on a fixed name. The caller frees the string with CoTaskMemFree.
    if (form == USERCLASSTYPE_SHORT) {
        const std::wstring shortType = server_ ? server_->shortUserType : std::wstring(L"Test Object");
        *name = static_cast<LPOLESTR>(::CoTaskMemAlloc((shortType.size() + 1) * sizeof(OLECHAR)));
        if (*name)
            std::copy(shortType.c_str(), shortType.c_str() + shortType.size() + 1, *name);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    *name = CopyToTaskMemory(server_ ? server_->UserType() : std::string("Test Object"));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE OleTestObject::SetExtent(DWORD, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    // The new size shows in GetExtent and in pictures made from now on. It is taken for any aspect
    // and does not send a view change.
    extent_ = *size;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetExtent(DWORD, SIZEL* size)
{
    // Counted before the argument is checked, so calls with a null pointer count as well.
    COUNT(extentQueries);
    if (!size)
        return E_POINTER;
    *size = extent_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::Advise(IAdviseSink* sink, DWORD* connection)
{
    // OLE's holder keeps the list of sinks and is made at the first call. An object that nobody
    // advises has none, which Close, Save and Unadvise allow for.
    if (!adviseHolder_ && FAILED(::CreateOleAdviseHolder(&adviseHolder_)))
        return E_OUTOFMEMORY;
    return adviseHolder_->Advise(sink, connection);
}

HRESULT STDMETHODCALLTYPE OleTestObject::Unadvise(DWORD connection)
{
    return adviseHolder_ ? adviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT STDMETHODCALLTYPE OleTestObject::EnumAdvise(IEnumSTATDATA** advises)
{
    if (!adviseHolder_) {
        if (advises)
            *advises = nullptr;
        return E_FAIL;
    }
    return adviseHolder_->EnumAdvise(advises);
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetMiscStatus(DWORD, DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = server_ ? server_->miscStatus : 0;
    return S_OK;
}

// IDataObject

HRESULT STDMETHODCALLTYPE OleTestObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_POINTER;
    std::memset(medium, 0, sizeof *medium);
    // One format is offered, the metafile picture. The medium is tested as a bit, since a caller
    // may accept several at once.
    if (format->cfFormat != CF_METAFILEPICT || !(format->tymed & TYMED_MFPICT))
        return DV_E_FORMATETC;
    medium->tymed = TYMED_MFPICT;
    // Drawn afresh from the current colour and extent for each call; the caller owns the picture
    // and frees it.
    medium->hMetaFilePict = NewColourPicture(colour_, extent_);
    return medium->hMetaFilePict ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE OleTestObject::QueryGetData(FORMATETC* format)
{
    if (!format)
        return E_POINTER;
    return format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT) ? S_OK : DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    if (out)
        out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE OleTestObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (!formats)
        return E_POINTER;
    // The set direction is declined, as the object lists formats it can give, not ones it takes.
    if (direction != DATADIR_GET) {
        *formats = nullptr;
        return E_NOTIMPL;
    }
    auto* list = new FormatList({{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT}});
    list->AddRef();
    *formats = list;
    return S_OK;
}

// IViewObject2

HRESULT STDMETHODCALLTYPE OleTestObject::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                              LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                              ULONG_PTR)
{
    // The call and its aspect are recorded even when the missing target below makes it fail.
    COUNT(draws);
    if (server_)
        server_->drawnAspects.push_back(aspect);
    if (!dc || !bounds)
        return E_INVALIDARG;
    // Fills the whole of the bounds with the object's colour for any aspect. FillRect leaves out
    // the right and bottom edges, so neighbouring areas do not overlap.
    const RECT area = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    HBRUSH brush = ::CreateSolidBrush(colour_);
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set)
{
    if (set)
        *set = nullptr;
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE OleTestObject::SetAdvise(DWORD aspects, DWORD, IAdviseSink* sink)
{
    // There is room for one view sink, so a new one replaces the former and null disconnects it.
    // The new sink is referenced first in case it is the same one.
    if (sink)
        sink->AddRef();
    if (viewSink_)
        viewSink_->Release();
    viewSink_ = sink;
    viewAspects_ = aspects;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink)
{
    // Each of the three results is optional. The flags come back as 0 because SetAdvise does not
    // keep them, and the sink leaves with a reference for the caller.
    if (aspects)
        *aspects = viewAspects_;
    if (flags)
        *flags = 0;
    if (sink) {
        *sink = viewSink_;
        if (viewSink_)
            viewSink_->AddRef();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size)
{
    // Goes on to the IOleObject form, so a query by either interface is counted, once.
    return GetExtent(aspect, size);
}

// IPersistStorage

HRESULT STDMETHODCALLTYPE OleTestObject::InitNew(IStorage*)
{
    COUNT(initNews);
    // A new object has not been saved yet, so closing it with OLECLOSE_SAVEIFDIRTY asks the site
    // to save it.
    dirty_ = true;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::Load(IStorage* storage)
{
    COUNT(loads);
    if (!storage)
        return E_POINTER;
    // Lets a test make loading fail on demand, before the storage is touched and with the contents
    // unchanged.
    if (server_ && server_->failLoads)
        return STG_E_READFAULT;
    IStream* stream = nullptr;
    HRESULT result = storage->OpenStream(OleTestServer::kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                         &stream);
    if (FAILED(result))
        return result;
    STATSTG stat = {};
    // STATFLAG_NONAME leaves out the stream's name, which would otherwise be allocated for the
    // caller to free.
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string text(size_t(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    // An empty stream is a valid empty text; the read is skipped and the count stays 0.
    if (!text.empty())
        stream->Read(&text[0], ULONG(text.size()), &read);
    stream->Release();
    // Cut to the bytes that arrived, so a short read does not leave zeros at the end of the
    // contents.
    text.resize(read);
    contents_ = text;
    dirty_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::Save(IStorage* storage, BOOL)
{
    COUNT(saves);
    // The writing is done by the server, so an object that has outlived it cannot be saved.
    if (!storage || !server_)
        return E_UNEXPECTED;
    const HRESULT result = server_->WriteStorage(storage, contents_);
    if (SUCCEEDED(result)) {
        // The object counts as saved and its sinks hear of it only after the write succeeded;
        // after a failure it stays dirty and can be saved again.
        dirty_ = false;
        if (adviseHolder_)
            adviseHolder_->SendOnSave();
    }
    return result;
}

// IOleInPlaceObject

HRESULT STDMETHODCALLTYPE OleTestObject::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = window_;
    // The window exists only while the object is active in place. At other times the caller gets
    // null and E_FAIL.
    return window_ ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE OleTestObject::UIDeactivate()
{
    if (!uiActive_)
        return S_OK;
    // Cleared before the calls out, so that a call coming back from the frame or the site ends at
    // the test above instead of repeating them.
    uiActive_ = false;
    COUNT(uiDeactivations);
    // The frame drops its active object before the site restores its own menu and border.
    if (frame_)
        frame_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_)
        inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::InPlaceDeactivate()
{
    if (!inPlaceActive_)
        return S_OK;
    // Keeps itself while the site lets go of it; a verb the site sends
    // meanwhile finds it no longer active.
    AddRef();
    inPlaceActive_ = false;
    // Needs frame_ and inPlaceSite_, so it runs before either is given up below.
    UIDeactivate();
    if (window_)
        ::DestroyWindow(window_);
    window_ = nullptr;
    COUNT(inPlaceDeactivations);
    // The member is emptied before the site is called, and the local copy keeps the reference for
    // the call and the release after it.
    IOleInPlaceSite* site = inPlaceSite_;
    inPlaceSite_ = nullptr;
    if (site) {
        site->OnInPlaceDeactivate();
        site->Release();
    }
    if (frame_) {
        frame_->Release();
        frame_ = nullptr;
    }
    if (uiWindow_) {
        uiWindow_->Release();
        uiWindow_ = nullptr;
    }
    // May be the last reference and delete the object, so no member is used after it.
    Release();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleTestObject::SetObjectRects(LPCRECT position, LPCRECT)
{
    if (!position)
        return E_POINTER;
    // Remembered even without a window. The clip rectangle is not used.
    placed = *position;
    if (window_)
        ::MoveWindow(window_, position->left, position->top, position->right - position->left,
                     position->bottom - position->top, TRUE);
    return S_OK;
}
