// The compound document file: documents saved and opened again whole, with
// their drawings breadth first, objects, fields records and pictures;
// templates, versions, and damaged files refused.
#include <gtest/gtest.h>

#include "commands/DeleteObjectCmd.h"
#include "foundation/VDirectory.h"
#include "framework/AfxProfile.h"
#include "model/OVDocTable.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDocDefaults.h"
#include "model/OVFieldStyle.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "storage/OVDocumentFile.h"
#include "storage/StoredPictures.h"
#include "storage/WebOpts.h"
#include "foundation/VIDMapper.h"
#include "text/FontManager.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVIdList.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "support/FileDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Ends a document by closing it, so leaving a scope and calling reset() both run the program's own
// OnCloseDocument. Tests lean on this when they need a document to let go of its file before the
// file is read or opened again.
struct DocumentDeleter {
    void operator()(OVDocument* document) const
    {
        document->OnCloseDocument();
    }
};
using DocumentPtr = std::unique_ptr<OVDocument, DocumentDeleter>;

// A file that cannot be opened gives an empty vector, because the iterators of a failed stream are
// equal from the start. A test that compares two results therefore needs to know that the file was
// there to begin with.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    // Binary mode keeps the Windows text layer from turning CR LF into LF or stopping at a Ctrl-Z
    // byte, either of which would spoil a byte-for-byte comparison.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Follows the document's own chain of drawings, which 0 ends. The designs of custom shapes are
// drawings too, so they count here beside the levels of the chart. The import tests rely on this
// when they expect one more drawing for each shape added.
int32_t DrawingCount(OVDocument& document)
{
    int32_t count = 0;
    for (int32_t n = document.FirstDrawing(); n != 0; n = document.NextDrawing(n))
        ++count;
    return count;
}

// Gives each test a folder for its files and a profile inside that folder, with helpers to make,
// fill, save and open documents. The usual path is NewDocument, AddObject and AddLower to build,
// Save to write and release the file, then Open to read it into a second document while the first
// stays in memory for comparison.
class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile name belongs to the whole process, not to a document, so it is remembered
        // here and put back in TearDown. Otherwise the tests that follow would go on using a file
        // in this test's folder.
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
    }
    void TearDown() override { AfxProfile::SetFileName(previousProfile_); }

    // Uses EXPECT_TRUE because Google Test's ASSERT macros return without a value and so cannot
    // stand in a function that returns one. A failure is still recorded, and the test goes on with
    // the document as it is.
    static DocumentPtr NewDocument()
    {
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        EXPECT_TRUE(document->OnNewDocument());
        return document;
    }
    // Gives null when the document refuses the file. The local pointer then closes the half-opened
    // document on the way out, so the file is released and the caller has only the null and the
    // recorded message boxes to look at.
    static DocumentPtr Open(const std::string& path)
    {
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        if (!document->OnOpenDocument(path.c_str()))
            return nullptr;
        return document;
    }
    // Makes an object with bounds that depend on its id, and puts its text, if there is one, in
    // the fields database and not in the object record. The text is stored without its terminating
    // zero, so readers have to supply one, as FieldText does.
    static OVObjectId AddObject(OVDocument& document, int32_t drawing, int32_t kind, const char* text)
    {
        OVDrawing* d = document.GetDrawing(drawing);
        const OVObjectId id = d->NewObject(kind);
        OVObjectRecord* record = d->GetObject(id);
        // Id 1 gets (10, 20, 50, 90) and id 2 gets (20, 20, 60, 90), so no two objects share their
        // bounds and a mix-up of records shows. The 16-bit values hold for ids up to 3272, where
        // the third is 32760.
        record->bounds = VRect(int16_t(10 * id), 20, int16_t(10 * id + 40), 90);
        if (text) {
            const int32_t field = document.GetDataKeyField(kKeyNoteCardTitle);
            document.GetFieldsDatabase()->SetField(record->fieldsRecord, uint32_t(field), text,
                                                   uint32_t(std::strlen(text)));
        }
        return id;
    }
    // A lower-level drawing under the symbol.
    static int32_t AddLower(OVDocument& document, int32_t drawing, OVObjectId symbol)
    {
        // The link has to be made in both directions: the new drawing names its parent drawing and
        // symbol, and the symbol names the drawing. A drawing that no symbol names is left out
        // when a file is opened, as ALowerLevelOfNothingIsCleared shows.
        const int32_t lower = document.NewDrawing(0, 0, false);
        OVDrawing* d = document.GetDrawing(lower);
        d->stored.parentDrawing = drawing;
        d->stored.parentSymbol = symbol;
        document.GetDrawing(drawing)->GetObject(symbol)->lowerDrawing = lower;
        return lower;
    }
    // Saves and lets go of the file, so that another document can open it.
    bool Save(OVDocument& document, const std::string& path)
    {
        document.SetModifiedFlag(true);
        const bool saved = document.DoSave(path.c_str());
        // The storage is dropped after a failed save as well as after a good one, and the result
        // is kept first so that it can still be returned. Only the file is let go: the document's
        // drawings and fields stay in memory and can be compared with the reopened ones.
        document.SetRootStorage(nullptr);
        return saved;
    }

    TempFolder folder_;
    std::string previousProfile_;
};

std::string FieldText(OVDocument& document, const OVObjectRecord& record)
{
    // The buffer starts as zeros and one byte less than its size is asked for, so the last byte
    // stays 0 and ends the string even when a field fills the other 63.
    char text[64] = {};
    const int32_t field = document.GetDataKeyField(kKeyNoteCardTitle);
    document.GetFieldsDatabase()->GetField(record.fieldsRecord, uint32_t(field), text, sizeof text - 1);
    return text;
}

// Object ids of a drawing in stacking order.
std::vector<OVObjectId> Objects(OVDrawing& drawing)
{
    // Id 0 ends the list and is no object's id. The order matters to callers, which compare the
    // whole vector and not just its contents.
    std::vector<OVObjectId> ids;
    for (OVObjectId id = drawing.objects.First(); id != 0; id = drawing.objects.Next(id))
        ids.push_back(id);
    return ids;
}

// CreateBitmap takes rows padded to 16 bits, so each row has ((width * bpp + 15) / 16) * 2 bytes.
// A 13 pixel row at 8 bits is (104 + 15) / 16 = 7 words, or 14 bytes, and five such rows need 70.
HBITMAP MakeBitmap(int width, int height, int bpp)
{
    // The multiplier is odd, so the byte pattern (11, 48, 85 and so on) repeats only after 256
    // bytes. A row that is shifted, dropped or read with the wrong width then no longer matches.
    std::vector<uint8_t> bits(size_t(((width * bpp + 15) / 16) * 2 * height));
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i * 37 + 11);
    return ::CreateBitmap(width, height, 1, UINT(bpp), bits.data());
}

// Takes the size from the bitmap itself, so a bitmap that comes back with other dimensions usually
// differs in length as well as in content. The padding bytes at the row ends are part of the
// result.
std::vector<uint8_t> BitmapBits(HBITMAP bitmap)
{
    // Zeroed so that a handle that is no bitmap, for which GetObject fills in nothing, leads to a
    // size of 0 and an empty vector instead of a size made of stray memory.
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    std::vector<uint8_t> bits(size_t(info.bmWidthBytes) * size_t(info.bmHeight));
    ::GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    return bits;
}

} // namespace

// Builds a tree of three levels, saves it and compares the reopened document with the one still in
// memory. The top drawing holds a and b, a leads to lowerA, b to lowerB, and the object deep in
// lowerA leads to lowest. Each link has to come back with the same drawing number.
TEST_F(DocumentFileTest, DrawingsObjectsAndTitlesComeBackBreadthFirst)
{
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    const OVObjectId a = AddObject(*document, top, kKindRectangle, "alpha");
    const OVObjectId b = AddObject(*document, top, kKindOval, "beta");
    const OVObjectId hidden = AddObject(*document, top, kKindOval, "undone");
    // Takes the object out of the list without destroying it, which is the state that an undone or
    // deleted object is in while its command can still bring it back.
    document->GetDrawing(top)->SetObjectListed(false, hidden);
    const int32_t lowerA = AddLower(*document, top, a);
    const int32_t lowerB = AddLower(*document, top, b);
    const OVObjectId deep = AddObject(*document, lowerA, kKindRoundRect, "deep");
    const int32_t lowest = AddLower(*document, lowerA, deep);
    document->GetDrawing(lowerA)->SetTitle("First\r\nlevel");
    document->GetDrawing(lowest)->SetTitle("Lowest");
    const std::string path = folder_.File("Tree.OV2");
    ASSERT_TRUE(Save(*document, path));
    // Counted on the document that was saved, shape designs included, so the reopened document has
    // to match it in full and not only in the four drawings of the tree.
    const int32_t drawings = DrawingCount(*document);

    DocumentPtr reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(0u, recorder.Count());
    EXPECT_EQ(top, reopened->GetTopDrawing());
    EXPECT_EQ(drawings, DrawingCount(*reopened));
    OVDrawing* read = reopened->GetDrawing(top);
    ASSERT_NE(nullptr, read);
    // The unlisted object is not written.
    EXPECT_EQ((std::vector<OVObjectId>{a, b}), Objects(*read));
    for (OVObjectId id : {a, b}) {
        // Only the first kStoredObjectRecordSize bytes are compared, since that is the part of the
        // record that goes to the file. The text lies in the fields database and is compared by
        // itself.
        const OVObjectRecord* before = document->GetDrawing(top)->GetObject(id);
        const OVObjectRecord* after = read->GetObject(id);
        EXPECT_EQ(0, std::memcmp(before, after, kStoredObjectRecordSize)) << id;
        EXPECT_EQ(FieldText(*document, *before), FieldText(*reopened, *after));
    }
    EXPECT_EQ(lowerA, read->GetObject(a)->lowerDrawing);
    EXPECT_EQ(lowerB, read->GetObject(b)->lowerDrawing);
    // CR and LF have each become a space, which is why there are two spaces and not one. A title
    // stays on one line and keeps its length of 12 characters.
    EXPECT_EQ("First  level", reopened->GetDrawing(lowerA)->GetTitle());
    EXPECT_EQ("Lowest", reopened->GetDrawing(lowest)->GetTitle());
    EXPECT_EQ(lowest, reopened->GetDrawing(lowerA)->GetObject(deep)->lowerDrawing);
    // These 84 bytes are the drawing's fixed part in the stored drawing list, where they lie
    // between the drawing number and the title length. The damage tests further down count on the
    // same size.
    EXPECT_EQ(0, std::memcmp(&document->GetDrawing(lowerB)->stored, &reopened->GetDrawing(lowerB)->stored, 84));
    EXPECT_EQ(document->GetShapeArray()->GetCount(), reopened->GetShapeArray()->GetCount());
    // Opening a document must not mark it as changed, even though reading fills in a great deal. A
    // template is the exception, as its own test checks.
    EXPECT_FALSE(reopened->IsModified());

    // Saving twice into the same file reads back the same.
    reopened->GetDrawing(top)->GetObject(a)->fillKind = 5;
    // The second save replaces a file that the same document has just written and released. The
    // changed fillKind shows that the new contents arrived, and the drawing count afterwards shows
    // that nothing was written twice.
    ASSERT_TRUE(Save(*reopened, path));
    ASSERT_TRUE(Save(*reopened, path));
    reopened.reset();
    DocumentPtr again = Open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(5, again->GetDrawing(top)->GetObject(a)->fillKind);
    EXPECT_EQ(drawings, DrawingCount(*again));
}

