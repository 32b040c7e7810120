// A tiny OLE server inside the test program, for the container's tests: a
// class whose factory is registered for the process (CoRegisterClassObject)
// and whose keys (user type, Insertable) are in the registry, so that
// OleCreate, OleLoad, OleCreateFromData and the Insert Object dialog find
// it. Its objects answer IOleObject, IDataObject, IViewObject2 (they paint
// their rectangle in one known colour), IPersistStorage (one known stream)
// and IOleInPlaceObject, activate in place when the site lets them, and
// count every call. The server also makes clipboard data as the object's
// program would offer it.
#pragma once

#include <ole2.h>

#include <string>
#include <vector>

class OleTestObject;

class OleTestServer {
public:
    // The stream every object keeps its contents in.
    static constexpr const wchar_t* kStreamName = L"TestContents";

    // Registers the class `clsid` under `userType` (keys and factory). Each
    // test program uses a class of its own, since programs run side by side.
    OleTestServer(const CLSID& clsid, const char* userType);
    ~OleTestServer();
    OleTestServer(const OleTestServer&) = delete;
    OleTestServer& operator=(const OleTestServer&) = delete;

    const CLSID& ClassId() const { return clsid_; }
    const std::string& UserType() const { return userType_; }
    // The program is gone: the factory is revoked (the keys stay, as they
    // do for an uninstalled program that left them).
    void Revoke();

    // What new objects are like.
    SIZEL extent = {2540, 1270}; // HIMETRIC
    COLORREF colour = RGB(0, 160, 0);
    DWORD miscStatus = 0;
    bool inPlace = true; // activates in place when the site lets it
    std::string contents = "test contents";
    std::wstring shortUserType = L"Test Object"; // GetUserType's short form
    bool failLoads = false; // Load answers a read fault: the object cannot be made from data

    // What the objects were asked.
    struct Verb {
        LONG verb;
        RECT position;
        HWND parent;
    };
    std::vector<Verb> verbs;
    std::vector<DWORD> drawnAspects;
    int created = 0;
    int destroyed = 0;
    int initNews = 0;
    int loads = 0;
    int saves = 0;
    int closes = 0;
    int extentQueries = 0;
    int draws = 0;
    int uiDeactivations = 0;
    int inPlaceDeactivations = 0;
    // The live objects, oldest first.
    std::vector<OleTestObject*> objects;
    OleTestObject* Last() const { return objects.empty() ? nullptr : objects.back(); }

    // A data object as the server's program puts on the clipboard: a new
    // object with the server's contents as "Embed Source", its "Object
    // Descriptor" and a metafile picture; with `linkSource` also "Link
    // Source" and "Link Source Descriptor". The caller releases it.
    IDataObject* NewClipboardData(bool linkSource = false);
    // Writes an object's storage as OLE saves it: class and stream.
    HRESULT WriteStorage(IStorage* storage, const std::string& text) const;

private:
    class Factory;
    friend class OleTestObject;

    CLSID clsid_;
    std::string userType_;
    Factory* factory_ = nullptr;
    DWORD registration_ = 0;
};

// One object of the test server.
class OleTestObject final : public IOleObject,
                      public IDataObject,
                      public IViewObject2,
                      public IPersistStorage,
                      public IOleInPlaceObject {
public:
    explicit OleTestObject(OleTestServer& server);

    const std::string& Contents() const { return contents_; }
    void SetContents(const std::string& contents)
    {
        contents_ = contents;
        dirty_ = true;
    }
    bool IsInPlaceActive() const { return inPlaceActive_; }
    bool IsUIActive() const { return uiActive_; }
    bool IsOpen() const { return open_; }
    HWND Window() const { return window_; }
    IOleClientSite* ClientSite() const { return site_; }
    // The object's picture changed: the advised view sinks hear it.
    void SendViewChange();
    ULONG References() const { return references_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD option) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                                     LPCRECT position) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* name) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advises) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject: a metafile picture of the object.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // IViewObject2
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectData, DVTARGETDEVICE* device,
                                   HDC targetDC, HDC dc, LPCRECTL bounds, LPCRECTL windowBounds,
                                   BOOL(STDMETHODCALLTYPE* proceed)(ULONG_PTR), ULONG_PTR argument) override;
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) override;
    HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

    // IPersistStorage
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override { return S_OK; }

    // IOleWindow and IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

    // Where the object was last placed in place (SetObjectRects or the
    // window context).
    RECT placed = {0, 0, 0, 0};

private:
    friend class OleTestServer;
    ~OleTestObject();
    bool ActivateInPlace(IOleClientSite* site);

    OleTestServer* server_;
    ULONG references_ = 0;
    std::string contents_;
    SIZEL extent_;
    COLORREF colour_;
    bool dirty_ = false;
    bool open_ = false;
    bool inPlaceActive_ = false;
    bool uiActive_ = false;
    HWND window_ = nullptr;
    IOleClientSite* site_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    IOleInPlaceFrame* frame_ = nullptr;
    IOleInPlaceUIWindow* uiWindow_ = nullptr;
    IOleAdviseHolder* adviseHolder_ = nullptr;
    IAdviseSink* viewSink_ = nullptr;
    DWORD viewAspects_ = 0;
};
