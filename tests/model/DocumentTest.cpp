// The document: what a new one holds, its block store, saving and opening
// with the messages of failures, the new-document template, embedding, and
// the modified flag with the save question.
#include <gtest/gtest.h>

#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "framework/AfxProfile.h"
#include "framework/Clock.h"
#include "model/OVDocTable.h"
#include "model/OVDocument.h"
#include "model/VDBAccess.h"
#include "symbols/OVShapeArray.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <cstring>
#include <fstream>
#include <memory>

namespace {

// Plain delete is right because the documents handed to a DocumentPtr have auto-delete switched
// off: OnCloseDocument then leaves the object alive, and the pointer destroys it once.
struct DocumentDeleter {
    void operator()(OVDocument* document) const { delete document; }
};
using DocumentPtr = std::unique_ptr<OVDocument, DocumentDeleter>;

// Gives each test its own folder and its own profile file inside it, so a template path written to
// the profile by one test cannot reach the next.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile name is shared by the whole process, so the old one is kept here for
        // TearDown to put back.
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
    }
    void TearDown() override
    {
        AfxProfile::SetFileName(previousProfile_);
        // Undoes FixNow and FixTickCount here rather than in the test body, because a failed
        // ASSERT leaves the body early while TearDown still runs.
        Clock::Reset();
    }

    // A framework document after File New; the test owns it.
    static DocumentPtr NewDocument()
    {
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        // EXPECT, not ASSERT: the gtest ASSERT macros return without a value and so do not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(document->OnNewDocument());
        return document;
    }

    // A document saved at `path` with a few values changed from the new ones.
    DocumentPtr SavedDocument(const std::string& path)
    {
        DocumentPtr document = NewDocument();
        // The values differ from those of a new document ("Page " in label 0, 36 for gridWidth),
        // so a later match shows that they came from the file and not from fresh records.
        document->GetLabels().SetText(0, "Seite ");
        document->GetLabels().SetText(13, " (draft)");
        document->GetDefaults()->gridWidth = 18;
        // Set to something other than 0 so that the reopening test can show this one value is not
        // taken from the file.
        document->GetDefaults()->paletteTool = 7;
        OVColorTable* colors = document->LockColorTable();
        colors->entries[80] = VColor(0, 0x1200, 0x3400, 0x5600);
        document->UnlockColorTable();
        document->SetModifiedFlag(true);
        // The returned document still holds the file after the save. Callers run OnCloseDocument
        // before they open, copy or patch it.
        EXPECT_TRUE(document->DoSave(path.c_str()));
        return document;
    }

    // TearDown runs before the members are destroyed, so the profile name no longer points into
    // this folder by the time the folder object goes.
    TempFolder folder_;
    std::string previousProfile_;
};

} // namespace

namespace {

// Used on new and on reopened documents alike, so both must have the same 13 fields and key slots.
// A failed ASSERT in here ends only this helper; the calling test goes on.
void ExpectBuiltInFields(OVDocument& document)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    ASSERT_NE(nullptr, fields);
    EXPECT_EQ(13u, fields->GetFieldCount());
    EXPECT_STREQ("SymbolNumber", fields->GetFieldName(1));
    auto* keys = static_cast<int32_t*>(document.LockBlock(document.GetKeyTableHandle()));
    ASSERT_NE(nullptr, keys);
    // Slot 0 stands for no field and stays 0. Slots 1 to 13 each hold their own number, so key 5
    // leads to field 5 until something reassigns it.
    EXPECT_EQ(0, keys[0]);
    for (int32_t key = 1; key <= 13; ++key)
        EXPECT_EQ(key, keys[key]) << key;
    document.UnlockBlock(document.GetKeyTableHandle());
}

} // namespace

