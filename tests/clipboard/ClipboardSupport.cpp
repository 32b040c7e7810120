/*
 * Lets the clipboard tests play both sides: another program that owns or blocks the clipboard, a
 * data object with chosen contents, and the running program itself. The fixture starts the
 * program, drives it with real keys, menu commands and mouse messages, and then runs the commands
 * these have queued, so results can be checked as soon as a helper returns. The helpers work on
 * the window in chart, which NewDocument moves to the new document's view. Because the clipboard
 * is shared with the whole desktop, a copy is confirmed by its stamp and tried again if something
 * else got in between.
 */
#include "ClipboardSupport.h"

#include "shell/OVApp.h"
#include "storage/OVClipFormats.h"
#include "storage/OVClipPrivateRecord.h"
#include "storage/OVFormatEnumerator.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <cstring>

// ---- Another program's clipboard --------------------------------------------------

ForeignClipboard::ForeignClipboard()
{
    // The predefined STATIC class needs no registration, and without WS_VISIBLE the window stays
    // hidden. It exists to give the clipboard an owner other than the program's windows.
    window_ = ::CreateWindowA("STATIC", "other program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr);
}

ForeignClipboard::~ForeignClipboard()
{
    // A clipboard still held by this window has to be closed before the window is destroyed.
    Release();
    ::DestroyWindow(window_);
}

// Replaces the clipboard's whole contents with one format. On success the system owns the handle;
// on false it still belongs to the caller, who has to free it.
bool ForeignClipboard::Put(UINT format, HANDLE handle)
{
    if (!::OpenClipboard(window_))
        return false;
    ::EmptyClipboard();
    const bool set = ::SetClipboardData(format, handle) != nullptr;
    ::CloseClipboard();
    return set;
}

bool ForeignClipboard::PutBytes(UINT format, const void* bytes, size_t size)
{
    // GlobalAlloc with a size of zero gives a moveable block that cannot be locked, so at least
    // one byte is requested.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    std::memcpy(::GlobalLock(block), bytes, size);
    ::GlobalUnlock(block);
    // Freed only when Put fails, since an accepted block belongs to the clipboard.
    if (Put(format, block))
        return true;
    ::GlobalFree(block);
    return false;
}

// Leaves the clipboard open on purpose, so that other windows cannot open it until Release or the
// destructor runs.
bool ForeignClipboard::Hold()
{
    open_ = ::OpenClipboard(window_) != FALSE;
    return open_;
}

void ForeignClipboard::Release()
{
    // Closes only what Hold opened, so calling it again, or without a hold, does nothing.
    if (open_)
        ::CloseClipboard();
    open_ = false;
}

// Builds a picture block around a metafile with one rectangle drawn in it. The extents are stored
// as given, including negative, zero or oversized ones, because the tests need such values. The
// caller owns the block and its metafile until a clipboard accepts them.
HGLOBAL MakeMetafilePict(LONG mapping, LONG xExt, LONG yExt)
{
    HDC recorder = ::CreateMetaFileA(nullptr);
    ::Rectangle(recorder, 0, 0, 100, 100);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(block));
    picture->mm = mapping;
    picture->xExt = xExt;
    picture->yExt = yExt;
    // CloseMetaFile ends the recording, invalidates the device context and hands back the
    // metafile.
    picture->hMF = ::CloseMetaFile(recorder);
    ::GlobalUnlock(block);
    return block;
}

// Tries to open the clipboard itself, which fails while another window has it open. The tests use
// it to see that a paste, refused or not, has closed it again.
bool ClipboardIsClosed()
{
    if (!::OpenClipboard(nullptr))
        return false;
    ::CloseClipboard();
    return true;
}

// ---- A data object made to order -----------------------------------------------------

void StaticDataObject::AddGlobal(UINT format, std::vector<uint8_t> bytes)
{
    globals_.push_back(Global{format, std::move(bytes)});
}

void StaticDataObject::SetStorage(IStorage* storage) { storage_ = VComPtr<IStorage>::Retain(storage); }

HRESULT StaticDataObject::QueryInterface(REFIID iid, void** object)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG StaticDataObject::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const long left = --refs_;
    if (left == 0)
        delete this;
    return ULONG(left);
}