// The file's drawings are reached through a queue that also takes in the shape list. An entry that
// leads to no drawing has to be passed over without ending the walk or costing the next entry its
// place, or the lower level that comes later would be lost.
TEST_F(DocumentFileTest, ADrawingQueueEntryOfNothingDropsNoDrawingBehindIt)
{
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    const OVObjectId a = AddObject(*document, top, kKindRectangle, nullptr);
    // A shape without a drawing, and a zero, before the lower level.
    OVShapeArray* shapes = document->GetShapeArray();
    // Positions count from 1, and both inserts go to position 1, so the second pushes the first
    // down. The list then begins with the shape of drawing 999, then the 0, then the shape that
    // used to be first, now at position 3.
    ASSERT_TRUE(shapes->InsertShapeAt(1, 0));
    ASSERT_TRUE(shapes->InsertShapeAt(1, 999 + OVShapeArray::kShapeIdBase));
    const int32_t lower = AddLower(*document, top, a);
    const uint32_t entries = shapes->GetCount();
    const std::string path = folder_.File("Queue.OV2");
    ASSERT_TRUE(Save(*document, path));
    DocumentPtr reopened = Open(path);
    ASSERT_TRUE(reopened);
    ASSERT_NE(nullptr, reopened->GetDrawing(lower));
    EXPECT_EQ(lower, reopened->GetDrawing(top)->GetObject(a)->lowerDrawing);
    // The list keeps its length; the zero goes to the end.
    OVShapeArray* read = reopened->GetShapeArray();
    // After reading, the entry for 999 is still first, the old first shape has moved up from
    // position 3 to 2, and the 0 has gone from position 2 to the last one. The count is checked
    // first, so that the last position means the same in both lists.
    ASSERT_EQ(entries, read->GetCount());
    EXPECT_EQ(999 + OVShapeArray::kShapeIdBase, read->GetShapeAt(1));
    EXPECT_EQ(0, read->GetShapeAt(entries));
    EXPECT_EQ(shapes->GetShapeAt(3), read->GetShapeAt(2));
}

// Gives one document a picture of each kind that it can hold, saves it and compares what the
// reopened document holds. Bitmaps are compared bit by bit, while the other kinds are checked by
// their sizes and some of their contents.
TEST_F(DocumentFileTest, PicturesOfEveryKindComeBack)
{
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    OVDrawing* drawing = document->GetDrawing(top);
    // The sizes try different row paddings. One pixel at 1 bit fills a two-byte row, 17 pixels at
    // 1 bit need four bytes, 13 bytes are padded to 14 and 21 bytes to 22, while 32 pixels at 32
    // bits need no padding at all.
    struct Bitmap {
        int width, height, bpp;
    } const bitmaps[] = {{1, 16, 1}, {17, 3, 1}, {13, 5, 8}, {7, 9, 24}, {32, 32, 32}};
    std::vector<std::pair<OVObjectId, std::vector<uint8_t>>> expected;
    for (const Bitmap& b : bitmaps) {
        const OVObjectId id = AddObject(*document, top, kKindBitmap, nullptr);
        HBITMAP bitmap = MakeBitmap(b.width, b.height, b.bpp);
        ASSERT_NE(nullptr, bitmap);
        // The record keeps a picture as a 32-bit number, so the handle goes through uintptr_t on
        // its way in and again on its way out. From here on the handle belongs to the document,
        // which frees it when it closes, so the test must not delete it.
        drawing->GetObject(id)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(bitmap));
        expected.emplace_back(id, BitmapBits(bitmap));
    }
    // A metafile picture.
    HDC recorderDc = ::CreateMetaFileA(nullptr);
    ::Rectangle(recorderDc, 0, 0, 100, 50);
    HMETAFILE metafile = ::CloseMetaFile(recorderDc);
    // A metafile picture is a global block that holds a METAFILEPICT, which in turn holds the
    // metafile handle. The record gets the handle of the block, not that of the metafile. The
    // extents are in hundredths of a millimetre, so 2540 by 1270 is one inch by half an inch.
    HGLOBAL picture = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* mfp = static_cast<METAFILEPICT*>(::GlobalLock(picture));
    *mfp = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, metafile};
    ::GlobalUnlock(picture);
    const OVObjectId meta = AddObject(*document, top, kKindMetafile, nullptr);
    drawing->GetObject(meta)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(picture));
    // A Macintosh picture and a packed device-independent bitmap as held.
    const OVObjectId mac = AddObject(*document, top, kKindMacPicture, nullptr);
    HGLOBAL macBlock = ::GlobalAlloc(GMEM_MOVEABLE, 40);
    std::memset(::GlobalLock(macBlock), 0x5A, 40);
    ::GlobalUnlock(macBlock);
    drawing->GetObject(mac)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(macBlock));
    const OVObjectId dib = AddObject(*document, top, kKindDib, nullptr);
    // The 40-byte header, two palette entries of four bytes and two rows of pixels. Three pixels
    // at 1 bit take only three bits, but rows of a device-independent bitmap are padded to four
    // bytes, so the block comes to 40 + 8 + 8 = 56 bytes.
    const uint32_t dibSize = 40 + 2 * 4 + 4 * 2;
    HGLOBAL dibBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dibSize);
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dibBlock));
    *header = BITMAPINFOHEADER{40, 3, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    ::GlobalUnlock(dibBlock);
    drawing->GetObject(dib)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(dibBlock));

    const std::string path = folder_.File("Pictures.OV2");
    ASSERT_TRUE(Save(*document, path));
    // No message box means that no picture was refused and turned into a red rectangle. The same
    // check follows the open, so a loss in either direction is caught.
    EXPECT_EQ(0u, recorder.Count());
    DocumentPtr reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(0u, recorder.Count());
    OVDrawing* read = reopened->GetDrawing(top);
    for (const auto& [id, bits] : expected) {
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(uintptr_t(read->GetObject(id)->pictureData));
        ASSERT_NE(nullptr, bitmap) << id;
        EXPECT_EQ(bits, BitmapBits(bitmap)) << "bitmap " << id;
    }
    // The number in the record is a block handle and must be locked before its METAFILEPICT can be
    // read. The two metafiles are then compared by the size of their bits, for which the original
    // handle must still be alive, so the first document has to stay open until here.
    auto* readPicture = static_cast<METAFILEPICT*>(
        ::GlobalLock(reinterpret_cast<HGLOBAL>(uintptr_t(read->GetObject(meta)->pictureData))));
    ASSERT_NE(nullptr, readPicture);
    EXPECT_EQ(MM_ANISOTROPIC, readPicture->mm);
    EXPECT_EQ(2540, readPicture->xExt);
    EXPECT_EQ(::GetMetaFileBitsEx(metafile, 0, nullptr), ::GetMetaFileBitsEx(readPicture->hMF, 0, nullptr));
    HGLOBAL readMac = reinterpret_cast<HGLOBAL>(uintptr_t(read->GetObject(mac)->pictureData));
    ASSERT_EQ(40u, ::GlobalSize(readMac));
    // Looks at the last of the 40 bytes, so a block of the right size that was filled only in part
    // would not pass.
    EXPECT_EQ(0x5A, static_cast<uint8_t*>(::GlobalLock(readMac))[39]);
    HGLOBAL readDib = reinterpret_cast<HGLOBAL>(uintptr_t(read->GetObject(dib)->pictureData));
    ASSERT_EQ(dibSize, ::GlobalSize(readDib));
}

// Checks the size rule by itself, with plain BITMAP values and no GDI object. Each case has a
// different relation between the bytes that the rows really take and the count that the older rule
// gives, and the larger of the two has to win.
TEST_F(DocumentFileTest, StoredBitmapsKeepTheirRowPadding)
{
    // 1 x 16 at one bit: the older size rule gives 3 bytes, the rows need 32.
    BITMAP narrow = {0, 1, 16, 2, 1, 1, nullptr};
    EXPECT_EQ(32u, StoredPictures::BitmapBitsSize(narrow));
    BITMAP wide = {0, 64, 2, 8, 1, 1, nullptr};
    // The rows take only 8 * 2 = 16 bytes here, so the size is one more than the bitmap needs. The
    // results fit an older count of width * height * bits / 8 + 1, which gives 128 / 8 + 1 = 17
    // here and 3 for the narrow bitmap.
    EXPECT_EQ(17u, StoredPictures::BitmapBitsSize(wide));  // the older rule, larger here
    BITMAP odd = {0, 7, 9, 22, 1, 24, nullptr};
    EXPECT_EQ(22u * 9, StoredPictures::BitmapBitsSize(odd));  // rows of 21 bytes padded to 22
}

// Saves one good document, then writes another version number into a copy for each case. Nothing
// else in the copy changes, so the answer of the open depends on the version alone.
TEST_F(DocumentFileTest, VersionsOfTheFileAreTold)
{
    const std::string path = folder_.File("Base.OV2");
    {
        DocumentPtr document = NewDocument();
        ASSERT_TRUE(Save(*document, path));
    }
    // Only 3.0 opens. A higher minor number is refused like a higher major one, and both get the
    // message about a newer version. The 3.0 case also shows that the way the copies are edited
    // does not itself make them unreadable.
    struct Case {
        const char* name;
        uint16_t major, minor;
        const char* message;  // null: opens
    } const cases[] = {
        {"3.1", 3, 1, "Unable to open this document.  This document was saved with a newer version of Orvanta."},
        {"2.5", 2, 5, "Unable to open this document.  This document was saved with an older version of Orvanta."},
        {"4.0", 4, 0, "Unable to open this document.  This document was saved with a newer version of Orvanta."},
        {"3.0", 3, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = folder_.File(std::string("V") + c.name + ".OV2");
        ASSERT_TRUE(::CopyFileA(path.c_str(), copy.c_str(), FALSE));
        {
            std::wstring wide(copy.begin(), copy.end());
            IStorage* storage = nullptr;
            ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                             0, &storage));
            IStream* stream = nullptr;
            ASSERT_EQ(S_OK, storage->OpenStream(L"OVHeader", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream));
            // The version lies 4 bytes into the header as two 16-bit numbers, first the major and
            // then the minor, so both are replaced with one write of 4 bytes.
            LARGE_INTEGER at;
            at.QuadPart = 4;
            stream->Seek(at, STREAM_SEEK_SET, nullptr);
            const uint16_t version[2] = {c.major, c.minor};
            stream->Write(version, 4, nullptr);
            // The storage was opened in direct mode, without STGM_TRANSACTED, so the write needs
            // no Commit. Both interfaces must be released before the document is opened, since
            // they hold the file for themselves alone.
            stream->Release();
            storage->Release();
        }
        MessageBoxRecorder recorder;
        DocumentPtr document = Open(copy);
        if (!c.message) {
            ASSERT_TRUE(document);
            EXPECT_EQ(0u, recorder.Count());
            continue;
        }
        EXPECT_FALSE(document);
        // A refusal is told once. A second box would mean that the general read error was shown on
        // top of the version message.
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("Incorrect Version", recorder.Last().caption);
        EXPECT_EQ(c.message, recorder.Last().text);
    }
}

