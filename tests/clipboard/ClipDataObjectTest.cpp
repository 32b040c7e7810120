// The clipboard data object of a copied selection: what it answers for each
// format and aspect, the exact bytes of its descriptor and private record,
// independent picture copies, the transfer document saved as "Embed Source"
// and read back, and the formats it puts on the real clipboard.
#include <gtest/gtest.h>

#include "foundation/VCommandCenter.h"
#include "foundation/VComPtr.h"
#include "foundation/VDirectory.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/OVClipDataObject.h"
#include "storage/OVClipFormats.h"
#include "storage/OVDocumentClassId.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"
#include "symbols/SymbolManagerInstall.h"

#include <ole2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds a request for one format. An lindex of -1 asks for the whole content, and the zeroed
// target device means none in particular.
FORMATETC Format(UINT format, DWORD aspect, DWORD tymed)
{
    FORMATETC entry = {};
    // Registered format numbers lie between 0xC000 and 0xFFFF, so they fit the 16 bits of a
    // CLIPFORMAT.
    entry.cfFormat = CLIPFORMAT(format);
    entry.dwAspect = aspect;
    entry.lindex = -1;
    entry.tymed = tymed;
    return entry;
}

// Copies a global block and leaves it to the caller to free. If the block cannot be locked, the
// result has the right length but holds zeros.
std::vector<uint8_t> BlockBytes(HGLOBAL block)
{
    std::vector<uint8_t> bytes(::GlobalSize(block));
    if (const void* address = ::GlobalLock(block)) {
        std::memcpy(bytes.data(), address, bytes.size());
        ::GlobalUnlock(block);
    }
    return bytes;
}

// Copies the bytes instead of casting the address, so the offset need not be aligned. Nothing
// checks the range: the caller must already know that offset + 4 is within the block.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

int16_t Int16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 2);
    return value;
}

// Converts pixels to hundredths of a millimetre, 2540 to the inch, with the screen's own
// resolution in the direction that index names. At 96 pixels per inch, 80 pixels give 2117, since
// MulDiv rounds to the nearest.
int ScreenHimetric(int pixels, int index)
{
    HDC screen = ::GetDC(nullptr);
    const int perInch = ::GetDeviceCaps(screen, index);
    ::ReleaseDC(nullptr, screen);
    return ::MulDiv(pixels, 2540, perInch);
}

// A small metafile picture, as a renderer would hand one out.
HANDLE RenderRectangle(OVDrawing&, int32_t, int32_t)
{
    // Without a file name the metafile is recorded in memory.
    HDC recorder = ::CreateMetaFileA(nullptr);
    ::Rectangle(recorder, 0, 0, 20, 10);
    // The clipboard's metafile format is a movable global block with a METAFILEPICT inside, which
    // in turn refers to the metafile. Whoever receives it has two things to free.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(block));
    picture->mm = MM_ANISOTROPIC;
    // In this mapping mode the extents are in hundredths of a millimetre. 529 and 265 are what 20
    // and 10 pixels come to at 96 per inch; the copies are checked against them later.
    picture->xExt = 529;
    picture->yExt = 265;
    picture->hMF = ::CloseMetaFile(recorder);
    ::GlobalUnlock(block);
    return block;
}