// Serves the storage under the embed format and the added blocks under theirs. Every answer is a
// new copy, so the receiver can release the medium without touching what this object holds.
HRESULT StaticDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    *medium = STGMEDIUM{};
    if (format->cfFormat == OVClipFormats::EmbedSource() && storage_ && (format->tymed & TYMED_ISTORAGE)) {
        // The copy is a temporary storage that disappears on its last release, and ownership
        // passes to the caller through the medium.
        IStorage* copy = nullptr;
        if (FAILED(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                      0, &copy)))
            return E_OUTOFMEMORY;
        storage_->CopyTo(0, nullptr, nullptr, copy);
        medium->tymed = TYMED_ISTORAGE;
        medium->pstg = copy;
        return S_OK;
    }
    for (const Global& global : globals_)
        if (global.format == format->cfFormat && (format->tymed & TYMED_HGLOBAL)) {
            HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, global.bytes.size() ? global.bytes.size() : 1);
            std::memcpy(::GlobalLock(block), global.bytes.data(), global.bytes.size());
            ::GlobalUnlock(block);
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = block;
            return S_OK;
        }
    return DV_E_FORMATETC;
}

// Here the caller brings the storage and the contents are copied into it. Global blocks are
// refused on this path and can be had only through GetData.
HRESULT StaticDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    if (format->cfFormat != OVClipFormats::EmbedSource() || !storage_ || medium->tymed != TYMED_ISTORAGE ||
        !medium->pstg)
        return DV_E_FORMATETC;
    return storage_->CopyTo(0, nullptr, nullptr, medium->pstg);
}

// Gives the same answer as GetData would for a format, without copying anything.
HRESULT StaticDataObject::QueryGetData(FORMATETC* format)
{
    if (format->cfFormat == OVClipFormats::EmbedSource())
        return storage_ && (format->tymed & TYMED_ISTORAGE) ? S_OK : DV_E_FORMATETC;
    for (const Global& global : globals_)
        if (global.format == format->cfFormat && (format->tymed & TYMED_HGLOBAL))
            return S_OK;
    return DV_E_FORMATETC;
}

HRESULT StaticDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

// Lists the storage first and then the blocks in the order they were added, so a receiver that
// takes the first format it knows meets the storage before the others.
HRESULT StaticDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator)
{
    *enumerator = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    auto entry = [](UINT format, DWORD tymed) {
        FORMATETC made = {};
        made.cfFormat = CLIPFORMAT(format);
        made.dwAspect = DVASPECT_CONTENT;
        made.lindex = -1;
        made.tymed = tymed;
        return made;
    };
    if (storage_)
        formats.push_back(entry(OVClipFormats::EmbedSource(), TYMED_ISTORAGE));
    for (const Global& global : globals_)
        formats.push_back(entry(global.format, TYMED_HGLOBAL));
    *enumerator = OVFormatEnumerator::Create(formats);
    return *enumerator ? S_OK : E_OUTOFMEMORY;
}

// ---- The running program ------------------------------------------------------------------

void ClipboardProgramTest::SetUp()
{
    ASSERT_TRUE(program.Start());
    chart = dynamic_cast<OVChartWindow*>(GetCommandCenter().ActiveWindow());
    ASSERT_TRUE(chart && chart->GetDrawing());
    // Plain defaults: no charting, no title question, no grid to snap to.
    Defaults()->autoChart = 0;
    Defaults()->starBurst = 0;
    Defaults()->askDrawingTitle = 0;
    Defaults()->snapToGrid = 0;
}

void ClipboardProgramTest::TearDown()
{
    // Answers the questions asked while closing with No, so documents left changed by a test do
    // not stop the run at a message box.
    MessageBoxRecorder boxes(IDNO);
    EXPECT_EQ(program.CloseAndRun(), 0);
}

// Writes straight into the drawing without posting a command, so objects set up this way leave no
// undo step. Returns 0 when the drawing makes no object.
OVObjectId ClipboardProgramTest::Add(int32_t kind, VRect bounds)
{
    const OVObjectId id = Drawing()->NewObject(kind);
    if (OVObjectRecord* record = id ? Drawing()->GetObject(id) : nullptr)
        record->bounds = bounds;
    return id;
}