namespace {

// Lists the plain files of a folder, so that a test can tell whether a save left anything behind.
// A folder that cannot be searched gives an empty list.
std::vector<std::string> FolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    // FindFirstFile reports failure with INVALID_HANDLE_VALUE, not null, and such a handle must
    // not reach FindClose.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // This also leaves out the "." and ".." entries, which a search for everything returns as
        // directories.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

} // namespace

// Breaks a document in a different place for each case and saves it over a file that already
// exists. The save must report failure, keep the document marked as changed, and leave both the
// old file and the folder as they were.
TEST_F(DocumentFileTest, AFailedSaveAtAnyPhaseLeavesTheOldFileByteForByte)
{
    // Each breakIt is a lambda without captures, so it converts to a plain function pointer.
    // Freeing the colour or key table takes away a block that the save has to write. An added
    // bitmap object without a bitmap brings up the picture question, and its answer, Cancel, ends
    // the save with another caption.
    struct Case {
        const char* name;
        bool compoundTarget;  // else the target is some other file
        void (*breakIt)(OVDocument& document);
        int answer;  // to the picture question
        const char* caption;
    } const cases[] = {
        {"colour table", true, [](OVDocument& d) { d.FreeBlock(d.GetColorTableHandle()); }, IDOK, "Write Error"},
        {"key table", true, [](OVDocument& d) { d.FreeBlock(d.GetKeyTableHandle()); }, IDOK, "Write Error"},
        {"a picture, cancelled", true,
         [](OVDocument& d) { d.GetDrawing(d.GetTopDrawing())->NewObject(kKindBitmap); }, IDCANCEL, "Save Error"},
        {"not a compound file, colour table", false, [](OVDocument& d) { d.FreeBlock(d.GetColorTableHandle()); },
         IDOK, "Write Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that a file left over by one save cannot be taken for part of
        // the next case's starting state.
        TempFolder folder;
        const std::string path = folder.File("Precious.OV2");
        if (c.compoundTarget) {
            DocumentPtr first = NewDocument();
            AddObject(*first, first->GetTopDrawing(), kKindRectangle, "kept");
            ASSERT_TRUE(Save(*first, path));
        } else {
            // The stream is a temporary that is closed at the end of this statement, so the words
            // are on disk before the file is read for comparison.
            std::ofstream(path, std::ios::binary) << "some other program's words";
        }
        const std::vector<uint8_t> before = FileBytes(path);
        const std::vector<std::string> filesBefore = FolderFiles(folder.Path());

        MessageBoxRecorder recorder;
        recorder.QueueAnswer(c.answer);
        DocumentPtr document = NewDocument();
        c.breakIt(*document);
        // DoSave is called directly and not through the Save helper, because the test looks at the
        // document as the failed save leaves it.
        document->SetModifiedFlag(true);
        EXPECT_FALSE(document->DoSave(path.c_str()));
        // More boxes may follow the first, so the test asks for at least one and looks at the
        // caption of the first, which tells where the save broke off.
        ASSERT_LE(1u, recorder.Count());
        EXPECT_EQ(c.caption, recorder.Requests()[0].caption);
        // The changes are not on disk, so the document must still count as modified. Otherwise it
        // could be closed without a question and the work would be lost.
        EXPECT_TRUE(document->IsModified());
        // Closes the document before the file and the folder are looked at, so that what is
        // compared is the state that the user is left with.
        document.reset();
        EXPECT_EQ(before, FileBytes(path));
        EXPECT_EQ(filesBefore, FolderFiles(folder.Path())) << "the new file is removed again";
    }
}

// Gives the document four pictures that cannot be stored and answers OK to each question. The save
// goes through, each object becomes a rectangle without a picture, and the handle that it held has
// to be freed at that moment, since the record no longer names it.
TEST_F(DocumentFileTest, APictureTurnedIntoARedRectangleOnSaveFreesWhatItHeld)
{
    // Pictures the file cannot take: a bitmap wider than any stored one, a
    // metafile picture without its metafile, and blocks of no bytes.
    HBITMAP tooWide = ::CreateBitmap(0x8001, 1, 1, 1, nullptr);
    ASSERT_NE(nullptr, tooWide);
    // Zeroed memory makes the metafile handle inside the block null, while the block itself is a
    // valid one. The two allocations of 0 bytes that follow give valid handles to blocks without
    // memory.
    HGLOBAL noMetafile = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    HGLOBAL emptyDib = ::GlobalAlloc(GMEM_MOVEABLE, 0);
    HGLOBAL emptyMac = ::GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(noMetafile && emptyDib && emptyMac);
    auto gdiObjectFreed = [](void* p) { return ::GetObjectType(static_cast<HGDIOBJ>(p)) == 0; };
    // GlobalSize would not do for this check: it gives 0 for a freed block, but also for a live
    // block of no bytes like the two used here. GlobalFlags tells them apart, since it gives
    // GMEM_INVALID_HANDLE only when the handle itself is no good.
    auto blockFreed = [](void* p) { return ::GlobalFlags(static_cast<HGLOBAL>(p)) == GMEM_INVALID_HANDLE; };
    struct Case {
        int32_t kind;
        void* picture;
        bool (*freed)(void* picture);
    } const cases[] = {
        {kKindBitmap, tooWide, gdiObjectFreed},
        {kKindMetafile, noMetafile, blockFreed},
        {kKindDib, emptyDib, blockFreed},
        {kKindMacPicture, emptyMac, blockFreed},
    };
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    std::vector<OVObjectId> ids;
    for (const Case& c : cases) {
        // Checks first that the probe calls the picture alive. Without this, a probe that always
        // answers "freed" would let the test pass.
        ASSERT_FALSE(c.freed(c.picture)) << c.kind;
        const OVObjectId id = AddObject(*document, top, c.kind, nullptr);
        document->GetDrawing(top)->GetObject(id)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(c.picture));
        ids.push_back(id);
    }
    MessageBoxRecorder recorder(IDOK);
    ASSERT_TRUE(Save(*document, folder_.File("Red.OV2")));
    // All four pictures are asked about in one save, so turning one into a rectangle does not stop
    // the others from being written or asked about.
    EXPECT_EQ(std::size(cases), recorder.Count()) << "one question for each picture";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].kind);
        const OVObjectRecord* record = document->GetDrawing(top)->GetObject(ids[i]);
        // The change is made in the document in memory and not only in the file, so the screen and
        // the file agree after the save.
        EXPECT_EQ(kKindRectangle, record->kind);
        EXPECT_EQ(0u, record->pictureData);
        EXPECT_TRUE(cases[i].freed(cases[i].picture)) << "the picture is freed with the conversion";
    }
}

// Holds the target open with no sharing, so that the save cannot put its new file in place. The
// old words must survive, the user must be told once, and the same document must be able to save
// to the same path once the file is free.
TEST_F(DocumentFileTest, ASaveThatCannotReplaceTheFileLeavesItAndTellsTheUser)
{
    const std::string path = folder_.File("Locked.OV2");
    std::ofstream(path, std::ios::binary) << "held elsewhere";
    // A share mode of 0 refuses every other open of the file until the handle is closed. That
    // includes the test's own read, so the handle is closed before the bytes are compared.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    document->SetModifiedFlag(true);
    EXPECT_FALSE(document->DoSave(path.c_str()));
    EXPECT_EQ(1u, recorder.Count());
    ::CloseHandle(held);
    EXPECT_EQ(std::vector<uint8_t>({'h', 'e', 'l', 'd', ' ', 'e', 'l', 's', 'e', 'w', 'h', 'e', 'r', 'e'}),
              FileBytes(path));
    // The profile may be there because the fixture places it in this folder. Any other name would
    // be a working file that the failed save did not remove.
    for (const std::string& name : FolderFiles(folder_.Path()))
        EXPECT_TRUE(name == "Locked.OV2" || name == "Orvanta.ini") << name << " left behind";

    // Saved over a file that is not a compound file, it becomes one.
    ASSERT_TRUE(Save(*document, path));
    EXPECT_TRUE(Open(path));
}

// A template carries the shapes and settings of a document but not the chart. The test saves one
// through the menu command, then checks that the shapes are there, that the chart's drawings are
// not, and that the opened copy starts with an empty top drawing.
TEST_F(DocumentFileTest, ATemplateHoldsAllButTheTopBranchAndOpensWithANewTopDrawing)
{
    MessageBoxRecorder recorder;
    FileDialogRecorder dialogs;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    const OVObjectId symbol = AddObject(*document, top, kKindRectangle, "top");
    const int32_t lower = AddLower(*document, top, symbol);
    OVShapeArray* shapes = document->GetShapeArray();
    const uint32_t shapeCount = shapes->GetCount();
    ASSERT_LT(0u, shapeCount);
    // An entry of the shape list is a drawing number raised by kShapeIdBase, so taking the base
    // away gives the drawing that holds the shape's design. The count was checked above 0 first,
    // so position 1 exists.
    const int32_t shapeDrawing = shapes->GetShapeAt(1) - OVShapeArray::kShapeIdBase;
    const std::string path = folder_.File("Shapes.OVT");
    dialogs.QueuePath(path);
    ASSERT_TRUE(document->OnDocumentCommand(ID_FILE_SAVE_TEMPLATE));
    EXPECT_EQ(0u, recorder.Count());
    ASSERT_EQ(1u, dialogs.Count());
    // The template is written without the top branch, so the document must have its top drawing
    // again when the command returns, or the user would go on working without the chart.
    EXPECT_EQ(top, document->GetTopDrawing()) << "the top drawing is back after the save";

    DocumentPtr opened = Open(path);
    ASSERT_TRUE(opened);
    // An opened template counts as a changed document from the start, unlike an ordinary file, so
    // that the user is asked to save it.
    EXPECT_TRUE(opened->IsModified());
    EXPECT_EQ(shapeCount, opened->GetShapeArray()->GetCount());
    ASSERT_NE(nullptr, opened->GetDrawing(shapeDrawing));
    EXPECT_TRUE(opened->GetDrawing(shapeDrawing)->IsShapeDesign());
    EXPECT_EQ(nullptr, opened->GetDrawing(lower)) << "the top branch stays out";
    OVDrawing* newTop = opened->GetDrawing(opened->GetTopDrawing());
    ASSERT_NE(nullptr, newTop);
    EXPECT_EQ(0, newTop->objects.First());
}