TEST_F(DocumentTest, NewDocumentHasItsRecords)
{
    DocumentPtr document = NewDocument();
    EXPECT_TRUE(document->IsFrameworkDocument());
    EXPECT_TRUE(document->IsPrepared());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->IsEmbedded());

    const OVDocHeader& header = document->GetHeader();
    EXPECT_TRUE(header.HasSignature());
    EXPECT_EQ(3, header.majorVersion);
    EXPECT_EQ(OVDocHeader::kCreatorCode, header.creator);
    // A document that was never saved carries its creation time in both places.
    EXPECT_EQ(header.created, header.saved);

    OVDocDefaults expected;
    expected.Init();
    ASSERT_NE(nullptr, document->GetDefaults());
    // Compares the raw bytes, padding included, so Init has to leave the same bytes in the whole
    // record each time it runs.
    EXPECT_EQ(0, std::memcmp(&expected, document->GetDefaults(), sizeof expected));

    EXPECT_STREQ("Page ", document->GetLabels().Text(0));
    EXPECT_STREQ(" of ", document->GetLabels().Text(8));

    OVColorTable* colors = document->LockColorTable();
    ASSERT_NE(nullptr, colors);
    // The 88 entries have the indexes 0 to 87, so the check of entries[87] below looks at the last
    // one, which is still a default VColor.
    EXPECT_EQ(88, colors->count);
    EXPECT_EQ(VColor(0, 0xFFFF, 0xFFFF, 0xFFFF), colors->entries[0]);
    EXPECT_EQ(VColor(0, 0xC000, 0xC000, 0xC000), colors->entries[16]);
    EXPECT_EQ(VColor(0, 0xFFFF, 0xE000, 0xC000), colors->entries[7]);
    EXPECT_EQ(VColor(), colors->entries[87]);
    document->UnlockColorTable();

    EXPECT_NE(0u, document->GetIdentityStamp().time);
    EXPECT_EQ(VPoint(792, 612), document->GetStoredPageSize());
    EXPECT_EQ(100, document->GetStoredPageScale());
    EXPECT_NE(nullptr, document->GetOleObject());

    ExpectBuiltInFields(*document);

    OVDocTable* drawings = document->GetDrawingTable();
    ASSERT_NE(nullptr, drawings);
    EXPECT_EQ(327, drawings->RecordSize());
    EXPECT_EQ(10, drawings->GrowthStep());
    // The top drawing first, then only the drawings of the 12 standard
    // shapes, and no master page yet.
    const int32_t top = document->GetTopDrawing();
    ASSERT_NE(0, top);
    EXPECT_EQ(top, document->FirstDrawing());
    int shapeDrawings = 0;
    ASSERT_NE(nullptr, document->GetShapeArray());
    // NextDrawing returns 0 after the last drawing, which ends the walk. Starting from the top
    // drawing leaves it out of the count.
    for (int32_t number = document->NextDrawing(top); number != 0; number = document->NextDrawing(number)) {
        EXPECT_TRUE(document->GetDrawing(number)->IsShapeDesign()) << number;
        ++shapeDrawings;
        // The counter is raised first because the shape array counts from 1. The first drawing
        // after the top one is compared with GetShapeAt(1): were its number 2, the shape there
        // would have to be 258.
        EXPECT_EQ(number + 256, document->GetShapeArray()->GetShapeAt(uint32_t(shapeDrawings)));
    }
    // Both counts are needed: the array could hold 12 shapes while the walk met fewer drawings,
    // and the loop alone would not notice.
    EXPECT_EQ(12u, document->GetShapeArray()->GetCount());
    EXPECT_EQ(12, shapeDrawings);
    ASSERT_NE(nullptr, document->GetDrawing(top));
    EXPECT_EQ("Top Level Drawing", document->GetDrawing(top)->GetTitle());
    EXPECT_EQ(0, document->GetMasterPageDrawing());
}

TEST_F(DocumentTest, DocumentsMadeInTheSameSecondHaveDifferentStamps)
{
    // With the time and the tick count both frozen, neither clock can tell the two documents
    // apart, so the difference has to come from another part of the stamp.
    Clock::FixNow([] { return std::time_t(1766300000); });
    Clock::FixTickCount([] { return DWORD(5000); });
    DocumentPtr first = NewDocument();
    DocumentPtr second = NewDocument();
    // Makes sure the frozen clock was really used; without it the next check could pass merely
    // because a second went by.
    EXPECT_EQ(first->GetIdentityStamp().time, second->GetIdentityStamp().time);
    EXPECT_NE(first->GetIdentityStamp(), second->GetIdentityStamp());
}

TEST_F(DocumentTest, BlockStoreServesZeroFilledBlocksAndFreesThem)
{
    OVDocument scratch(false);
    // An unprepared document has no block store until its first AllocBlock. Until then locking
    // gives null, and freeing or unlocking handle 0 does nothing.
    EXPECT_EQ(nullptr, scratch.GetBlockStore());
    EXPECT_EQ(nullptr, scratch.LockBlock(1));
    scratch.FreeBlock(0);
    scratch.UnlockBlock(0);

    OVDocument::BlockHandle handles[3] = {};
    // One byte, a middling block and a large one, so that zero filling is checked over very
    // different sizes.
    const uint32_t sizes[3] = {1, 100, 20000};
    for (int i = 0; i < 3; ++i) {
        handles[i] = scratch.AllocBlock(sizes[i]);
        ASSERT_NE(0u, handles[i]) << sizes[i];
        auto* bytes = static_cast<uint8_t*>(scratch.LockBlock(handles[i]));
        ASSERT_NE(nullptr, bytes);
        for (uint32_t b = 0; b < sizes[i]; ++b)
            ASSERT_EQ(0, bytes[b]) << "block " << i << " byte " << b;
        // Dirties the block after the zero check. If freed memory were handed out again uncleared,
        // the later block would show 0x5A bytes.
        std::memset(bytes, 0x5A, sizes[i]);
        scratch.UnlockBlock(handles[i]);
    }
    EXPECT_NE(nullptr, scratch.GetBlockStore());
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_NE(handles[1], handles[2]);
    EXPECT_EQ(nullptr, scratch.LockBlock(0));

    scratch.FreeBlock(handles[1]);
    // This has to be checked before the next AllocBlock, which may give out the same handle again.
    EXPECT_EQ(nullptr, scratch.LockBlock(handles[1]));
    // A block made after the free starts zeroed again, whatever it reuses.
    OVDocument::BlockHandle again = scratch.AllocBlock(100);
    ASSERT_NE(0u, again);
    auto* bytes = static_cast<uint8_t*>(scratch.LockBlock(again));
    for (int b = 0; b < 100; ++b)
        ASSERT_EQ(0, bytes[b]);
    // The first block keeps its pattern, so neither freeing its neighbour nor the new allocation
    // touched it.
    EXPECT_EQ(0x5A, static_cast<uint8_t*>(scratch.LockBlock(handles[0]))[0]);
}