// Gives each test a source document to place and select objects in, then a transfer document made
// from that selection and the data object that serves it. The usual order is Place,
// MakeDataObject, then requests to data.
class ClipDataObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSymbolManagers();
        GetCommandCenter().Init();
        source = std::make_unique<OVDocument>(false);
        ASSERT_TRUE(source->PrepareDocument(true) && source->CreateFieldsDatabase());
        source->GetDefaults()->askDrawingTitle = 0;
    }
    void TearDown() override
    {
        // Empties the clipboard only while it still holds this test's object, which it would
        // otherwise keep alive after the test. What another program has put there since is left
        // alone.
        if (::OleIsCurrentClipboard(data.Get()) == S_OK)
            ::OleSetClipboard(nullptr);
        data.Reset();
        // The hooks are static and shared by all tests, so a renderer set by one test would
        // otherwise still be there in the next.
        OVDocument::SetRenderHooks(OVDocument::RenderHooks());
        GetCommandCenter().Init();
        source.reset();
        OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
    }
    OVDrawing* Top() const { return source->GetDrawing(source->GetRootDrawing()); }
    // Adds an object to the top drawing and to its selection. Call it before MakeDataObject, which
    // copies what is selected at that moment.
    OVObjectId Place(int32_t kind, VRect rect)
    {
        const OVObjectId id = Top()->NewObject(kind);
        Top()->GetObject(id)->bounds = rect;
        Top()->SelectObject(true, id);
        return id;
    }
    // The data object of the selection; its transfer document in `transfer`.
    bool MakeDataObject()
    {
        // Held by a shared pointer that the data object is given as well, so a test may drop its
        // own reference and go on asking.
        transfer.reset(source->CreateTransferDocument(source->GetRootDrawing(), false, false));
        if (!transfer)
            return false;
        data = VComPtr<IDataObject>::Retain(
            CreateSelectionDataObject(transfer, false, nullptr, transfer->GetTopDrawing()));
        return bool(data);
    }
    // Fetches a format as bytes. A refused request gives an empty vector, which is why callers
    // check the size before they read at an offset.
    std::vector<uint8_t> GlobalData(UINT format)
    {
        FORMATETC wanted = Format(format, DVASPECT_CONTENT, TYMED_HGLOBAL);
        STGMEDIUM medium = {};
        std::vector<uint8_t> bytes;
        if (SUCCEEDED(data->GetData(&wanted, &medium))) {
            EXPECT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
            EXPECT_EQ(medium.pUnkForRelease, nullptr) << "the receiver owns the copy";
            // The bytes are copied first, because with no pUnkForRelease set ReleaseStgMedium
            // frees the block itself.
            bytes = BlockBytes(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        return bytes;
    }

    std::unique_ptr<OVDocument> source;
    std::shared_ptr<OVDocument> transfer;
    VComPtr<IDataObject> data;
};

// Checks the answers to a query one by one, with pairs that differ only in aspect or in medium,
// and then that a refused request leaves the medium empty.
TEST_F(ClipDataObjectTest, EachFormatAnswersInItsAspectAndMediumOnly)
{
    Place(kKindRectangle, VRect(120, 300, 160, 380));
    ASSERT_TRUE(MakeDataObject());
    const UINT embed = OVClipFormats::EmbedSource(), descriptor = OVClipFormats::ObjectDescriptor(),
               record = OVClipFormats::PrivateData();
    struct Case {
        UINT format;
        DWORD aspect, tymed;
        HRESULT expected;
    };
    // The medium is a set of bits, and one that fits is enough: Embed Source accepts HGLOBAL |
    // ISTORAGE but not HGLOBAL alone. The private record also answers for the icon aspect, where
    // Embed Source and the bitmap refuse it.
    const Case cases[] = {
        {embed, DVASPECT_CONTENT, TYMED_ISTORAGE, S_OK},
        {embed, DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTORAGE, S_OK},
        {embed, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
        {embed, DVASPECT_ICON, TYMED_ISTORAGE, DV_E_FORMATETC},
        {descriptor, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {descriptor, DVASPECT_THUMBNAIL, TYMED_HGLOBAL, DV_E_FORMATETC},
        {CF_METAFILEPICT, DVASPECT_CONTENT, TYMED_MFPICT, S_OK},
        {CF_METAFILEPICT, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
        {CF_BITMAP, DVASPECT_CONTENT, TYMED_GDI, S_OK},
        {CF_BITMAP, DVASPECT_ICON, TYMED_GDI, DV_E_FORMATETC},
        {record, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {record, DVASPECT_ICON, TYMED_HGLOBAL, S_OK},
        {record, DVASPECT_CONTENT, TYMED_ISTREAM, DV_E_FORMATETC},
        {CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
        {CF_DIB, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
    };
    // A query renders nothing, so both picture formats answer S_OK here although this test sets no
    // render hooks.
    for (const Case& c : cases) {
        FORMATETC format = Format(c.format, c.aspect, c.tymed);
        EXPECT_EQ(data->QueryGetData(&format), c.expected) << c.format << " aspect " << c.aspect << " tymed " << c.tymed;
    }
    FORMATETC text = Format(CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL);
    STGMEDIUM medium = {};
    EXPECT_EQ(data->GetData(&text, &medium), DV_E_FORMATETC);
    // With TYMED_NULL a caller that releases the medium after a failure frees nothing.
    EXPECT_EQ(medium.tymed, DWORD(TYMED_NULL));
}

// Works out the selection's size on its own from the copied objects, then compares it with both
// records at fixed offsets.
TEST_F(ClipDataObjectTest, TheDescriptorAndThePrivateRecordByteForByte)
{
    Place(kKindRectangle, VRect(120, 300, 160, 380));
    Place(kKindOval, VRect(200, 330, 260, 420));
    // Taken from the source before the transfer document exists, as the transfer drawing ends up
    // with the selection's size instead.
    const VPoint drawingSize = Top()->GetSize();
    ASSERT_TRUE(MakeDataObject());
    // The selection's size is what the managers give as the objects' bounds.
    OVDrawing* copied = transfer->GetDrawing(transfer->GetTopDrawing());
    VRect bounds;
    for (OVObjectId id = copied->FirstObject(kFilterAllListed); id; id = copied->NextObject(id, kFilterAllListed)) {
        VRect one;
        ASSERT_TRUE(copied->GetObjectManager(id)->GetBounds(copied->GetNumber(), id, &one));
        // The first rectangle is taken as it is. Joining it to the empty one at 0, 0 would stretch
        // the result to the origin.
        bounds = bounds.IsEmpty() ? one : VRect(std::min(bounds.top, one.top), std::min(bounds.left, one.left),
                                                std::max(bounds.bottom, one.bottom), std::max(bounds.right, one.right));
    }
    const int height = bounds.bottom - bounds.top, width = bounds.right - bounds.left;
    // The placed rectangles span 120 to 260 down and 300 to 420 across, so 140 by 120. The
    // managers may report more than the stored bounds, so these are lower limits.
    ASSERT_GE(height, 140);
    ASSERT_GE(width, 120);

    const std::vector<uint8_t> descriptor = GlobalData(OVClipFormats::ObjectDescriptor());
    // The fixed part of the descriptor is 52 bytes. Two empty wide strings add a 2-byte terminator
    // each, at 52 and 54, which makes 56.
    ASSERT_GE(descriptor.size(), 56u);
    EXPECT_EQ(Int32At(descriptor, 0), 56) << "an empty name and no source: two terminators";
    EXPECT_EQ(std::memcmp(descriptor.data() + 4, &kOVDocumentClassId, 16), 0);
    EXPECT_EQ(Int32At(descriptor, 20), int32_t(DVASPECT_CONTENT));
    EXPECT_EQ(Int32At(descriptor, 24), ScreenHimetric(width, LOGPIXELSX)) << "the selection's width";
    EXPECT_EQ(Int32At(descriptor, 28), ScreenHimetric(height, LOGPIXELSY)) << "the selection's height";
    EXPECT_EQ(Int32At(descriptor, 32), 0);
    EXPECT_EQ(Int32At(descriptor, 36), 0);
    EXPECT_EQ(Int32At(descriptor, 40), 1);
    EXPECT_EQ(Int32At(descriptor, 44), 0) << "no name";
    // The source string starts after the fixed 52 bytes and the name's terminator.
    EXPECT_EQ(Int32At(descriptor, 48), 54);

    const std::vector<uint8_t> record = GlobalData(OVClipFormats::PrivateData());
    // Two 32-bit handles, four 16-bit sizes, a 16-byte stamp and 20 bytes for a drag: 8 + 8 + 16 +
    // 20 = 52.
    ASSERT_EQ(record.size(), 52u);
    // The record has 32 bits for each handle, so the expected values are cut to the same width
    // before comparing.
    EXPECT_EQ(uint32_t(Int32At(record, 0)), uint32_t(reinterpret_cast<uintptr_t>(OVDocument::MainWindow())));
    EXPECT_EQ(uint32_t(Int32At(record, 4)), uint32_t(reinterpret_cast<uintptr_t>(::GetModuleHandleA(nullptr))));
    // Sizes are stored height first, in the order of VPoint's v and h.
    EXPECT_EQ(Int16At(record, 8), height);
    EXPECT_EQ(Int16At(record, 10), width);
    EXPECT_EQ(Int16At(record, 12), drawingSize.v) << "the drawing's size before it was resized";
    EXPECT_EQ(Int16At(record, 14), drawingSize.h);
    EXPECT_EQ(std::memcmp(record.data() + 16, &transfer->GetIdentityStamp(), 16), 0);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 32, record.end()), std::vector<uint8_t>(20, 0))
        << "no drag";
    EXPECT_EQ(transfer->GetDrawing(transfer->GetTopDrawing())->GetSize(), VPoint(int16_t(height), int16_t(width)))
        << "the transfer drawing takes the selection's size";
}

// Asks twice for the same picture and frees one copy while the other is still in use.
TEST_F(ClipDataObjectTest, EveryPictureRequestGetsACopyOfItsOwn)
{
    OVDocument::RenderHooks hooks;
    // Only the metafile renderer is set. The bitmap request at the end depends on there being none
    // for bitmaps.
    hooks.metafilePict = &RenderRectangle;
    OVDocument::SetRenderHooks(hooks);
    Place(kKindRectangle, VRect(10, 10, 20, 30));
    ASSERT_TRUE(MakeDataObject());
    FORMATETC picture = Format(CF_METAFILEPICT, DVASPECT_CONTENT, TYMED_MFPICT);
    STGMEDIUM first = {}, second = {};
    ASSERT_EQ(data->GetData(&picture, &first), S_OK);
    ASSERT_EQ(data->GetData(&picture, &second), S_OK);
    EXPECT_EQ(first.tymed, DWORD(TYMED_MFPICT));
    EXPECT_EQ(first.pUnkForRelease, nullptr);
    // Has to stop the test on failure: with one shared handle, the two releases below would free
    // it twice.
    ASSERT_NE(first.hMetaFilePict, second.hMetaFilePict);
    const auto* a = static_cast<const METAFILEPICT*>(::GlobalLock(first.hMetaFilePict));
    const auto* b = static_cast<const METAFILEPICT*>(::GlobalLock(second.hMetaFilePict));
    // Two separate blocks are not enough. A byte copy of the METAFILEPICT would still name the
    // same metafile, and releasing the first would delete it for both.
    EXPECT_NE(a->hMF, b->hMF) << "two metafiles";
    EXPECT_EQ(a->xExt, 529);
    EXPECT_EQ(b->yExt, 265);
    HMETAFILE kept = b->hMF;
    ::GlobalUnlock(first.hMetaFilePict);
    ::GlobalUnlock(second.hMetaFilePict);
    ::ReleaseStgMedium(&first);
    // With no buffer the call returns the size of the metafile's bits, and zero for a handle that
    // is no longer valid.
    EXPECT_GT(::GetMetaFileBitsEx(kept, 0, nullptr), 0u) << "freeing one leaves the other whole";
    ::ReleaseStgMedium(&second);

    FORMATETC bitmap = Format(CF_BITMAP, DVASPECT_CONTENT, TYMED_GDI);
    STGMEDIUM none = {};
    EXPECT_TRUE(FAILED(data->GetData(&bitmap, &none))) << "a picture that is not drawn is absent";
}

// Follows the embedded form all the way: fetched as a storage, checked for the marks of an
// embedded object, read into a new document, and then written into storages that the caller
// supplies.
TEST_F(ClipDataObjectTest, EmbedSourceHoldsTheTransferDocumentEvenAfterTheProgramLetGoOfIt)
{
    const OVObjectId a = Place(kKindRectangle, VRect(120, 300, 160, 380));
    const OVObjectId b = Place(kKindOval, VRect(200, 330, 260, 420));
    ASSERT_TRUE(MakeDataObject());
    transfer.reset(); // as a later Copy or a drop replaces the application's

    FORMATETC embed = Format(OVClipFormats::EmbedSource(), DVASPECT_CONTENT, TYMED_ISTORAGE);
    STGMEDIUM medium = {};
    // From here on the transfer document lives only through the data object's own reference.
    ASSERT_EQ(data->GetData(&embed, &medium), S_OK);
    ASSERT_EQ(medium.tymed, DWORD(TYMED_ISTORAGE));
    ASSERT_TRUE(medium.pstg);
    CLSID stored = {};
    EXPECT_EQ(::ReadClassStg(medium.pstg, &stored), S_OK);
    EXPECT_TRUE(IsEqualCLSID(stored, kOVDocumentClassId));
    // Marked as the program's embedded object, as a container's save marks
    // it: its user type, the Embed Source format and the empty CONTENTS.
    CLIPFORMAT storedFormat = 0;
    // Allocated by ReadFmtUserTypeStg and freed by the caller. It starts as null so that freeing
    // it after a failed read does no harm.
    LPOLESTR userType = nullptr;
    EXPECT_EQ(::ReadFmtUserTypeStg(medium.pstg, &storedFormat, &userType), S_OK);
    EXPECT_EQ(storedFormat, CLIPFORMAT(OVClipFormats::EmbedSource()));
    EXPECT_TRUE(userType && userType[0] != 0);
    ::CoTaskMemFree(userType);
    IStream* contents = nullptr;
    // Streams of a compound file have to be opened for exclusive sharing; other share modes are
    // refused.
    ASSERT_EQ(medium.pstg->OpenStream(L"CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents), S_OK);
    STATSTG contentsStat = {};
    EXPECT_EQ(contents->Stat(&contentsStat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(contentsStat.cbSize.QuadPart, 0u);
    contents->Release();

    OVDocument read(false);
    ASSERT_TRUE(read.PrepareDocument(false));
    {
        // The inner scope ends the directory's use of the storage before the medium is released.
        VDirectory directory;
        ASSERT_TRUE(directory.AttachStorage(medium.pstg, STGM_READ | STGM_SHARE_EXCLUSIVE));
        ASSERT_TRUE(read.ReadFromStorage(directory, true));
    }
    ::ReleaseStgMedium(&medium);
    OVDrawing* top = read.GetDrawing(read.GetTopDrawing());
    ASSERT_TRUE(top);
    ASSERT_TRUE(top->GetObject(a) && top->GetObject(b));
    // Objects keep their ids and sizes but move so that the selection starts at the origin: taking
    // 120 and 300 from (120, 300, 160, 380) leaves (0, 0, 40, 80).
    EXPECT_EQ(top->GetObject(a)->bounds, VRect(0, 0, 40, 80));
    EXPECT_EQ(top->GetObject(b)->kind, kKindOval);

    // Into a storage the caller gives, as many times as asked.
    for (int i = 0; i < 2; ++i) {
        IStorage* given = nullptr;
        // Without a name the system makes a temporary file, which the flag deletes on the last
        // release.
        ASSERT_EQ(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                     0, &given),
                  S_OK);
        STGMEDIUM here = {};
        // For GetDataHere the caller fills in the medium and goes on owning it, so the storage is
        // released below by hand.
        here.tymed = TYMED_ISTORAGE;
        here.pstg = given;
        EXPECT_EQ(data->GetDataHere(&embed, &here), S_OK);
        IStream* defaults = nullptr;
        // Finding this stream shows that the document was written into the given storage. The
        // second turn shows that saving once does not use the object up.
        EXPECT_EQ(given->OpenStream(L"OVDefaults", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &defaults), S_OK);
        if (defaults)
            defaults->Release();
        given->Release();
    }
    FORMATETC descriptor = Format(OVClipFormats::ObjectDescriptor(), DVASPECT_CONTENT, TYMED_HGLOBAL);
    STGMEDIUM global = {};
    EXPECT_EQ(data->GetDataHere(&descriptor, &global), DV_E_FORMATETC) << "only Embed Source is given here";
}

// Lists the formats through the enumerator first and then puts the object on the real clipboard.
TEST_F(ClipDataObjectTest, TheFiveFormatsReachTheClipboard)
{
    Place(kKindRectangle, VRect(120, 300, 160, 380));
    ASSERT_TRUE(MakeDataObject());
    VComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.Put()), S_OK);
    std::vector<UINT> listed;
    FORMATETC entry = {};
    // The count of fetched entries may be null only because one entry is asked for at a time.
    while (formats->Next(1, &entry, nullptr) == S_OK)
        listed.push_back(entry.cfFormat);
    const std::vector<UINT> expected = {OVClipFormats::EmbedSource(), OVClipFormats::ObjectDescriptor(),
                                        CF_METAFILEPICT, CF_BITMAP, OVClipFormats::PrivateData()};
    // Comparing the vectors checks the order too, and it matters: receivers commonly take the
    // first format they can use.
    EXPECT_EQ(listed, expected);
    VComPtr<IEnumFORMATETC> setting;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, setting.Put()), E_NOTIMPL);

    // Another program on the desktop may take the clipboard meanwhile.
    bool ours = false;
    // Each attempt sets the clipboard again and must find the object current and its formats
    // present in the same turn. Only 20 losses in a row fail the test.
    for (int attempt = 0; attempt < 20 && !ours; ++attempt) {
        ASSERT_EQ(::OleSetClipboard(data.Get()), S_OK);
        ours = ::OleIsCurrentClipboard(data.Get()) == S_OK && ::IsClipboardFormatAvailable(OVClipFormats::PrivateData()) &&
               ::IsClipboardFormatAvailable(OVClipFormats::EmbedSource()) &&
               ::IsClipboardFormatAvailable(CF_METAFILEPICT);
    }
    EXPECT_TRUE(ours);
}

} // namespace