// Imports the same file twice, then the document's own file, then cancels. Shapes are recognised
// by their stamp and not by their number, so only the first import may add anything, and each
// shape that it adds brings exactly one drawing.
TEST_F(DocumentFileTest, ImportingShapesTwiceAddsThemOnceAndWorksFromTheDocumentsOwnFile)
{
    MessageBoxRecorder recorder;
    FileDialogRecorder dialogs;
    // A file with one shape of its own besides the standard ones.
    const std::string source = folder_.File("Source.OV2");
    int32_t customId = 0;
    {
        // The source document lives in a block of its own, so it is closed before the import opens
        // the file.
        DocumentPtr document = NewDocument();
        customId = document->GetShapeArray()->NewShape();
        ASSERT_NE(0, customId);
        document->GetDrawing(customId - OVShapeArray::kShapeIdBase)->SetTitle("Mine");
        ASSERT_TRUE(Save(*document, source));
    }
    DocumentPtr target = NewDocument();
    OVShapeArray* shapes = target->GetShapeArray();
    const uint32_t before = shapes->GetCount();
    const int32_t drawingsBefore = DrawingCount(*target);
    dialogs.QueuePath(source);
    ASSERT_TRUE(target->OnDocumentCommand(ID_FILE_IMPORT_SHAPES));
    // Every shape of the file whose stamp this document lacks is added.
    const uint32_t afterFirst = shapes->GetCount();
    EXPECT_LT(before, afterFirst);
    // New shapes go to the end of the list, and the source's own shape is the last of its list, so
    // it is found at the last position here. Its number can differ from customId, which is why it
    // is recognised by its title.
    const int32_t added = shapes->GetShapeAt(afterFirst);
    EXPECT_EQ("Mine", target->GetDrawing(added - OVShapeArray::kShapeIdBase)->GetTitle());
    EXPECT_EQ(drawingsBefore + int32_t(afterFirst - before), DrawingCount(*target));

    dialogs.QueuePath(source);
    ASSERT_TRUE(target->OnDocumentCommand(ID_FILE_IMPORT_SHAPES));
    EXPECT_EQ(afterFirst, shapes->GetCount()) << "the second import finds every shape by its stamp";
    EXPECT_EQ(drawingsBefore + int32_t(afterFirst - before), DrawingCount(*target));

    // From the document's own file, which it holds open.
    const std::string own = folder_.File("Own.OV2");
    target->SetModifiedFlag(true);
    // Uses DoSave and not the Save helper, because Save would release the file. The document has
    // to keep it open here, so that the import is made from a file that the importing document
    // itself holds.
    ASSERT_TRUE(target->DoSave(own.c_str()));
    dialogs.QueuePath(own);
    ASSERT_TRUE(target->OnDocumentCommand(ID_FILE_IMPORT_SHAPES));
    EXPECT_EQ(afterFirst, shapes->GetCount());
    EXPECT_EQ(0u, recorder.Count());

    // Cancelled, nothing changes.
    dialogs.QueueCancel();
    // The command returns true although nothing was imported, so its result says that the command
    // was handled and not that shapes were added. The count shows that nothing changed.
    ASSERT_TRUE(target->OnDocumentCommand(ID_FILE_IMPORT_SHAPES));
    EXPECT_EQ(afterFirst, shapes->GetCount());
}

// The stored record of a group names the drawing that its members are in. When a shape is imported
// its design gets a new number, and that field has to follow it, while each other byte of the
// record stays as it was stored. Groups of 2, 3, 4 and 9 members try the record at several
// lengths.
TEST_F(DocumentFileTest, AnImportedShapesGroupNamesItsNewDrawingAndKeepsTheRestOfItsGroupInfo)
{
    MessageBoxRecorder recorder;
    FileDialogRecorder dialogs;
    for (uint16_t members : {uint16_t(2), uint16_t(3), uint16_t(4), uint16_t(9)}) {
        SCOPED_TRACE(members);
        // A shape whose design holds a group of `members` rectangles.
        const std::string source = folder_.File("Grouped" + std::to_string(members) + ".OV2");
        // The record has 28 bytes before the members and 12 for each: an id of 4 bytes and bounds
        // of 8. Two members make 52 bytes and nine make 136. The first part holds the frame at 0,
        // the member count at 8 and the drawing number at 12.
        std::vector<uint8_t> info(28 + 12 * size_t(members));
        {
            DocumentPtr document = NewDocument();
            const int32_t shape = document->GetShapeArray()->NewShape();
            ASSERT_NE(0, shape);
            const int32_t design = shape - OVShapeArray::kShapeIdBase;
            OVDrawing* drawing = document->GetDrawing(design);
            drawing->SetTitle("Grouped");
            const OVObjectId group = drawing->NewObject(kKindGroup);
            const VRect frame(10, 10, int16_t(10 + 30 * members), 200);
            std::memcpy(info.data(), &frame, 8);
            std::memcpy(info.data() + 8, &members, 2);
            // A value in a byte that the test gives no other meaning. It has to come back as 1, so
            // an import that rebuilds the record from its parts instead of changing the one field
            // would be noticed.
            info[11] = 1; // stale
            std::memcpy(info.data() + 12, &design, 4);
            for (uint16_t i = 0; i < members; ++i) {
                const OVObjectId member = drawing->NewObject(kKindRectangle);
                OVObjectRecord* record = drawing->GetObject(member);
                record->bounds = VRect(int16_t(10 + 30 * i), 10, int16_t(30 + 30 * i), 200);
                record->groupId = group;
                // Member 0 has its id at 28 and its bounds at 32, member 1 at 40 and 44. They are
                // copied as bytes because the positions in the vector carry no alignment for these
                // types.
                std::memcpy(info.data() + 28 + 12 * i, &member, 4);
                std::memcpy(info.data() + 32 + 12 * i, &record->bounds, 8);
            }
            drawing->GetObject(group)->bounds = frame;
            ASSERT_NE(0u, document->GetFieldsDatabase()->SetField(
                              drawing->GetObject(group)->fieldsRecord,
                              uint32_t(document->GetDataKeyField(kKeyGroupInfo)), info.data(), uint32_t(info.size())));
            ASSERT_TRUE(Save(*document, source));
        }
        // The importing document has more drawings, so the shape's number
        // there names another drawing.
        DocumentPtr target = NewDocument();
        // These extra drawings take the next free numbers, so the imported design cannot get the
        // number that it had in the source. If both were equal, a field that was left unchanged
        // would look right.
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(0, target->NewDrawing(0, 0, false));
        dialogs.QueuePath(source);
        ASSERT_TRUE(target->OnDocumentCommand(ID_FILE_IMPORT_SHAPES));
        OVShapeArray* shapes = target->GetShapeArray();
        const int32_t added = shapes->GetShapeAt(shapes->GetCount()) - OVShapeArray::kShapeIdBase;
        OVDrawing* imported = target->GetDrawing(added);
        ASSERT_TRUE(imported);
        ASSERT_EQ("Grouped", imported->GetTitle());
        const OVObjectId group = imported->FindObjectOfKind(kKindGroup, kFilterEvery);
        ASSERT_NE(0, group);
        VDBAccess* fields = target->GetFieldsDatabase();
        const uint32_t key = uint32_t(target->GetDataKeyField(kKeyGroupInfo));
        const uint32_t record = imported->GetObject(group)->fieldsRecord;
        std::vector<uint8_t> back(fields->GetFieldLength(record, key));
        ASSERT_EQ(info.size(), back.size());
        fields->GetField(record, key, back.data(), uint32_t(back.size()));
        int32_t named = 0;
        std::memcpy(&named, back.data() + 12, 4);
        EXPECT_EQ(added, named) << "the group's members are the imported drawing's";
        // Puts the old number back over the field that was meant to change, so that one comparison
        // covers the rest of the record.
        std::memcpy(back.data() + 12, info.data() + 12, 4);
        EXPECT_EQ(info, back) << "every other byte as stored";
    }
    EXPECT_EQ(0u, recorder.Count());
}

// Takes away the storage of the last drawing in the file, so that the import can read some shapes
// before it fails. Those already added have to be taken out again, together with their drawings.
TEST_F(DocumentFileTest, AFailedImportLeavesNoDrawingBehind)
{
    MessageBoxRecorder recorder;
    const std::string source = folder_.File("Broken.OV2");
    {
        DocumentPtr document = NewDocument();
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(0, document->GetShapeArray()->NewShape());
        ASSERT_TRUE(Save(*document, source));
    }
    // The last drawing of the list loses its storage.
    {
        std::wstring wide(source.begin(), source.end());
        IStorage* storage = nullptr;
        ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         &storage));
        IEnumSTATSTG* elements = nullptr;
        storage->EnumElements(0, nullptr, 0, &elements);
        // The highest number is looked for as a number and not as text, since in text order
        // OVDrawing_9 comes after OVDrawing_10.
        std::wstring last;
        int highest = 0;
        STATSTG stat;
        while (elements->Next(1, &stat, nullptr) == S_OK) {
            // The name is copied before its memory is freed. The enumerator allocates a name for
            // each element and leaves it to the caller to free.
            std::wstring name = stat.pwcsName;
            ::CoTaskMemFree(stat.pwcsName);
            // rfind with position 0 asks whether the name begins with the prefix. The underscore
            // keeps OVDrawingList out, whose ending would make stoi throw. The prefix has 10
            // characters, so the number starts at index 10.
            if (name.rfind(L"OVDrawing_", 0) == 0 && std::stoi(name.substr(10)) > highest) {
                highest = std::stoi(name.substr(10));
                last = name;
            }
        }
        elements->Release();
        ASSERT_EQ(S_OK, storage->DestroyElement(last.c_str()));
        storage->Commit(STGC_DEFAULT);
        storage->Release();
    }
    DocumentPtr target = NewDocument();
    const uint32_t before = target->GetShapeArray()->GetCount();
    const int32_t drawingsBefore = DrawingCount(*target);
    VDirectory directory;
    ASSERT_EQ(VDirectory::kOpened, directory.Open(source.c_str(), STGM_READ | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE));
    // Calls the reader directly, without the command and its dialog, so the result of the import
    // itself can be seen. Both counts must then be what they were before.
    EXPECT_FALSE(target->ReadShapesFromStorage(directory));
    EXPECT_EQ(before, target->GetShapeArray()->GetCount());
    EXPECT_EQ(drawingsBefore, DrawingCount(*target));
}