TEST_F(DocumentTest, PreparingAgainGivesFreshRecords)
{
    OVDocument scratch(false);
    // The argument false leaves out the top drawing, so the drawing table starts empty and First
    // gives 0 after the second preparation.
    ASSERT_TRUE(scratch.PrepareDocument(false));
    scratch.GetDefaults()->gridWidth = 99;
    scratch.GetLabels().SetText(2, "File ");
    // Insert returns the number of the new drawing, with 0 for failure. The number is kept to show
    // that the second preparation no longer knows it.
    uint32_t drawing = scratch.GetDrawingTable()->Insert(0);
    ASSERT_NE(0u, drawing);
    ASSERT_NE(nullptr, scratch.GetDrawingTable()->ElementAt(drawing));
    ASSERT_TRUE(scratch.PrepareDocument(false));
    EXPECT_EQ(nullptr, scratch.GetDrawingTable()->ElementAt(drawing));
    EXPECT_EQ(0u, scratch.GetDrawingTable()->First());
    // The document goes with a drawing in its table.
    EXPECT_NE(0u, scratch.GetDrawingTable()->Insert(0));
    // Back to the built-in 36 from the 99 set above: preparing starts the defaults anew and does
    // not merge them with the old ones.
    EXPECT_EQ(36, scratch.GetDefaults()->gridWidth);
    EXPECT_STREQ("Filename: ", scratch.GetLabels().Text(2));
    OVColorTable* colors = scratch.LockColorTable();
    ASSERT_NE(nullptr, colors);
    EXPECT_EQ(88, colors->count);
    scratch.UnlockColorTable();
}

TEST_F(DocumentTest, PreparingKeepsTheFieldsDatabaseAndItsKeyTable)
{
    OVDocument scratch(false);
    // The database is made before the first preparation, so the loop below meets a document that
    // has fields but no prepared records yet.
    ASSERT_TRUE(scratch.CreateFieldsDatabase());
    VDBAccess* fields = scratch.GetFieldsDatabase();
    const uint32_t userField = fields->NewField();
    ASSERT_NE(0u, userField);
    const uint32_t record = fields->NewRecord();
    ASSERT_NE(0u, record);
    // The length 5 counts the four letters and the closing zero, which is why GetField returns 5
    // further down.
    ASSERT_TRUE(fields->SetField(record, 2, "kept", 5));

    // The second pass prepares a document that the first pass has already prepared, so the
    // database must outlast both a first and a repeated preparation.
    for (bool createTop : {false, true}) {
        SCOPED_TRACE(createTop ? "with a top drawing" : "without a top drawing");
        ASSERT_TRUE(scratch.PrepareDocument(createTop));
        // The same object has to remain, not an equal copy, as the pointer taken before the loop
        // is used again in each pass.
        ASSERT_EQ(fields, scratch.GetFieldsDatabase());
        // 13 built-in fields and the one made by NewField above.
        EXPECT_EQ(14u, fields->GetFieldCount());
        EXPECT_TRUE(fields->FieldExists(userField));
        char text[8] = "";
        EXPECT_EQ(5u, fields->GetField(record, 2, text, sizeof text));
        EXPECT_STREQ("kept", text);
        // The key table moves into the fresh block store with its slots.
        ASSERT_NE(nullptr, scratch.LockBlock(scratch.GetKeyTableHandle()));
        scratch.UnlockBlock(scratch.GetKeyTableHandle());
        for (int key = 1; key <= 13; ++key)
            EXPECT_EQ(key, scratch.GetDataKeyField(key)) << key;
        EXPECT_EQ(0, scratch.GetDataKeyField(0));
    }
    // Blocks made after the preparation do not land on the key table.
    const OVDocument::BlockHandle block = scratch.AllocBlock(56);
    ASSERT_NE(0u, block);
    EXPECT_NE(scratch.GetKeyTableHandle(), block);
    // 56 bytes are as many as 14 int32_t slots, numbers 0 to 13, take up. If this block shared
    // memory with the key table, the fill would turn slot 1 into 0x7F7F7F7F and the check below
    // would fail.
    std::memset(scratch.LockBlock(block), 0x7F, 56);
    EXPECT_EQ(1, scratch.GetDataKeyField(1));
}

