// The three parts of OVOleDocObject, for its own sources: each counts its
// own references and hands QueryInterface, AddRef and Release on to the
// outer object.
#pragma once

#include "storage/OVOleDocObject.h"

// Answers of OLE_S_USEREG send the caller to the registry for the verbs, the user type and the
// status bits, so these methods leave their out parameters untouched. The client site and the
// advise holder live in the outer object, where SendNotify can reach them.
class OVOleDocObject::OlePart : public IOleObject {
public:
    // The outer object is kept as a plain pointer without AddRef, so it must outlive the part.
    explicit OlePart(OVOleDocObject* outer) : m_outer(outer) {}
    virtual ~OlePart() = default;

    // Asking any part gives the outer object's answer, which keeps the COM rule that all
    // interfaces of one object lead to the same IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return m_outer->QueryInterface(iid, object);
    }
    // Counts twice and returns the outer total. Two AddRef calls here and one on the data part
    // leave 2 and 1 in the parts and 3 in the outer object, and the third call returns 3.
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_references;
        return m_outer->AddRef();
    }
    // The part's count stops at zero instead of wrapping round, and reaching zero deletes nothing.
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (m_references)
            --m_references;
        return m_outer->Release();
    }

    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return OLE_S_USEREG; }
    // GetData has the document draw the picture at each request, so no stored picture has to be
    // brought up to date.
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advises) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override { return OLE_S_USEREG; }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

private:
    OVOleDocObject* m_outer;
    ULONG m_references = 0;
};

// Holds no data of its own: pictures and descriptors are made per request from the outer object's
// document, and the advise holder is a field of the outer object.
class OVOleDocObject::DataPart : public IDataObject {
public:
    explicit DataPart(OVOleDocObject* outer) : m_outer(outer) {}
    virtual ~DataPart() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return m_outer->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_references;
        return m_outer->AddRef();
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (m_references)
            --m_references;
        return m_outer->Release();
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advises) override;

private:
    OVOleDocObject* m_outer;
    ULONG m_references = 0;
};

// Works on the outer object's held storage and "CONTENTS" stream, which are set and released as a
// pair. InitNew and Load refuse with E_UNEXPECTED while a storage is held.
class OVOleDocObject::PersistPart : public IPersistStorage {
public:
    explicit PersistPart(OVOleDocObject* outer) : m_outer(outer) {}
    virtual ~PersistPart() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return m_outer->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_references;
        return m_outer->AddRef();
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (m_references)
            --m_references;
        return m_outer->Release();
    }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // No changes are tracked: the answer is S_OK whenever there is a document and S_FALSE without
    // one.
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
    // Leaves the held pair as it is, even when writing into another storage; moving over to that
    // storage is left to SaveCompleted.
    HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
    // Opens the new stream before releasing the held pair, so a failure keeps the old one. A null
    // storage changes nothing.
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

private:
    OVOleDocObject* m_outer;
    ULONG m_references = 0;
};
