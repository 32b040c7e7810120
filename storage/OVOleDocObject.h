// The document's own OLE object, written directly against the interfaces: it
// saves the document into any compound storage as an embedded object of the
// program's class (what the clipboard's "Embed Source" is made from), loads
// a document from such a storage, hands out a metafile picture and the
// object descriptor of the top drawing, and relays notifications to a
// client site. An outer IUnknown and three parts (IOleObject, IDataObject,
// IPersistStorage), each a small object of its own that hands QueryInterface,
// AddRef and Release on to the outer one. References are counted only: the
// document owns the object and destroys it with itself.
#pragma once

#include "foundation/OVStringTable.h"

#include <ole2.h>

#include <memory>
#include <string>

class OVDocument;

class OVOleDocObject : public IUnknown {
public:
    explicit OVOleDocObject(OVDocument* document);
    ~OVOleDocObject();
    OVOleDocObject(const OVOleDocObject&) = delete;
    OVOleDocObject& operator=(const OVOleDocObject&) = delete;

    // Makes the string table (ids 1 to 1000) and the three parts; false when
    // one cannot be made.
    bool CreateParts();

    OVDocument* Document() const { return m_document; }
    // The parts (not referenced for the caller); null before CreateParts.
    IOleObject* GetOleObject() const;
    IDataObject* GetDataObject() const;
    IPersistStorage* GetPersistStorage() const;
    // The storage and "CONTENTS" stream held (not referenced), null when none.
    IStorage* GetHeldStorage() const { return m_storage; }
    IStream* GetHeldContents() const { return m_contents; }
    ULONG GetReferenceCount() const { return m_references; }
    bool HasHostNames() const { return m_hostNames; }

    // Notifications: 0 the advise sinks hear of a save, 3 the client site
    // saves the object (with a document), 5 and 6 it shows or hides the
    // object's window, 7 it shows the object. Nothing without a sink or site.
    enum Notify { kNotifySaved = 0, kNotifySaveObject = 3, kNotifyShown = 5, kNotifyHidden = 6, kNotifyShowObject = 7 };
    void SendNotify(int kind);

    // The string resources the object uses.
    static constexpr UINT kSavePromptId = 1;
    static constexpr UINT kSaveCaptionId = 2;
    static constexpr UINT kUserTypeId = 3;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return m_references ? --m_references : 0; }

private:
    class OlePart;
    class DataPart;
    class PersistPart;

    // The top drawing's size in HIMETRIC.
    SIZE TopDrawingExtent() const;
    // The user type of the string table, wide.
    std::wstring UserType() const;
    // The document written into `storage` through a directory over it.
    bool WriteDocument(IStorage* storage);
    // Releases and forgets the held stream and storage.
    void ReleaseHeld();

    ULONG m_references = 0;
    uint8_t m_hostNames = 0;
    PersistPart* m_persist = nullptr;
    IStorage* m_storage = nullptr;
    IStream* m_contents = nullptr;
    DataPart* m_data = nullptr;
    IDataAdviseHolder* m_dataAdvise = nullptr;
    CLIPFORMAT m_embedSource = 0;
    IOleAdviseHolder* m_oleAdvise = nullptr;
    IOleClientSite* m_site = nullptr;
    OlePart* m_ole = nullptr;
    OVDocument* m_document;
    std::unique_ptr<OVStringTable> m_strings;
};