TEST_F(DocumentTest, SavedRecordsReadBackByteForByte)
{
    std::string path = folder_.File("Chart.OV2");
    // Set up before the save, so the count of 0 after reopening covers message boxes from both
    // saving and opening.
    MessageBoxRecorder recorder;
    DocumentPtr saved = SavedDocument(path);
    EXPECT_FALSE(saved->IsModified());
    EXPECT_EQ(path, saved->GetPathName());
    EXPECT_EQ("Chart.OV2", saved->GetTitle());
    saved->OnCloseDocument();  // lets go of the file
    {
        // The field definitions are saved with the document.
        std::wstring wide(path.begin(), path.end());
        IStorage* file = nullptr;
        // Exclusive sharing only works because the document has let go of the file. The storage
        // must be released again below, or OnOpenDocument would find the file in use.
        ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file));
        IStorage* database = nullptr;
        EXPECT_EQ(S_OK,
                  file->OpenStorage(L"OVDataBase", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &database));
        if (database)
            database->Release();
        file->Release();
    }

    DocumentPtr reopened(OVDocument::CreateObject());
    reopened->SetAutoDelete(false);
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    EXPECT_EQ(0u, recorder.Count());
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_TRUE(reopened->GetRememberedPath().empty());

    // The closed document can still be read here: with auto-delete off, OnCloseDocument gives up
    // the file but keeps the object and its records.
    EXPECT_EQ(0, std::memcmp(&saved->GetLabels(), &reopened->GetLabels(), sizeof(OVLabelTable)));
    EXPECT_STREQ("Seite ", reopened->GetLabels().Text(0));
    EXPECT_EQ(18, reopened->GetDefaults()->gridWidth);
    ExpectBuiltInFields(*reopened);
    EXPECT_NE(0, reopened->GetTopDrawing());
    // The palette tool starts afresh in an opened document.
    EXPECT_EQ(0, reopened->GetDefaults()->paletteTool);
    // The closed document still has the 7 from SavedDocument, while the opened one starts at 0.
    // Evening this out lets the whole record be compared byte for byte.
    saved->GetDefaults()->paletteTool = 0;
    EXPECT_EQ(0, std::memcmp(saved->GetDefaults(), reopened->GetDefaults(), sizeof(OVDocDefaults)));
    EXPECT_EQ(0, std::memcmp(saved->LockColorTable(), reopened->LockColorTable(), sizeof(OVColorTable)));
    EXPECT_EQ(saved->GetHeader().created, reopened->GetHeader().created);
    // Takes in the saved time as well, so the header in memory after a save must equal the one
    // written to the file.
    EXPECT_EQ(0, std::memcmp(&saved->GetHeader(), &reopened->GetHeader(), sizeof(OVDocHeader)));
}

namespace {

// Rewrites bytes of one stream of a closed compound file, cuts it short, or
// (without bytes) removes it.
void PatchStream(const std::string& path, const wchar_t* name, uint32_t offset, const void* bytes, uint32_t size)
{
    std::wstring wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    // A failed ASSERT leaves only this helper, not the calling test. The file then stays
    // undamaged, and the caller's check that opening is refused fails.
    ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     &storage));
    if (!bytes) {
        // No bytes: the stream goes altogether.
        EXPECT_EQ(S_OK, storage->DestroyElement(name));
        EXPECT_EQ(S_OK, storage->Commit(STGC_DEFAULT));
        storage->Release();
        return;
    }
    IStream* stream = nullptr;
    // Compound file streams can only be opened with exclusive sharing, whatever mode the storage
    // itself has.
    ASSERT_EQ(S_OK, storage->OpenStream(name, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream));
    LARGE_INTEGER at;
    at.QuadPart = offset;
    stream->Seek(at, STREAM_SEEK_SET, nullptr);
    // Size 0 makes the offset the new length: offset 700 keeps bytes 0 to 699 and drops the rest.
    // The bytes pointer is then unused, but it must not be null, as null means removal.
    if (size == 0) {
        ULARGE_INTEGER length;
        length.QuadPart = offset;
        stream->SetSize(length);
    } else {
        // Overwrites in place and leaves the rest of the stream as it was. The value 5 with size 4
        // at offset 0 replaces the colour count and no colours.
        stream->Write(bytes, size, nullptr);
    }
    stream->Release();
    storage->Release();
}

} // namespace