// Writes the document that an independent compound-file reader checks (a
// ctest entry outside Wine); without ORVANTA_SAMPLE_DOCUMENT it does nothing.
TEST_F(DocumentFileTest, WritesTheSampleForTheIndependentReader)
{
    char target[MAX_PATH] = {};
    // The call gives 0 when the variable is not set, and the test is then reported as skipped
    // instead of passed.
    if (::GetEnvironmentVariableA("ORVANTA_SAMPLE_DOCUMENT", target, sizeof target) == 0)
        GTEST_SKIP() << "no sample asked for";
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    const OVObjectId a = AddObject(*document, top, kKindRectangle, "alpha");
    AddObject(*document, top, kKindOval, "beta");
    // The sample has one of each thing that the reader checks: objects with texts, a lower level
    // with a title, and a bitmap of 1 by 16 pixels, whose 32 bytes of padded rows differ from the
    // 3 of the older size rule.
    const OVObjectId picture = AddObject(*document, top, kKindBitmap, nullptr);
    document->GetDrawing(top)->GetObject(picture)->pictureData =
        uint32_t(reinterpret_cast<uintptr_t>(MakeBitmap(1, 16, 1)));
    const int32_t lower = AddLower(*document, top, a);
    AddObject(*document, lower, kKindRoundRect, "gamma");
    document->GetDrawing(lower)->SetTitle("Lower level");
    ::DeleteFileA(target);
    ASSERT_TRUE(Save(*document, target));
    EXPECT_EQ(0u, recorder.Count());
}

namespace {

// Opens each storage of a "/"-separated element path of a closed file and
// lets `edit` change the bytes of its last element, a stream.
template <typename Edit>
void RewriteStream(const std::string& path, const std::wstring& element, Edit edit)
{
    std::wstring wide(path.begin(), path.end());
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root));
    // Keeps each opened storage until the end, since a stream can be used only while the storages
    // around it are open. For a path of two storages and a stream the vector holds three entries,
    // the root first. A path without a slash leaves just the root.
    std::vector<IStorage*> storages{root};
    size_t start = 0;
    for (size_t slash; (slash = element.find(L'/', start)) != std::wstring::npos; start = slash + 1) {
        IStorage* inner = nullptr;
        ASSERT_EQ(S_OK, storages.back()->OpenStorage(element.substr(start, slash - start).c_str(), nullptr,
                                                     STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &inner));
        storages.push_back(inner);
    }
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, storages.back()->OpenStream(element.substr(start).c_str(), nullptr,
                                                STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream));
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    // The whole stream is read into memory, so an edit can change, cut or lengthen it freely. An
    // edit that changes nothing writes the same bytes back, and FontTableNames uses that to read a
    // stream.
    std::vector<uint8_t> bytes(size_t(stat.cbSize.QuadPart));
    ULONG read = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), ULONG(bytes.size()), &read);
    edit(bytes);
    // Reading has moved the position to the end, so it goes back to the start before the bytes are
    // written.
    LARGE_INTEGER zero = {};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER size;
    size.QuadPart = bytes.size();
    // The size is set before writing because writing alone never shortens a stream. After a cut,
    // the old bytes past the new end would otherwise stay and the damage would not be the one that
    // was meant.
    stream->SetSize(size);
    if (!bytes.empty())
        stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
    stream->Release();
    // Released from the innermost storage out to the root, the reverse of the order in which they
    // were opened. The file can be opened by others only once the root is gone.
    for (auto it = storages.rbegin(); it != storages.rend(); ++it)
        (*it)->Release();
}

// A place past the end is passed over and the vector is never lengthened, so a caller who wants to
// append has to resize first. The bytes are copied, since a stored number can lie at any offset.
void PutLong(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    if (at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 4);
}

// Gives 0 when fewer than 4 bytes are left: in a stream of 90 bytes, reading at 88 would need 92.
// The edits below use this for title lengths, so they work out an offset even in a list that is
// too short.
int32_t GetLong(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

} // namespace

// Adds a saved base document that the tests copy and then damage in one place, so the base stays
// whole for the next case. It holds a rectangle with a lower level, an oval and a bitmap, which
// gives each kind of stream some content.
class DamagedFileTest : public DocumentFileTest {
protected:
    void SetUp() override
    {
        // The base fixture must come first, since it sets the profile that the new document uses.
        // The recorder made here ends with SetUp, so boxes from building the base do not count in
        // the tests.
        DocumentFileTest::SetUp();
        base_ = folder_.File("Base.OV2");
        MessageBoxRecorder recorder;
        DocumentPtr document = NewDocument();
        top_ = document->GetTopDrawing();
        const OVObjectId a = AddObject(*document, top_, kKindRectangle, "alpha");
        AddObject(*document, top_, kKindOval, "beta");
        const OVObjectId bitmap = AddObject(*document, top_, kKindBitmap, nullptr);
        document->GetDrawing(top_)->GetObject(bitmap)->pictureData =
            uint32_t(reinterpret_cast<uintptr_t>(MakeBitmap(9, 7, 8)));
        bitmap_ = bitmap;
        lower_ = AddLower(*document, top_, a);
        AddObject(*document, lower_, kKindRoundRect, "gamma");
        ASSERT_TRUE(Save(*document, base_));
    }
    std::wstring Objects() const { return L"OVDrawing_" + std::to_wstring(top_) + L"/Drawing_Objects"; }

    std::string base_;
    int32_t top_ = 0;
    int32_t lower_ = 0;
    OVObjectId bitmap_ = 0;
};