void ClipboardProgramTest::Select(std::initializer_list<OVObjectId> ids)
{
    // Clears the selection first, so exactly the given objects end up selected whatever a paste or
    // an earlier step had left.
    Drawing()->SelectAll(false);
    for (OVObjectId id : ids)
        Drawing()->SelectObject(true, id);
}

std::vector<OVObjectId> ClipboardProgramTest::Listed() const
{
    std::vector<OVObjectId> ids;
    for (OVObjectId id = Drawing()->FirstObject(kFilterAllListed); id; id = Drawing()->NextObject(id, kFilterAllListed))
        ids.push_back(id);
    return ids;
}

// Keeps the drawing's order: with 1 and 2 before and 1, 2, 5, 6 now, the result is 5, 6. Objects
// that have vanished since are not reported.
std::vector<OVObjectId> ClipboardProgramTest::NewSince(const std::vector<OVObjectId>& before) const
{
    std::vector<OVObjectId> made;
    for (OVObjectId id : Listed())
        if (std::find(before.begin(), before.end(), id) == before.end())
            made.push_back(id);
    return made;
}

void ClipboardProgramTest::CtrlKey(char key)
{
    // The key goes through the program's message loop with Control down, because accelerators are
    // translated there; a key message sent directly to the window would bypass them.
    PressKeyThroughLoop(*program.app, chart->m_hWnd, UINT(key), kLoopControl);
    GetCommandCenter().RunPendingCommands();
}

void ClipboardProgramTest::Command(UINT id)
{
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    GetCommandCenter().RunPendingCommands();
}

// Takes a point in document units and converts it with the current zoom and scroll, so the same
// point can be clicked in any view. The message carries the horizontal value in its low word and
// the vertical one in its high word.
void ClipboardProgramTest::Click(VPoint document)
{
    const VPoint client = chart->ConvertPoint(document, VModalityHost::kDocument, VModalityHost::kClient);
    const LPARAM at = MAKELPARAM(uint16_t(client.h), uint16_t(client.v));
    ::SendMessageA(chart->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(chart->m_hWnd, WM_LBUTTONUP, 0, at);
    PumpThroughLoop(*program.app);
    GetCommandCenter().RunPendingCommands();
}

void ClipboardProgramTest::NewDocument()
{
    PressKeyThroughLoop(*program.app, chart->m_hWnd, 'N', kLoopControl);
    GetCommandCenter().RunPendingCommands();
    auto* active = dynamic_cast<OVChartWindow*>(GetCommandCenter().ActiveWindow());
    // Ctrl+N must have activated a different window; otherwise the rest of the test would run on
    // in the first document.
    ASSERT_TRUE(active && active != chart) << "a second document's view";
    chart = active;
    // Plain defaults: no charting, no title question, no grid to snap to.
    Defaults()->autoChart = 0;
    Defaults()->starBurst = 0;
    Defaults()->askDrawingTitle = 0;
    Defaults()->snapToGrid = 0;
}

// Tells whether the clipboard still has the program's latest copy, by comparing the stamp in its
// private record with that of the transfer document. False also covers a missing transfer document
// and a clipboard that cannot be opened.
bool ClipboardProgramTest::ClipboardHoldsOurCopy() const
{
    const std::shared_ptr<OVDocument>& transfer = program.app->m_pClipboardDoc;
    if (!transfer || !::OpenClipboard(nullptr))
        return false;
    OVClipPrivateRecord record;
    const bool read = record.ReadBlock(static_cast<HGLOBAL>(::GetClipboardData(OVClipFormats::PrivateData())));
    ::CloseClipboard();
    return read && record.transferStamp == transfer->GetIdentityStamp();
}

// Presses the key until the program's own data is found on the clipboard, at most 20 times. Each
// attempt is a complete command, so this suits Copy, which leaves the selection in place for the
// next try.
bool ClipboardProgramTest::CopyWith(char key)
{
    // Another program on the desktop may take the clipboard meanwhile.
    for (int attempt = 0; attempt < 20; ++attempt) {
        CtrlKey(key);
        if (ClipboardHoldsOurCopy())
            return true;
    }
    return false;
}