TEST_F(DocumentTest, UserFieldsSurviveSavingAndOpening)
{
    std::string path = folder_.File("Fields.OV2");
    DocumentPtr saved = NewDocument();
    VDBAccess* fields = saved->GetFieldsDatabase();
    // Whatever id NewField gives is kept, since the reopened document must list the field under
    // the same id and not merely under the same name.
    uint32_t cost = fields->NewField();
    ASSERT_NE(0u, cost);
    ASSERT_TRUE(fields->SetFieldName(cost, "Cost"));
    ASSERT_TRUE(fields->SetFieldType(cost, 9));  // currency
    saved->SetModifiedFlag(true);
    ASSERT_TRUE(saved->DoSave(path.c_str()));
    // Lets go of the file so that the second document can open it.
    saved->OnCloseDocument();

    DocumentPtr reopened(OVDocument::CreateObject());
    reopened->SetAutoDelete(false);
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    VDBAccess* read = reopened->GetFieldsDatabase();
    ASSERT_NE(nullptr, read);
    // The 13 built-in fields and "Cost": opening must not add the built-in ones a second time to
    // those read from the file.
    EXPECT_EQ(14u, read->GetFieldCount());
    EXPECT_EQ(cost, read->FindFieldByName("Cost"));
    EXPECT_EQ(9, read->GetFieldType(cost));
    EXPECT_STREQ("SymbolNumber", read->GetFieldName(1));
    uint32_t next = read->NewField();
    EXPECT_GT(next, cost) << "a new field never takes a stored one's id";
}