// Each case makes one stored number impossible and leaves the rest of the file whole. The open has
// to notice this, give no document and show exactly one read error, however large the number is
// that it was asked to believe.
TEST_F(DamagedFileTest, DamagedFilesAreRefusedWithAReadError)
{
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        std::wstring stream;
        void (*edit)(Bytes& bytes);
    } const cases[] = {
        {"more drawings than the list holds", L"OVHeader", [](Bytes& b) { PutLong(b, 32, 5000); }},
        {"a drawing count below 0", L"OVHeader", [](Bytes& b) { PutLong(b, 32, -1); }},
        {"a drawing number taken twice", L"OVDrawingList",
         [](Bytes& b) {
             // An entry of the drawing list is the number (4 bytes), the fixed part (84), the
             // title length (4), the title and the object count (4). With a title of 5 characters
             // the second entry begins at 101. Giving it the first entry's number makes the same
             // drawing appear twice.
             const size_t second = 4 + 84 + 4 + size_t(GetLong(b, 88)) + 4;
             PutLong(b, second, GetLong(b, 0));
         }},
        {"a drawing number of 0", L"OVDrawingList", [](Bytes& b) { PutLong(b, 0, 0); }},
        {"a title longer than the list", L"OVDrawingList", [](Bytes& b) { PutLong(b, 88, 0x7FFFFFF0); }},
        {"a title length below 0", L"OVDrawingList", [](Bytes& b) { PutLong(b, 88, -5); }},
        {"more objects than the stream holds", L"OVDrawingList",
         [](Bytes& b) { PutLong(b, 92 + size_t(GetLong(b, 88)), 0x01000000); }},
        {"a custom-shape count past all reason", L"CustomSyms", [](Bytes& b) { PutLong(b, 0, 0x40000000); }},
        {"the drawing list cut short", L"OVDrawingList", [](Bytes& b) { b.resize(b.size() / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = folder_.File("Damaged.OV2");
        ASSERT_TRUE(::CopyFileA(base_.c_str(), copy.c_str(), FALSE));
        RewriteStream(copy, c.stream, c.edit);
        MessageBoxRecorder recorder;
        EXPECT_FALSE(Open(copy));
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("Read Error", recorder.Last().caption);
    }
    // The objects stream: a fields record of no bytes, of too many, an id
    // taken twice, an id of 0.
    struct ObjectCase {
        const char* name;
        // An entry of the objects stream starts with the object's id at 0, followed by the stored
        // record. The length of the fields record is at 128 and the fields record itself begins at
        // 132, so 132 + 4 lies inside its directory.
        size_t offset;  // within the first entry
        int32_t value;
    } const objectCases[] = {
        {"a fields record of 0 bytes", 128, 0},
        {"a fields record longer than the stream", 128, 0x7FFFFFFF},
        {"a fields record whose directory does not add up", 132 + 4, 900},
        {"an object id of 0", 0, 0},
        {"an object id past the largest", 0, 0x10000000},
    };
    for (const ObjectCase& c : objectCases) {
        SCOPED_TRACE(c.name);
        const std::string copy = folder_.File("Damaged.OV2");
        ASSERT_TRUE(::CopyFileA(base_.c_str(), copy.c_str(), FALSE));
        RewriteStream(copy, Objects(), [&](Bytes& b) { PutLong(b, c.offset, c.value); });
        MessageBoxRecorder recorder;
        EXPECT_FALSE(Open(copy));
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("Read Error", recorder.Last().caption);
    }
}

// A picture that cannot be read leaves the choice to the user. OK replaces it and opens the rest
// of the document, Cancel gives up the open. Both answers are tried on the same damaged copy,
// which the first open leaves as it was because nothing is saved.
TEST_F(DamagedFileTest, ADamagedPictureBecomesARedRectangleOrFailsTheOpen)
{
    const std::wstring bitmap = L"OVDrawing_" + std::to_wstring(top_) + L"/OVBitmap_" + std::to_wstring(bitmap_) +
                                L"/Bitmap_Data";
    const std::string copy = folder_.File("Picture.OV2");
    ASSERT_TRUE(::CopyFileA(base_.c_str(), copy.c_str(), FALSE));
    RewriteStream(copy, bitmap, [](std::vector<uint8_t>& b) { PutLong(b, 4, 0x7FFFFFFF); });  // width
    {
        MessageBoxRecorder recorder(IDOK);
        DocumentPtr document = Open(copy);
        ASSERT_TRUE(document);
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("We Failed to read the Bitmap information.  Object has been changed to a red rectangle.",
                  recorder.Last().text);
        const OVObjectRecord* record = document->GetDrawing(top_)->GetObject(bitmap_);
        EXPECT_EQ(kKindRectangle, record->kind);
        EXPECT_EQ(0u, record->pictureData);
    }
    // The first box is the question about the picture, and Cancel brings the read error after it.
    // That is why the last box is looked at and the count is not.
    MessageBoxRecorder recorder(IDCANCEL);
    EXPECT_FALSE(Open(copy));
    EXPECT_EQ("Read Error", recorder.Last().caption);
}

// The number 777 replaces the link to the one lower drawing in the base document. The link is at
// 102 in the stored record, after the 4 bytes of the id. The open succeeds without the link
// instead of refusing the file.
TEST_F(DamagedFileTest, ALowerLevelOfNothingIsCleared)
{
    const std::string copy = folder_.File("Dangling.OV2");
    ASSERT_TRUE(::CopyFileA(base_.c_str(), copy.c_str(), FALSE));
    // The first object's lower level names a drawing that is not there.
    RewriteStream(copy, Objects(), [](std::vector<uint8_t>& b) { PutLong(b, 4 + 102, 777); });
    MessageBoxRecorder recorder;
    DocumentPtr document = Open(copy);
    ASSERT_TRUE(document);
    OVDrawing* top = document->GetDrawing(top_);
    EXPECT_EQ(0, top->GetObject(top->objects.First())->lowerDrawing);
    // The drawing that was below it is no symbol's lower level any more: a
    // save would leave it out, so the open leaves it out at once.
    EXPECT_EQ(nullptr, document->GetDrawing(lower_));
}

// Damages a fresh copy in each of 120 rounds and opens it. Any outcome will do, as long as the
// program survives it and tells the user when it refuses the file.
TEST_F(DamagedFileTest, RandomDamageNeverCrashes)
{
    const std::wstring streams[] = {L"OVHeader", L"OVDefaults", L"OVDrawingList", L"CustomSyms", Objects(),
                                    L"OVDrawing_" + std::to_wstring(top_) + L"/OVBitmap_" +
                                        std::to_wstring(bitmap_) + L"/Bitmap_Data"};
    // A fixed seed makes the generator give the same sequence in each run, so a round that fails
    // can be repeated.
    std::mt19937 random(20261226);
    int opened = 0;
    for (int round = 0; round < 120; ++round) {
        const std::string copy = folder_.File("Mutant.OV2");
        ASSERT_TRUE(::CopyFileA(base_.c_str(), copy.c_str(), FALSE));
        const std::wstring& stream = streams[random() % std::size(streams)];
        RewriteStream(copy, stream, [&](std::vector<uint8_t>& b) {
            if (b.empty())
                return;
            // About one round in five cuts the stream instead of changing bytes. The remainder is
            // below the size, so the stream always gets shorter and can end up empty.
            if (random() % 5 == 0) {
                b.resize(random() % b.size());
                return;
            }
            // Changes one to four bytes. About a third of them become 0xFF, which turns lengths
            // and counts into very large or negative numbers more often than chance would.
            for (int i = 0, n = 1 + int(random() % 4); i < n; ++i) {
                const size_t at = random() % b.size();
                b[at] = (random() % 3 == 0) ? 0xFF : uint8_t(random());
            }
        });
        MessageBoxRecorder recorder(IDOK);
        DocumentPtr document = Open(copy);
        if (document)
            ++opened;
        else
            EXPECT_LE(1u, recorder.Count()) << "a refused file is told";
    }
    // At least one damaged file has to open. If all were refused at the first check, the rounds
    // would say little about the code that reads further in.
    EXPECT_LT(0, opened);
}

namespace {

// A styled-text block of one character whose one font record names `font`;
// with line information when `lineInfo`.
std::vector<uint8_t> StyledTextWithFont(uint16_t font, bool lineInfo)
{
    // The character count is at index 8 and the single character at index 12. The flag for line
    // information comes right after it, and the later parts depend on that flag, so both forms of
    // the block are needed to try the parser.
    std::vector<uint8_t> block = {'t', 'e', 'V', 'Q', 0, 0, 1, 0, 1, 0, 0, 0, 'A'};
    block.push_back(lineInfo ? 1 : 0);
    if (lineInfo)
        block.insert(block.end(), 6, 0);
    block.insert(block.end(), 12, 0);
    block.push_back(253);  // a run record: 3 bytes without line information, 7 with
    block.insert(block.end(), lineInfo ? 7 : 3, 0);
    block.push_back(252);
    // The font number is stored low byte first, whatever its size, and FontOfBlock puts it
    // together the same way.
    block.push_back(uint8_t(font & 0xFF));
    block.push_back(uint8_t(font >> 8));
    block.push_back(250);
    block.insert(block.end(), 2, 0);
    block.push_back(247);
    return block;
}

uint16_t FontOfBlock(const std::vector<uint8_t>& block, bool lineInfo)
{
    // Adds up the parts in the order in which StyledTextWithFont writes them: 31 without line
    // information and 41 with it. The flag must be the one that the block was built with, and a
    // change to the builder has to be made here too.
    const size_t at = 13 + 1 + (lineInfo ? 6 : 0) + 12 + 1 + (lineInfo ? 7 : 3) + 1;
    return uint16_t(block[at] | (block[at + 1] << 8));
}

// Holds the program's one font manager for the length of a test. It has to be declared before any
// document, because locals are destroyed in reverse order and the documents should close while the
// manager is still there. A failed creation shows only in ready, so tests check that first.
struct FontManagerFixture {
    explicit FontManagerFixture(const std::string& profile)
    {
        ready = CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str());
    }
    ~FontManagerFixture() { DestroyFontManager(); }
    bool ready = false;
};

} // namespace

// Maps font 7 to 3 and renumbers blocks of both forms, then tries blocks that the parser must
// refuse: one cut off in the middle of a font number, one with a wrong first byte and one without
// characters.
TEST(StyledTextFonts, EveryFontRecordOfABlockIsRenumberedAndDamagedBlocksAreLeft)
{
    VIDMapper census;
    ASSERT_TRUE(census.Init());
    ASSERT_TRUE(census.AddMapping(7, 3));
    for (bool lineInfo : {false, true}) {
        SCOPED_TRACE(lineInfo ? "with line information" : "without");
        std::vector<uint8_t> block = StyledTextWithFont(7, lineInfo);
        EXPECT_TRUE(OVDocumentFile::RemapStyledTextFonts(block.data(), uint32_t(block.size()), census));
        EXPECT_EQ(3, FontOfBlock(block, lineInfo));
        // A font without a mapping keeps its number.
        block = StyledTextWithFont(9, lineInfo);
        EXPECT_TRUE(OVDocumentFile::RemapStyledTextFonts(block.data(), uint32_t(block.size()), census));
        EXPECT_EQ(9, FontOfBlock(block, lineInfo));
    }
    std::vector<uint8_t> block = StyledTextWithFont(7, false);
    std::vector<uint8_t> cut(block.begin(), block.end() - 4);  // the font record's number past the end
    // The block has 37 bytes and the font number is at 31 and 32. Taking off 4 and then 1 leaves
    // 32, so the low byte is still there and the high byte is missing, which is the narrowest case
    // of a number past the end.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(OVDocumentFile::RemapStyledTextFonts(cut.data(), uint32_t(cut.size()), census));
    block[0] = 'x';
    EXPECT_FALSE(OVDocumentFile::RemapStyledTextFonts(block.data(), uint32_t(block.size()), census));
    std::vector<uint8_t> empty = StyledTextWithFont(7, false);
    empty[8] = 0;  // no characters
    EXPECT_FALSE(OVDocumentFile::RemapStyledTextFonts(empty.data(), uint32_t(empty.size()), census));
}

// Font numbers belong to the session, so a file also stores names and the open matches them. First
// the file is opened as it was saved, then with its table naming a face that is not installed,
// which must join the session and take the place of the old number everywhere.
TEST_F(DocumentFileTest, FontsOfTheFileAreMatchedByName)
{
    FontManagerFixture fonts(folder_.File("fonts.ini"));
    ASSERT_TRUE(fonts.ready);
    FontManager* manager = GetFontManager();
    const int32_t serif = manager->FindFontByName("Liberation Serif");
    // Above 1 because an unknown font falls back to number 1. If the serif font had that number,
    // the fallback and a real match would look the same.
    ASSERT_LT(1, serif);
    MessageBoxRecorder recorder;
    const std::string path = folder_.File("Fonts.OV2");
    OVObjectId texted = 0, unknown = 0;
    {
        DocumentPtr document = NewDocument();
        OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
        texted = AddObject(*document, top->number, kKindRectangle, nullptr);
        top->GetObject(texted)->fontNumber = serif;
        const std::vector<uint8_t> text = StyledTextWithFont(uint16_t(serif), false);
        document->GetFieldsDatabase()->SetField(top->GetObject(texted)->fieldsRecord,
                                                uint32_t(document->GetDataKeyField(kKeySymbolText)), text.data(),
                                                uint32_t(text.size()));
        unknown = AddObject(*document, top->number, kKindRectangle, nullptr);
        // A number that no font of the manager has, so the saved table cannot name it. The object
        // comes back with font 1.
        top->GetObject(unknown)->fontNumber = 5000;
        ASSERT_TRUE(Save(*document, path));
    }
    auto textFont = [](OVDocument& document, const OVObjectRecord& record) {
        const int32_t field = document.GetDataKeyField(kKeySymbolText);
        std::vector<uint8_t> block(document.GetFieldsDatabase()->GetFieldLength(record.fieldsRecord, uint32_t(field)));
        document.GetFieldsDatabase()->GetField(record.fieldsRecord, uint32_t(field), block.data(),
                                               uint32_t(block.size()));
        return FontOfBlock(block, false);
    };
    {
        // Installed under the same numbers: nothing changes but the unknown font.
        DocumentPtr document = Open(path);
        ASSERT_TRUE(document);
        OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
        EXPECT_EQ(serif, top->GetObject(texted)->fontNumber);
        EXPECT_EQ(serif, textFont(*document, *top->GetObject(texted)));
        EXPECT_EQ(1, top->GetObject(unknown)->fontNumber);
    }
    // The file names the font by a face this machine lacks.
    RewriteStream(path, L"OVFontInfo", [&](std::vector<uint8_t>& b) {
        // Builds a table with a count of 1 and a single entry: the font's number in 4 bytes and
        // its name with the terminating zero, which sizeof includes. The name takes 16 bytes, so
        // the stream has 24.
        b.clear();
        const char name[] = "Face Nobody Has";
        b.resize(8);
        PutLong(b, 0, 1);
        PutLong(b, 4, serif);
        b.insert(b.end(), name, name + sizeof name);
    });
    // Taken just before the open, so that the rise by one shows that the missing face was added
    // once, although both the object and its text use it.
    const int32_t fontsBefore = manager->Count();
    DocumentPtr document = Open(path);
    ASSERT_TRUE(document);
    const int32_t missing = manager->FindFontByName("Face Nobody Has");
    ASSERT_NE(0, missing);
    EXPECT_EQ(fontsBefore + 1, manager->Count());
    OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
    // The number is replaced in the object record and also inside the styled text, which lies in
    // the fields database. If only one were changed, the object and its own text would name
    // different fonts.
    EXPECT_EQ(missing, top->GetObject(texted)->fontNumber);
    EXPECT_EQ(missing, textFont(*document, *top->GetObject(texted)));
}

// The names of a saved document's font table, in table order.
std::vector<std::string> FontTableNames(const std::string& path)
{
    // Walks the table of an already closed file. Both the count and the end of the stream limit
    // the loop, and a name without a terminating zero is cut at the end of the stream, so a
    // damaged table gives a short list instead of a read past the bytes.
    std::vector<std::string> names;
    RewriteStream(path, L"OVFontInfo", [&](std::vector<uint8_t>& b) {
        if (b.size() < 4)
            return;
        const int32_t count = GetLong(b, 0);
        size_t at = 4;
        for (int32_t i = 0; i < count && at + 4 < b.size(); ++i) {
            const char* name = reinterpret_cast<const char*>(b.data() + at + 4);
            names.emplace_back(name, strnlen(name, b.size() - at - 4));
            // The next entry begins after the 4 bytes of the number, the name and its zero. A name
            // of 9 characters therefore moves on by 14.
            at += 4 + names.back().size() + 1;
        }
    });
    return names;
}

// Fills the session with 30 faces from another file, then saves a document that uses four faces of
// its own. The saved table has to name those four and none of the 30, or each file would hand on
// the fonts of all files opened before it.
TEST_F(DocumentFileTest, ASavedFontTableNamesTheFontsTheDocumentUsesNotEveryFontOfTheSession)
{
    FontManagerFixture fonts(folder_.File("fonts.ini"));
    ASSERT_TRUE(fonts.ready);
    FontManager* manager = GetFontManager();
    MessageBoxRecorder recorder;
    // Another file names faces this machine lacks: they join the session.
    const std::string foreign = folder_.File("Foreign.OV2");
    ASSERT_TRUE(Save(*NewDocument(), foreign));
    RewriteStream(foreign, L"OVFontInfo", [](std::vector<uint8_t>& b) {
        b.assign(4, 0);
        PutLong(b, 0, 30);
        for (int i = 0; i < 30; ++i) {
            const std::string name = "Foreign Face " + std::to_string(i);
            // Room for the number is made first, since PutLong passes over a place past the end.
            // The number then goes into the last 4 bytes and the name with its zero is added
            // behind them.
            b.resize(b.size() + 4);
            PutLong(b, b.size() - 4, 200 + i);
            b.insert(b.end(), name.c_str(), name.c_str() + name.size() + 1);
        }
    });
    // The opened document is closed again at the end of this statement. The fonts that it brought
    // stay with the manager, and that is what the rest of the test needs.
    ASSERT_TRUE(Open(foreign));
    ASSERT_NE(0, manager->FindFontByName("Foreign Face 7"));

    // A document that uses faces of its own in each place that names one.
    const int32_t objectFace = manager->AddFont("Object Face", kFontVirtual, 1);
    const int32_t textFace = manager->AddFont("Text Face", kFontVirtual, 1);
    const int32_t defaultFace = manager->AddFont("Default Face", kFontVirtual, 1);
    const int32_t fieldFace = manager->AddFont("Field Face", kFontVirtual, 1);
    ASSERT_TRUE(objectFace && textFace && defaultFace && fieldFace);
    const std::string path = folder_.File("Own faces.OV2");
    OVObjectId object = 0, texted = 0;
    {
        DocumentPtr document = NewDocument();
        const int32_t top = document->GetTopDrawing();
        document->GetDefaults()->textFont = defaultFace;
        object = AddObject(*document, top, kKindRectangle, nullptr);
        document->GetDrawing(top)->GetObject(object)->fontNumber = objectFace;
        texted = AddObject(*document, top, kKindRectangle, nullptr);
        const std::vector<uint8_t> text = StyledTextWithFont(uint16_t(textFace), false);
        document->GetFieldsDatabase()->SetField(document->GetDrawing(top)->GetObject(texted)->fieldsRecord,
                                                uint32_t(document->GetDataKeyField(kKeySymbolText)), text.data(),
                                                uint32_t(text.size()));
        VDBAccess* fields = document->GetFieldsDatabase();
        const uint32_t numberField = uint32_t(document->GetDataKeyField(kKeySymbolNumber));
        // The style is copied, changed in one member and set again, so the field keeps the rest of
        // its display settings.
        OVFieldStyle style = *fields->GetFieldDisplayStyle(numberField);
        style.fontNumber = fieldFace;
        ASSERT_TRUE(fields->SetFieldDisplayStyle(numberField, &style));
        ASSERT_TRUE(Save(*document, path));
    }
    const std::vector<std::string> names = FontTableNames(path);
    for (const char* face : {"Object Face", "Text Face", "Default Face", "Field Face"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), face)) << face;
    for (const std::string& name : names)
        EXPECT_EQ(std::string::npos, name.find("Foreign Face")) << name;
    // The session must hold more than 30 fonts beyond those in the table, so besides the foreign
    // faces at least one other unused font was left out too.
    EXPECT_GT(size_t(manager->Count()), names.size() + 30);

    DocumentPtr document = Open(path);
    ASSERT_TRUE(document);
    OVDrawing* top = document->GetDrawing(document->GetTopDrawing());
    // Names are compared and not numbers, because matching the table on opening is free to give a
    // face another number.
    EXPECT_STREQ("Object Face", manager->FontName(top->GetObject(object)->fontNumber));
    EXPECT_STREQ("Default Face", manager->FontName(document->GetDefaults()->textFont));
    const uint32_t textField = uint32_t(document->GetDataKeyField(kKeySymbolText));
    std::vector<uint8_t> block(document->GetFieldsDatabase()->GetFieldLength(top->GetObject(texted)->fieldsRecord,
                                                                             textField));
    document->GetFieldsDatabase()->GetField(top->GetObject(texted)->fieldsRecord, textField, block.data(),
                                            uint32_t(block.size()));
    EXPECT_STREQ("Text Face", manager->FontName(FontOfBlock(block, false)));
    EXPECT_EQ(0u, recorder.Count());
}

