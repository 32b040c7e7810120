// What the clipboard tests share: the running program with its chart view,
// keys through the frame's accelerators, clicks at document points, another
// program's clipboard window, and a data object made to order.
#pragma once

#include "foundation/VComPtr.h"
#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/ShellProgram.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>

#include <initializer_list>
#include <string>
#include <vector>

// Puts blocks on the clipboard from a window of its own, as another program
// would, or keeps the clipboard open as a program in the middle of a copy.
class ForeignClipboard {
public:
    ForeignClipboard();
    ~ForeignClipboard();
    ForeignClipboard(const ForeignClipboard&) = delete;
    ForeignClipboard& operator=(const ForeignClipboard&) = delete;
    // Empties the clipboard and hands it `handle` under `format`.
    bool Put(UINT format, HANDLE handle);
    bool PutBytes(UINT format, const void* bytes, size_t size);
    bool Hold();
    void Release();
    HWND Window() const { return window_; }

private:
    HWND window_ = nullptr;
    bool open_ = false;
};

// A metafile picture block with a small metafile in it.
HGLOBAL MakeMetafilePict(LONG mapping, LONG xExt, LONG yExt);
// Whether the clipboard can be opened now: nobody left it open.
bool ClipboardIsClosed();

// A data object that answers the formats it is given, as another instance of
// the program or a damaged one would put them.
class StaticDataObject : public IDataObject {
public:
    StaticDataObject() = default;
    void AddGlobal(UINT format, std::vector<uint8_t> bytes);
    // Embed Source: a copy of `storage` for every request.
    void SetStorage(IStorage* storage);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    virtual ~StaticDataObject() = default;
    struct Global {
        UINT format;
        std::vector<uint8_t> bytes;
    };
    long refs_ = 0;
    std::vector<Global> globals_;
    VComPtr<IStorage> storage_;
};

// The program started with one untitled document, its chart view active.
class ClipboardProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    OVChartWindow* Chart() const { return chart; }
    OVDocument* Document() const { return chart->GetOVDocument(); }
    OVDrawing* Drawing() const { return chart->GetDrawing(); }
    OVDocDefaults* Defaults() const { return Document()->GetDefaults(); }
    OVObjectRecord* Record(OVObjectId id) const { return Drawing()->GetObject(id); }
    OVObjectId Add(int32_t kind, VRect bounds);
    void Select(std::initializer_list<OVObjectId> ids);
    // The listed objects of the view's drawing, bottom first.
    std::vector<OVObjectId> Listed() const;
    std::vector<OVObjectId> NewSince(const std::vector<OVObjectId>& before) const;
    // Ctrl and a key through the frame's accelerators, then the posted
    // commands run.
    void CtrlKey(char key);
    // A menu command sent to the main frame, then the posted commands run.
    void Command(UINT id);
    // A click with the arrow at a document point of the view.
    void Click(VPoint document);
    // Opens a new document (Ctrl+N) whose view becomes the active one.
    void NewDocument();
    // Whether the clipboard holds the program's copy behind the
    // application's transfer document.
    bool ClipboardHoldsOurCopy() const;
    // Copy (Ctrl+C or Ctrl+X) until the clipboard holds it; false when
    // another program kept taking it.
    bool CopyWith(char key);

    ShellProgram program;
    OVChartWindow* chart = nullptr;
};