TEST_F(DocumentTest, OpeningADamagedOrForeignFileIsRefusedWithAReadError)
{
    std::string path = folder_.File("Base.OV2");
    // The temporary document is closed and then destroyed at the end of this statement; only the
    // file is wanted, as the source of the damaged copies.
    SavedDocument(path)->OnCloseDocument();

    // One kind of damage, done to a fresh copy of the good file. The name also becomes the copy's
    // file name, so it may hold no character that Windows forbids there, such as a colon or a
    // slash.
    struct Case {
        const char* name;
        const wchar_t* stream;
        uint32_t offset;
        int32_t value;
        uint32_t size;  // 0 cuts the stream at the offset
        bool remove = false;  // the stream goes altogether
    } const cases[] = {
        {"no header, as in another program's file", L"OVHeader", 0, 0, 0, true},
        {"no colour table", L"OVColorTable", 0, 0, 0, true},
        {"colour count not 88", L"OVColorTable", 0, 5, 4},
        {"colour table cut short", L"OVColorTable", 700, 0, 0},
        {"defaults cut short", L"OVDefaults", 300, 0, 0},
        {"foreign signature", L"OVHeader", 0, 0x21212121, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = folder_.File(std::string(c.name) + ".OV2");
        ASSERT_TRUE(::CopyFileA(path.c_str(), damaged.c_str(), FALSE));
        // The value is passed by address and its first `size` bytes are written. A null pointer
        // instead asks PatchStream to remove the stream.
        PatchStream(damaged, c.stream, c.offset, c.remove ? nullptr : &c.value, c.size);

        // A new recorder for each case starts the count at 0, so the check for exactly one message
        // is not disturbed by earlier cases.
        MessageBoxRecorder recorder;
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        EXPECT_FALSE(document->OnOpenDocument(damaged.c_str()));
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("Read Error", recorder.Last().caption);
        // find returning 0 means the text begins with this sentence; what follows it may vary. The
        // spelling has to match the program's message letter for letter.
        EXPECT_EQ(0u, recorder.Last().text.find("An unknown error occured trying to open this document.\n"));
        EXPECT_EQ(UINT(MB_ICONERROR), recorder.Last().style & MB_ICONMASK);
        // What was read is not half taken over.
        EXPECT_STREQ("Page ", document->GetLabels().Text(0));
        // Nothing of the file is held once the refused document goes.
        document.reset();
        // Windows refuses to delete a file that is still open without delete sharing, so success
        // here shows that the refused document left no handle behind.
        EXPECT_TRUE(::DeleteFileA(damaged.c_str()));
    }
}

TEST_F(DocumentTest, SaveFailuresLeaveTheDocumentModified)
{
    MessageBoxRecorder recorder;
    DocumentPtr document = NewDocument();
    document->SetModifiedFlag(true);
    // Neither of the two folders is made, so the file cannot be created at this path.
    std::string nowhere = folder_.File("missing\\folder\\Chart.OV2");
    EXPECT_FALSE(document->DoSave(nowhere.c_str()));
    EXPECT_TRUE(document->IsModified());
    // The new path is taken over only once a save succeeds; otherwise the document would claim a
    // file that does not exist.
    EXPECT_TRUE(document->GetPathName().empty());
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_NE(std::string::npos, recorder.Last().text.find(nowhere));

    // A document that was never prepared has nothing to write.
    recorder.Clear();
    OVDocument scratch(false);
    scratch.SetAutoDelete(false);
    // Set by hand so that the later check shows the failed save did not clear the flag.
    scratch.SetModifiedFlag(true);
    std::string path = folder_.File("Scratch.OV2");
    EXPECT_FALSE(scratch.DoSave(path.c_str()));
    EXPECT_TRUE(scratch.IsModified());
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("Write Error", recorder.Last().caption);
    EXPECT_EQ(0u, recorder.Last().text.find("An unknown error occured trying to save this document.\n"));
}

TEST_F(DocumentTest, ModifiedDocumentAsksBeforeItCloses)
{
    std::string path = folder_.File("Asked.OV2");
    DocumentPtr document = SavedDocument(path);
    {
        MessageBoxRecorder recorder;
        // SaveModified returns whether closing may go on. Right after a save there is nothing to
        // ask, so it returns true without a box.
        EXPECT_TRUE(document->SaveModified());
        EXPECT_EQ(0u, recorder.Count());
    }
    document->GetDefaults()->gridWidth = 24;
    document->SetModifiedFlag(true);
    {
        // The recorder answers the question with the button given here. Cancel must stop the
        // closing and keep the change marked as unsaved.
        MessageBoxRecorder recorder(IDCANCEL);
        EXPECT_FALSE(document->SaveModified());
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("Save changes to Asked.OV2?", recorder.Last().text);
        EXPECT_TRUE(document->IsModified());
    }
    {
        MessageBoxRecorder recorder(IDYES);
        // Yes saves to the path the document already has. The reopening below proves it: the file
        // gives 24 for gridWidth, where SavedDocument had written 18.
        EXPECT_TRUE(document->SaveModified());
        EXPECT_FALSE(document->IsModified());
    }
    document->OnCloseDocument();

    DocumentPtr reopened(OVDocument::CreateObject());
    reopened->SetAutoDelete(false);
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    EXPECT_EQ(24, reopened->GetDefaults()->gridWidth);
}

TEST_F(DocumentTest, NewDocumentStartsFromTheProfilesTemplate)
{
    std::string templatePath = folder_.File("Start.OV2");
    // Closed before use, so that the new document can open the file as its template.
    SavedDocument(templatePath)->OnCloseDocument();
    AfxProfile::WriteString("OVAppPrefs", "OpenNewDoc", templatePath.c_str());

    DocumentPtr fromTemplate = NewDocument();
    EXPECT_STREQ("Seite ", fromTemplate->GetLabels().Text(0));
    EXPECT_EQ(18, fromTemplate->GetDefaults()->gridWidth);
    EXPECT_FALSE(fromTemplate->IsModified());
    // The contents come from the template but its path does not, so the document counts as new and
    // has no file of its own yet.
    EXPECT_TRUE(fromTemplate->GetPathName().empty());
    // A template that works stays in the profile for the next new document, unlike the missing one
    // in the test below.
    EXPECT_EQ(templatePath, AfxProfile::GetString("OVAppPrefs", "OpenNewDoc"));
}

TEST_F(DocumentTest, AnInvalidTemplateIsForgottenAfterOneWarning)
{
    std::string missing = folder_.File("Gone.OV2");
    AfxProfile::WriteString("OVAppPrefs", "OpenNewDoc", missing.c_str());
    {
        MessageBoxRecorder recorder;
        DocumentPtr document = NewDocument();
        ASSERT_EQ(2u, recorder.Count());  // the file's own message, then the document's
        EXPECT_EQ("New Error", recorder.Last().caption);
        EXPECT_EQ("Invalid filename for new document:  " + missing, recorder.Last().text);
        EXPECT_EQ(UINT(MB_ICONEXCLAMATION), recorder.Last().style & MB_ICONMASK);
        EXPECT_TRUE(document->IsPrepared());
        // With the template missing, the document falls back to the built-in records, and
        // NewDocument still expects OnNewDocument to succeed.
        EXPECT_STREQ("Page ", document->GetLabels().Text(0));
        EXPECT_FALSE(document->IsModified());
    }
    EXPECT_EQ("", AfxProfile::GetString("OVAppPrefs", "OpenNewDoc"));
    MessageBoxRecorder recorder;
    // The second new document no longer meets the bad entry, so it brings up no message. The
    // temporary is destroyed at once, as only the messages matter.
    NewDocument();
    EXPECT_EQ(0u, recorder.Count());
}

TEST_F(DocumentTest, NewEmbeddingIsANewDocumentOnTheSmallPage)
{
    IStorage* storage = nullptr;
    // Without a name, a temporary file is made for the storage, and it is deleted on the last
    // Release.
    ASSERT_EQ(S_OK, ::StgCreateDocfile(nullptr,
                                       STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                                       0, &storage));
    {
        // The inner block destroys the document before the storage is released, so that the
        // reference count at the end is the test's own.
        OVDocument document(true);
        document.SetAutoDelete(false);
        ASSERT_TRUE(document.OnNewEmbedding(storage));
        EXPECT_TRUE(document.IsEmbedded());
        // Unlike a document from OnNewDocument, an embedded one starts out modified.
        EXPECT_TRUE(document.IsModified());
        EXPECT_TRUE(document.IsPrepared());
        EXPECT_EQ(storage, document.GetRootStorage());
        EXPECT_EQ(VPoint(375, 275), document.GetStoredPageSize());
        EXPECT_EQ(100, document.GetStoredPageScale());
        // Although the document is modified, SaveModified lets the closing go on.
        EXPECT_TRUE(document.SaveModified());
    }
    // Release returns the references that are left. 0 shows that the document gave back what it
    // had taken.
    EXPECT_EQ(0u, storage->Release());
}

TEST_F(DocumentTest, AFailedSaveLeavesTheFileOnDiskAsItWas)
{
    std::string path = folder_.File("Precious.OV2");
    DocumentPtr saved = SavedDocument(path);

    // Saved again under its own name, but the write fails midway.
    saved->GetDefaults()->gridWidth = 50;
    OVColorTable* colors = saved->LockColorTable();
    colors->count = 88;
    saved->UnlockColorTable();
    saved->SetModifiedFlag(true);
    {
        MessageBoxRecorder recorder;
        OVDocument::BlockHandle table = saved->GetColorTableHandle();
        // The document keeps the handle, but locking a freed block gives null, so the save fails
        // when it comes to the colour table.
        saved->FreeBlock(table);  // the colour table can no longer be written
        EXPECT_FALSE(saved->DoSave(path.c_str()));
        EXPECT_EQ(1u, recorder.Count());
        EXPECT_TRUE(saved->IsModified());

        // Nor does a failed save under a new name leave a file behind.
        const std::string fresh = folder_.File("Fresh.OV2");
        EXPECT_FALSE(saved->DoSave(fresh.c_str()));
        EXPECT_EQ(2u, recorder.Count());
        // This value means that no attributes could be read: the failed save left no file at the
        // new path.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(fresh.c_str()));
        // Neither the path nor the modified flag follows the failed save, so the document still
        // belongs to its first file.
        EXPECT_EQ(path, saved->GetPathName());
        EXPECT_TRUE(saved->IsModified());
    }
    saved->OnCloseDocument();

    // Another document saving over the file fails too.
    {
        MessageBoxRecorder recorder;
        OVDocument scratch(false);
        scratch.SetAutoDelete(false);
        // This document was never prepared, so it has nothing to write, and the attempt must leave
        // the existing file alone.
        EXPECT_FALSE(scratch.DoSave(path.c_str()));
    }

    DocumentPtr reopened(OVDocument::CreateObject());
    reopened->SetAutoDelete(false);
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    // 18 is the width from the one save that worked. The 50 set before the failed save must not
    // have reached the file.
    EXPECT_EQ(18, reopened->GetDefaults()->gridWidth);
    EXPECT_STREQ("Seite ", reopened->GetLabels().Text(0));
}

namespace {

// Counts the preparations (each makes the symbol managers once) and fails
// them on request, as when memory runs out.
int g_preparations = 0;
bool g_preparationFails = false;

// Puts the counting hook in place for as long as the object lives. The counters are globals, so
// the constructor resets them in case an earlier test left them changed.
struct PreparationHooks {
    PreparationHooks()
    {
        g_preparations = 0;
        g_preparationFails = false;
        OVDocument::SymbolManagerHooks hooks;
        hooks.make = [](OVDocument&, SymbolManager**) {
            // Failing calls are counted as well. The hook makes no symbol manager; its return
            // value alone tells the preparation whether to go on.
            ++g_preparations;
            return !g_preparationFails;
        };
        OVDocument::SetSymbolManagerHooks(hooks);
    }
    // Default hooks take the place of the counting one, so that later tests prepare their
    // documents in the normal way again.
    ~PreparationHooks() { OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks()); }
};

} // namespace