// Makes an embedded item by hand, without any server behind it, so the program cannot load it. The
// item's storages have to be carried over to the new file all the same, since they are the user's
// data and only its server can read them.
TEST_F(DamagedFileTest, AnEmbeddedItemTheProgramCannotLoadIsSavedBackAsItCame)
{
    // The first object becomes an embedded item with its storages.
    const std::string path = folder_.File("Embedded.OV2");
    ASSERT_TRUE(::CopyFileA(base_.c_str(), path.c_str(), FALSE));
    OVObjectId item = 0;
    RewriteStream(path, Objects(), [&](std::vector<uint8_t>& b) {
        // Takes the id from the stream, because the storage of the item is named after it. The
        // kind lies 2 bytes into the record, after the 4 bytes of the id.
        item = GetLong(b, 0);
        PutLong(b, 4 + 2, kKindOleObject);
    });
    const std::wstring name = L"OVOle_" + std::to_wstring(item);
    const char contents[] = "the server's own bytes";
    {
        std::wstring wide(path.begin(), path.end());
        IStorage* root = nullptr;
        ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         &root));
        const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        IStorage *drawing = nullptr, *outer = nullptr, *nested = nullptr;
        IStream *ole = nullptr, *stream = nullptr;
        ASSERT_EQ(S_OK, root->OpenStorage((L"OVDrawing_" + std::to_wstring(top_)).c_str(), nullptr,
                                          STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &drawing));
        ASSERT_EQ(S_OK, drawing->CreateStorage(name.c_str(), mode, 0, 0, &outer));
        ASSERT_EQ(S_OK, outer->CreateStream(L"Ole_Data", mode, 0, 0, &ole));
        // The item has an outer storage with a data stream, and inside it a second storage of the
        // same name. The server's bytes go into the inner one, so the test also shows that nested
        // storages are copied.
        ASSERT_EQ(S_OK, outer->CreateStorage(name.c_str(), mode, 0, 0, &nested));
        ASSERT_EQ(S_OK, nested->CreateStream(L"CONTENTS", mode, 0, 0, &stream));
        stream->Write(contents, sizeof contents, nullptr);
        // Released from the inside out, and all of them before the open below, since each was
        // opened for this test alone.
        for (IUnknown* element : std::initializer_list<IUnknown*>{stream, nested, ole, outer, drawing, root})
            element->Release();
    }
    MessageBoxRecorder recorder;
    const std::string copy = folder_.File("Embedded copy.OV2");
    {
        DocumentPtr document = Open(path);
        ASSERT_TRUE(document);
        EXPECT_EQ(kKindOleObject, document->GetDrawing(top_)->GetObject(item)->kind);
        // Saves under a new name, so the bytes cannot be there just because the old file was left
        // in place.
        ASSERT_TRUE(Save(*document, copy));
    }
    EXPECT_EQ(0u, recorder.Count());
    std::wstring wide(copy.begin(), copy.end());
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root));
    IStorage *drawing = nullptr, *outer = nullptr, *nested = nullptr;
    IStream* stream = nullptr;
    // Elements inside a storage can only be opened with STGM_SHARE_EXCLUSIVE, so the mode is
    // needed even though the test only reads.
    const DWORD read = STGM_READ | STGM_SHARE_EXCLUSIVE;
    ASSERT_EQ(S_OK, root->OpenStorage((L"OVDrawing_" + std::to_wstring(top_)).c_str(), nullptr, read, nullptr, 0,
                                      &drawing));
    ASSERT_EQ(S_OK, drawing->OpenStorage(name.c_str(), nullptr, read, nullptr, 0, &outer));
    ASSERT_EQ(S_OK, outer->OpenStorage(name.c_str(), nullptr, read, nullptr, 0, &nested));
    ASSERT_EQ(S_OK, nested->OpenStream(L"CONTENTS", nullptr, read, 0, &stream));
    char back[sizeof contents] = {};
    ULONG got = 0;
    stream->Read(back, sizeof back, &got);
    // The 23 bytes include the terminating zero, so a full count also means that the text read
    // back is ended and can be compared as a string.
    EXPECT_EQ(sizeof contents, got);
    EXPECT_STREQ(contents, back);
    for (IUnknown* element : std::initializer_list<IUnknown*>{stream, nested, outer, drawing, root})
        element->Release();
}

// The ids an object's id list names (a symbol's LineConnInfo, a line's
// BoundTxtInfo), free slots left out.
std::vector<int32_t> AttachedLines(OVDocument& document, OVDrawing& drawing, OVObjectId symbol,
                                   int32_t key = kKeyLineConnInfo)
{
    // Reads the stored list as raw bytes and lets OVIdList take it apart. An object without the
    // list has a field of length 0 and gives an empty result. The order of the slots is kept, and
    // an id that fills two slots is returned twice.
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t record = drawing.GetObject(symbol)->fieldsRecord;
    const uint32_t field = uint32_t(document.GetDataKeyField(key));
    std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
    if (!bytes.empty())
        fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
    std::vector<int32_t> ids;
    for (int32_t id : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size())))
        if (id != 0)
            ids.push_back(id);
    return ids;
}

