// The data object through which the clipboard and drag and drop see a
// selection of the program: the transfer document as "Embed Source" with its
// "Object Descriptor", a metafile picture and a bitmap of the selection, and
// the private record "OrvantaProData". Reference-counted, made with a count
// of 0. It keeps its transfer document alive for as long as it lives, so a
// request that comes after the program let go of the document still finds
// it; the pictures are drawn from it on their first request.
#pragma once

#include "foundation/VComPtr.h"
#include "model/OVIdentityStamp.h"
#include "storage/OVClipPrivateRecord.h"

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <memory>
#include <vector>

class OVDocument;

class OVClipDataObject : public IDataObject {
public:
    OVClipDataObject(std::shared_ptr<OVDocument> document, int32_t drawing, bool unlockedOnly);
    OVClipDataObject(const OVClipDataObject&) = delete;
    OVClipDataObject& operator=(const OVClipDataObject&) = delete;

    // IUnknown and IDataObject, in table order.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** enumerator) override;

    // The five formats offered, in the order requests are tested.
    static std::vector<FORMATETC> OfferedFormats();

    // What CreateSelectionDataObject fills in.
    void SetPrivateRecord(const OVClipPrivateRecord& record) { record_ = record; }
    const OVClipPrivateRecord& PrivateRecord() const { return record_; }
    void SetHimetricSize(SIZE size) { himetric_ = size; }
    SIZE HimetricSize() const { return himetric_; }
    OVDocument* TransferDocument() const { return document_.get(); }
    int32_t Drawing() const { return drawing_; }

    // Saves a transfer document into `storage` as an embedded object of the
    // program's class, through the document's embedding object. False when
    // the storage cannot take it.
    static bool SaveTransferDocument(OVDocument& document, IStorage* storage);

private:
    virtual ~OVClipDataObject();

    // The row of the format table that answers `format`, -1 for none.
    static int FindRow(const FORMATETC& format);
    // The storage holding the saved transfer document, made on first use;
    // null when it cannot be made.
    IStorage* SavedStorage();
    // The pictures, drawn on their first request; null when they cannot be.
    HGLOBAL MetafilePicture();
    HBITMAP Bitmap();

    LONG refs_ = 0;
    POINT position_ = {0, 0};  // reserved, given as the descriptor's point
    std::shared_ptr<OVDocument> document_;
    int32_t drawing_ = 0;
    bool unlockedOnly_ = false;
    HGLOBAL metafilePicture_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    bool metafileTried_ = false;
    bool bitmapTried_ = false;
    VComPtr<IStorage> saved_;
    bool saveTried_ = false;
    OVClipPrivateRecord record_;
    SIZE himetric_ = {0, 0};
};

// A drag's part of the private record: the stamp of the dragging view's
// drawing, and the tracker as only the source process can use it.
struct OVClipDragSource {
    int32_t drawing = 0;  // the dragging view's drawing number, also in the transfer document
    OVIdentityStamp viewDrawingStamp = {};
    uint32_t tracker = 0;
};

// The data object of a transfer document's drawing (for a drag, the one of
// the dragging view's drawing number): bounds of its objects (only the
// unlocked ones with `unlockedOnly`), HIMETRIC size and private record; the
// transfer drawing is resized to the selection. Null without objects, a
// manager for one of them, or memory. The caller takes the first reference.
OVClipDataObject* CreateSelectionDataObject(std::shared_ptr<OVDocument> transfer, bool unlockedOnly,
                                            const OVClipDragSource* drag, int32_t drawing);