TEST_F(DocumentTest, ANewDocumentIsPreparedOnceAndAFailedPreparationStopsEveryStep)
{
    std::string path = folder_.File("Prepared.OV2");
    // Done before the hooks are set, so that preparing this document is not counted; the file is
    // needed by the "open" step.
    SavedDocument(path)->OnCloseDocument();
    PreparationHooks hooks;
    NewDocument();
    // Preparing twice within one OnNewDocument would do the work again and throw away the first
    // records, as each preparation starts afresh.
    EXPECT_EQ(1, g_preparations);

    IStorage* storage = nullptr;
    ASSERT_EQ(S_OK, ::StgCreateDocfile(nullptr,
                                       STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                                       0, &storage));
    // Switched on only now, because the document counted above had to succeed.
    g_preparationFails = true;
    // One way of starting a document. The lambdas capture nothing and so convert to plain function
    // pointers; each one ignores the arguments it does not need.
    struct Step {
        const char* name;
        bool (*run)(OVDocument& document, const std::string& path, IStorage* storage);
    } const steps[] = {
        {"new", [](OVDocument& d, const std::string&, IStorage*) { return d.OnNewDocument(); }},
        {"open", [](OVDocument& d, const std::string& p, IStorage*) { return d.OnOpenDocument(p.c_str()); }},
        {"new embedding", [](OVDocument& d, const std::string&, IStorage* s) { return d.OnNewEmbedding(s); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Catches message boxes the step may bring up, so that none waits for an answer. How many
        // there are is not checked here.
        MessageBoxRecorder recorder;
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        EXPECT_FALSE(step.run(*document, path, storage));
        // After a failed preparation the document must look as if it had never been prepared: null
        // defaults and no top drawing, rather than half of the records.
        EXPECT_FALSE(document->IsPrepared());
        EXPECT_EQ(nullptr, document->GetDefaults());
        EXPECT_EQ(0, document->GetTopDrawing());
    }
    // The failed embedding must not keep a reference either; its document was destroyed at the end
    // of its pass through the loop.
    EXPECT_EQ(0u, storage->Release());
}

namespace {

// Writes its commit and its deletion to a log, so that the test can check both the events and
// their order. The log is held by reference and must outlive the command.
class NoteCommand : public VCommand {
public:
    NoteCommand(std::vector<std::string>& log) : log_(log) { InitCommand(2, true, true); }
    ~NoteCommand() override { log_.push_back("deleted"); }
    bool Do(VCommandTarget*) override { return true; }
    bool Commit(VCommandTarget*) override
    {
        log_.push_back("committed");
        return true;
    }

private:
    std::vector<std::string>& log_;
};

} // namespace

TEST_F(DocumentTest, ClosingADocumentCommitsItsCommands)
{
    VCommandCenter& center = GetCommandCenter();
    // The command center is shared with other tests, so it is emptied here and again at the end.
    center.Init();
    std::vector<std::string> log;
    auto* document = new OVDocument(false);
    // The center takes over the command: the test never deletes it, yet "deleted" appears in the
    // log.
    ASSERT_TRUE(center.AddCommand(document, new NoteCommand(log)));
    // AddCommand only queues the command. It has to be processed before it can be undone, and so
    // before there is something to commit.
    EXPECT_TRUE(center.ProcessPendingCommands());
    EXPECT_TRUE(center.CanUndo(document));
    document->CommandChangedTarget();
    EXPECT_TRUE(document->IsModified());
    delete document;
    // Destroying the document must commit the command while it still exists and delete it
    // afterwards, once each.
    EXPECT_EQ((std::vector<std::string>{"committed", "deleted"}), log);
    center.Init();
}

TEST_F(DocumentTest, DamagedFieldDefinitionsRefuseTheFileWithAReadError)
{
    std::string path = folder_.File("Fields.OV2");
    SavedDocument(path)->OnCloseDocument();

    // The definitions stream holds a count and that many definitions.
    struct Case {
        const char* name;
        uint32_t count;
        bool keepDefinitions;
    } const cases[] = {
        {"no definitions", 0, false},
        {"more definitions than a document takes", 14451, true},
        {"fewer definitions than the built-in ones", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = folder_.File(std::string(c.name) + ".OV2");
        ASSERT_TRUE(::CopyFileA(path.c_str(), damaged.c_str(), FALSE));
        {
            std::wstring wide(damaged.begin(), damaged.end());
            IStorage* file = nullptr;
            ASSERT_EQ(S_OK, ::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                             &file));
            IStorage* database = nullptr;
            ASSERT_EQ(S_OK, file->OpenStorage(L"OVDataBase", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                              0, &database));
            IStream* stream = nullptr;
            ASSERT_EQ(S_OK, database->OpenStream(L"DataBase_Fields", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                 0, &stream));
            // Replaces only the leading count. For 14451 this is the whole damage: the 13 stored
            // definitions stay, and the count claims far more.
            stream->Write(&c.count, 4, nullptr);
            if (!c.keepDefinitions) {
                ULARGE_INTEGER size;
                // 4 bytes for the count and 1153 for each definition: a count of 0 leaves 4 bytes,
                // and 12 leaves 4 + 12 * 1153 = 13840. Stream and count then agree, so the refusal
                // is due to the count being too low and not to a cut-off stream.
                size.QuadPart = 4 + uint64_t(c.count) * (1149 + 4);
                stream->SetSize(size);
            }
            // Released from the inside out. The document can open the file only after this
            // exclusive access has ended.
            stream->Release();
            database->Release();
            file->Release();
        }
        MessageBoxRecorder recorder;
        DocumentPtr document(OVDocument::CreateObject());
        document->SetAutoDelete(false);
        EXPECT_FALSE(document->OnOpenDocument(damaged.c_str()));
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("Read Error", recorder.Last().caption);
        document.reset();
        // The deletion works only if the refused document has let go of the file, the nested
        // storage and stream included.
        EXPECT_TRUE(::DeleteFileA(damaged.c_str()));
    }
}