// A symbol deleted with its line and saved while the deletion can still be
// undone: the line is not written, and the symbol at the line's other end
// comes back without it, so that a line made later under the same id is not
// taken along when that symbol is deleted.
TEST_F(DocumentFileTest, ALineDeletedWithOneEndIsNotListedOnTheOtherEndAfterOpening)
{
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    OVDrawing* drawing = document->GetDrawing(top);
    auto connect = [](OVDrawing& d, OVObjectId line, OVObjectId from, OVObjectId to) {
        return d.ConnectLine(line, from, d.GetObject(from)->bounds, to, d.GetObject(to)->bounds);
    };
    const OVObjectId deleted = AddObject(*document, top, kKindRectangle, nullptr);
    const OVObjectId kept = AddObject(*document, top, kKindRectangle, nullptr);
    const OVObjectId line = drawing->NewObject(kKindConnectingLine);
    const OVObjectId third = AddObject(*document, top, kKindRectangle, nullptr);
    const OVObjectId keptLine = drawing->NewObject(kKindConnectingLine);
    // The order in which these objects are made matters below. The deleted symbol is made before
    // the deleted line, so its id is the lower of the two freed ones and the line's is the second
    // that a new object takes.
    const OVObjectId loop = drawing->NewObject(kKindConnectingLine);
    ASSERT_TRUE(connect(*drawing, line, deleted, kept));
    ASSERT_TRUE(connect(*drawing, keptLine, kept, third));
    // Both ends of this line are on the same symbol, so it takes two slots in that symbol's list.
    // Both must survive the cleaning that removes the deleted line.
    ASSERT_TRUE(connect(*drawing, loop, kept, kept));
    drawing->SelectObject(true, deleted);
    DeleteObjectCmd deletion;
    ASSERT_TRUE(deletion.Init(drawing, true));
    ASSERT_TRUE(deletion.Do(nullptr));
    // The command deleted the symbol and took its line along. Both are only unlisted at this point
    // and stay in the drawing while the command can undo the deletion.
    ASSERT_FALSE(drawing->GetObject(line)->IsListed());
    const std::string path = folder_.File("Deleted.OV2");
    ASSERT_TRUE(Save(*document, path));

    DocumentPtr reopened = Open(path);
    ASSERT_TRUE(reopened);
    OVDrawing* read = reopened->GetDrawing(top);
    EXPECT_EQ(nullptr, read->GetObject(line));
    // The deleted line is gone, while the kept one is listed once and the loop twice, in their old
    // order. The lists of both remaining symbols are cleaned without losing a line that was
    // written.
    EXPECT_EQ((std::vector<int32_t>{keptLine, loop, loop}), AttachedLines(*reopened, *read, kept));
    EXPECT_EQ(std::vector<int32_t>{keptLine}, AttachedLines(*reopened, *read, third));

    // New objects fill the freed ids from the lowest: the second one is a
    // line under the deleted line's id, between two symbols of its own.
    const OVObjectId a = AddObject(*reopened, top, kKindRectangle, nullptr);
    const OVObjectId newLine = read->NewObject(kKindConnectingLine);
    const OVObjectId b = AddObject(*reopened, top, kKindRectangle, nullptr);
    ASSERT_EQ(line, newLine);
    ASSERT_TRUE(connect(*read, newLine, a, b));
    // This is what a leftover entry would harm: deleting the kept symbol takes along the lines in
    // its list, and the freed id now belongs to a line between two other symbols.
    read->SelectObject(true, kept);
    DeleteObjectCmd second;
    ASSERT_TRUE(second.Init(read, true));
    ASSERT_TRUE(second.Do(nullptr));
    EXPECT_FALSE(read->GetObject(keptLine)->IsListed());
    EXPECT_TRUE(read->GetObject(newLine)->IsListed()) << "a line of other symbols stays";
    EXPECT_EQ(0u, recorder.Count());
}

// The line a text's BoundTxtInfo names, 0 when it names none.
int32_t BindingOf(OVDocument& document, OVDrawing& drawing, OVObjectId text)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const uint32_t record = drawing.GetObject(text)->fieldsRecord;
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyBoundTxtInfo));
    // Reads the record at its fixed size. A field that is shorter, one that cannot be read in full
    // and one that OVBoundTextInfo refuses all give 0, the same answer as a text that is bound to
    // nothing.
    uint8_t bytes[OVBoundTextInfo::kStoredSize] = {};
    OVBoundTextInfo info;
    if (fields->GetFieldLength(record, field) < sizeof(bytes) ||
        fields->GetField(record, field, bytes, sizeof(bytes)) != sizeof(bytes) ||
        !OVBoundTextInfo::Read(bytes, sizeof(bytes), &info))
        return 0;
    return info.line;
}

// A text deleted from its line, and a line deleted from its text, saved
// while the deletions can still be undone: neither deleted object is
// written, and the other half of each binding comes back without it, so
// that objects made later under the freed ids are not taken for them.
TEST_F(DocumentFileTest, ABindingWithADeletedHalfIsGoneFromTheOtherHalfAfterOpening)
{
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    const int32_t top = document->GetTopDrawing();
    OVDrawing* drawing = document->GetDrawing(top);
    auto connect = [](OVDrawing& d, OVObjectId line, OVObjectId from, OVObjectId to) {
        return d.ConnectLine(line, from, d.GetObject(from)->bounds, to, d.GetObject(to)->bounds);
    };
    // The selection is cleared first because the command deletes what is selected, and an object
    // still selected from an earlier step would go too. The command is passed in, so it outlives
    // the lambda and the deletion can still be undone at the time of the save.
    auto deleteAlone = [](OVDrawing& d, OVObjectId object, DeleteObjectCmd& deletion) {
        d.SelectAll(false);
        d.SelectObject(true, object);
        return deletion.Init(&d, true) && deletion.Do(nullptr);
    };
    const OVObjectId a = AddObject(*document, top, kKindRectangle, nullptr);
    const OVObjectId b = AddObject(*document, top, kKindRectangle, nullptr);
    const OVObjectId line = drawing->NewObject(kKindConnectingLine);
    // The two that will be deleted are made in this order, text before line, so that the new text
    // and the new line made after the open take their ids in the same order.
    const OVObjectId deletedText = AddObject(*document, top, kKindText, nullptr);
    const OVObjectId deletedLine = drawing->NewObject(kKindConnectingLine);
    const OVObjectId keptText = AddObject(*document, top, kKindText, nullptr);
    const OVObjectId boundText = AddObject(*document, top, kKindText, nullptr);
    ASSERT_TRUE(connect(*drawing, line, a, b));
    ASSERT_TRUE(connect(*drawing, deletedLine, b, a));
    OVBoundTextInfo middle;
    middle.distance = 50;
    // Two texts share the first line, one of which will be deleted, so its list must lose one
    // entry and keep the other. The third text loses its line instead, which leaves a text whose
    // own record names a line that is not written.
    ASSERT_TRUE(AttachBoundText(document.get(), top, deletedText, line, middle));
    ASSERT_TRUE(AttachBoundText(document.get(), top, boundText, line, middle));
    ASSERT_TRUE(AttachBoundText(document.get(), top, keptText, deletedLine, middle));
    DeleteObjectCmd textDeletion, lineDeletion;
    ASSERT_TRUE(deleteAlone(*drawing, deletedText, textDeletion));
    ASSERT_TRUE(deleteAlone(*drawing, deletedLine, lineDeletion));
    // Deleting a line leaves its text in the drawing, so the text is written and its binding has
    // to be cleared when the file is read.
    ASSERT_TRUE(drawing->GetObject(keptText)->IsListed());
    const std::string path = folder_.File("Bound.OV2");
    ASSERT_TRUE(Save(*document, path));

    DocumentPtr reopened = Open(path);
    ASSERT_TRUE(reopened);
    OVDrawing* read = reopened->GetDrawing(top);
    ASSERT_EQ(nullptr, read->GetObject(deletedText));
    ASSERT_EQ(nullptr, read->GetObject(deletedLine));
    EXPECT_EQ(std::vector<int32_t>{boundText}, AttachedLines(*reopened, *read, line, kKeyBoundTxtInfo));
    EXPECT_EQ(line, BindingOf(*reopened, *read, boundText)) << "a whole binding stays";
    EXPECT_EQ(0, BindingOf(*reopened, *read, keptText));

    // New objects fill the freed ids from the lowest: a text under the
    // deleted text's id, bound to a line under the deleted line's id.
    const OVObjectId newText = AddObject(*reopened, top, kKindText, nullptr);
    const OVObjectId newLine = read->NewObject(kKindConnectingLine);
    ASSERT_EQ(deletedText, newText);
    ASSERT_EQ(deletedLine, newLine);
    ASSERT_TRUE(connect(*read, newLine, a, b));
    ASSERT_TRUE(AttachBoundText(reopened.get(), top, newText, newLine, middle));
    // With a leftover entry the first line would list the new text, because it has the deleted
    // text's id, and one text would belong to two lines.
    EXPECT_EQ(std::vector<int32_t>{boundText}, AttachedLines(*reopened, *read, line, kKeyBoundTxtInfo))
        << "the first line does not take the new text along";
    EXPECT_EQ(std::vector<int32_t>{newText}, AttachedLines(*reopened, *read, newLine, kKeyBoundTxtInfo));
    EXPECT_EQ(0u, recorder.Count());
}

// The web options are saved with the document when it has them and come
// back when it is opened; a record that cannot be read is dropped and the
// document opens all the same.
TEST_F(DamagedFileTest, WebOptionsAreSavedAndADamagedRecordIsDropped)
{
    MessageBoxRecorder recorder;
    int32_t drawings = 0;
    {
        DocumentPtr document = Open(base_);
        ASSERT_TRUE(document);
        drawings = DrawingCount(*document);
        EXPECT_EQ(nullptr, document->GetWebOptions());
        // Asking for the options creates them, and only from then on does the document have any to
        // save. Before this call GetWebOptions gives null.
        WebOpts& options = document->EnsureWebOptions();
        options.exportFolder = "C:\\Charts\\Base.web";
        options.graphicFormat = 1;
        options.topLevelName = "start";
        // An empty piece of HTML is not the same as none. It has to come back as set, which is why
        // the check below uses "-" as the value for one that is absent.
        options.customHtml[WebOpts::kAfterParentLink] = "";
        ASSERT_TRUE(Save(*document, base_));
    }
    {
        DocumentPtr document = Open(base_);
        ASSERT_TRUE(document);
        ASSERT_NE(nullptr, document->GetWebOptions());
        EXPECT_EQ("C:\\Charts\\Base.web", document->GetWebOptions()->exportFolder);
        EXPECT_EQ(1, document->GetWebOptions()->graphicFormat);
        EXPECT_EQ("start", document->GetWebOptions()->topLevelName);
        EXPECT_EQ("", document->GetWebOptions()->customHtml[WebOpts::kAfterParentLink].value_or("-"));
    }
    // The first byte belongs to the version and bytes 2 and 3 to the length of the folder name. FF
    // 7F with the low byte first is 32767, far more than the record holds.
    const std::vector<std::pair<const char*, void (*)(std::vector<uint8_t>&)>> damage = {
        {"version 2", [](std::vector<uint8_t>& b) { b[0] = 2; }},
        {"cut", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"folder length beyond the end", [](std::vector<uint8_t>& b) { b[2] = 0xff, b[3] = 0x7f; }},
    };
    for (const auto& [name, edit] : damage) {
        SCOPED_TRACE(name);
        const std::string copy = folder_.File(std::string(name) + ".OV2");
        ASSERT_TRUE(::CopyFileA(base_.c_str(), copy.c_str(), FALSE));
        RewriteStream(copy, L"OVWebOptions", edit);
        DocumentPtr document = Open(copy);
        ASSERT_TRUE(document);
        // The whole record goes and not only the damaged part, so no half-read options are left.
        // The count of drawings shows that the rest of the file was read, and the check at the end
        // that the user is not bothered with a message.
        EXPECT_EQ(nullptr, document->GetWebOptions());
        EXPECT_EQ(drawings, DrawingCount(*document));
    }
    EXPECT_EQ(0u, recorder.Count());
}
