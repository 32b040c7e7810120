// Framework documents: the save question, the close step, paths and titles,
// and the root storage of compound-file documents.
#include <gtest/gtest.h>

#include "framework/COleServerDoc.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// Takes the place of the user and the disk in the save path: the tests set whether a name is
// chosen and whether the write succeeds, then read which saves were tried.
class RecordingDocument : public CDocument {
public:
    bool saveSucceeds = true;
    bool promptAccepts = false;
    std::string promptPath;
    std::vector<std::string> saves;
    int deleteContentsCalls = 0;
    // Points to a flag of the test's own, because a document that has deleted itself can no longer
    // be asked.
    bool* destroyed = nullptr;

    ~RecordingDocument() override
    {
        if (destroyed)
            *destroyed = true;
    }
    bool OnSaveDocument(const char* path) override
    {
        // Noted before the outcome is known, so a save that fails is counted as well.
        saves.push_back(path);
        // When the save is to fail the base class is not called at all, so nothing it does on a
        // save takes place.
        return saveSucceeds && CDocument::OnSaveDocument(path);
    }
    void DeleteContents() override { ++deleteContentsCalls; }

protected:
    bool PromptForSavePath(std::string& path) override
    {
        // A refused prompt leaves the caller's path untouched.
        if (promptAccepts)
            path = promptPath;
        return promptAccepts;
    }
};

// The fields up to `saveSucceeds` set up the document and the answers; the `expect` fields are
// what `SaveModified` must return and leave behind. Its result says whether closing may go on, not
// whether anything was saved.
struct SaveQuestionCase {
    const char* name;
    bool modified;
    bool hasPath;
    int answer;
    bool promptAccepts;
    bool saveSucceeds;
    bool expectResult;
    size_t expectBoxes;
    size_t expectSaves;
    bool expectModifiedAfter;
};

// In the row with the cancelled name dialog, Yes gives one box, the prompt refuses, no save is
// tried, and the result is false with the document still modified. After No the result is true,
// yet the modified flag stays set.
const SaveQuestionCase kSaveQuestionCases[] = {
    {"unmodified asks nothing", false, true, IDYES, false, true, true, 0, 0, false},
    {"yes saves under the path", true, true, IDYES, false, true, true, 1, 1, false},
    {"yes with a failing save keeps it open", true, true, IDYES, false, false, false, 1, 1, true},
    {"yes untitled, name dialog cancelled", true, false, IDYES, false, true, false, 1, 0, true},
    {"yes untitled, name chosen", true, false, IDYES, true, true, true, 1, 1, false},
    {"no lets it go unsaved", true, true, IDNO, false, true, true, 1, 0, true},
    {"cancel keeps it open", true, true, IDCANCEL, false, true, false, 1, 0, true},
};

} // namespace

TEST(Document, SaveQuestionFollowsTheAnswer)
{
    TempFolder folder;
    for (const SaveQuestionCase& c : kSaveQuestionCases) {
        SCOPED_TRACE(c.name);
        RecordingDocument document;
        // The document lives on the stack, so it must never delete itself.
        document.SetAutoDelete(false);
        if (c.hasPath)
            document.SetPathName(folder.File("Chart1.OV2"));
        else
            document.SetTitle("Untitled ");
        document.promptAccepts = c.promptAccepts;
        document.promptPath = folder.File("Chosen.OV2");
        document.saveSucceeds = c.saveSucceeds;
        document.SetModifiedFlag(c.modified);

        MessageBoxRecorder recorder(c.answer);
        EXPECT_EQ(c.expectResult, document.SaveModified());
        ASSERT_EQ(c.expectBoxes, recorder.Count());
        EXPECT_EQ(c.expectSaves, document.saves.size());
        EXPECT_EQ(c.expectModifiedAfter, document.IsModified());
        if (c.expectBoxes) {
            // The title goes into the question as it stands, which is why the blank at the end of
            // "Untitled " shows up before the question mark.
            EXPECT_EQ(c.hasPath ? "Save changes to Chart1.OV2?" : "Save changes to Untitled ?",
                      recorder.Last().text);
            EXPECT_EQ("Orvanta", recorder.Last().caption);
            // The mask leaves only the button set, so an icon or default button in the style does
            // not matter.
            EXPECT_EQ(UINT(MB_YESNOCANCEL), recorder.Last().style & MB_TYPEMASK);
        }
        // A failed save is counted in `expectSaves` too, but only a successful one has a path
        // worth checking.
        if (c.expectSaves && c.expectResult) {
            EXPECT_EQ(c.hasPath ? folder.File("Chart1.OV2") : document.promptPath, document.GetPathName());
        }
    }
}

TEST(Document, CloseAsksFirstAndClosesOnlyWhenAllowed)
{
    bool destroyed = false;
    // On the heap and with automatic deletion left on, because a close that goes through deletes
    // the document. The test must not delete it again.
    auto* document = new RecordingDocument;
    document->destroyed = &destroyed;
    document->SetTitle("Chart");
    document->SetModifiedFlag(true);
    {
        // The inner block ends this recorder before the next one, with another answer, is put in
        // place.
        MessageBoxRecorder recorder(IDCANCEL);
        EXPECT_FALSE(document->OnFileClose());
        EXPECT_EQ(1u, recorder.Count());
        EXPECT_FALSE(destroyed);
        // A refused close must not have started emptying the document.
        EXPECT_EQ(0, document->deleteContentsCalls);
        EXPECT_TRUE(document->IsModified());
    }
    {
        MessageBoxRecorder recorder(IDNO);
        EXPECT_TRUE(document->OnFileClose());
        EXPECT_EQ(1u, recorder.Count());
        // `document` dangles from here on; only the local flag may still be read.
        EXPECT_TRUE(destroyed);
    }
}

TEST(Document, PathNameIsFullAndGivesTheTitle)
{
    TempFolder folder;
    RecordingDocument document;
    document.SetPathName(folder.File("Flow.OV2"));
    EXPECT_EQ(folder.File("Flow.OV2"), document.GetPathName());
    EXPECT_EQ("Flow.OV2", document.GetTitle());

    document.SetModifiedFlag(true);
    // Starting anew on a used document drops the path and the modified flag and empties the
    // contents exactly once.
    EXPECT_TRUE(document.OnNewDocument());
    EXPECT_TRUE(document.GetPathName().empty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(1, document.deleteContentsCalls);
}

TEST(Document, SaveUnderTheReadOnlyPathAsksForANewName)
{
    TempFolder folder;
    std::string locked = folder.File("Locked.OV2");
    // The unnamed stream closes at the end of the statement, so the file is complete and free
    // before it is made read-only.
    std::ofstream(locked) << "x";
    ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);

    RecordingDocument document;
    document.SetPathName(locked);
    document.promptAccepts = true;
    document.promptPath = folder.File("Copy.OV2");
    // The document has a path, but the file there cannot be written, so the save goes through the
    // prompt. The single recorded save shows that the locked path was not tried first.
    EXPECT_TRUE(document.DoFileSave());
    ASSERT_EQ(1u, document.saves.size());
    EXPECT_EQ(folder.File("Copy.OV2"), document.saves[0]);
    ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

namespace {

// Compound-file mode is switched on in the constructor, before any save or open can need a root
// storage. Automatic deletion is off because the tests keep these documents on the stack and close
// them there.
class StorageDocument : public COleServerDoc {
public:
    StorageDocument()
    {
        EnableCompoundFile();
        SetAutoDelete(false);
    }
};

// Adds a stream to the open storage. In a document's root storage the bytes reach the file only
// when the caller commits.
bool WriteStream(IStorage* storage, const wchar_t* name, const std::string& bytes)
{
    IStream* stream = nullptr;
    // OLE requires exclusive sharing for a stream opened inside a storage.
    if (FAILED(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return false;
    ULONG written = 0;
    HRESULT result = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    // Released whether or not the write succeeded; the result is judged afterwards. A short write
    // counts as a failure.
    stream->Release();
    return SUCCEEDED(result) && written == bytes.size();
}

// Tells whether the stream can be opened for reading, so it must not be held open elsewhere at the
// time.
bool HasStream(IStorage* storage, const wchar_t* name)
{
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return false;
    stream->Release();
    return true;
}

} // namespace

TEST(OleDocument, SaveMakesACompoundFileThatChangesOnlyOnCommit)
{
    TempFolder folder;
    std::string path = folder.File("Stored.OV2");
    {
        StorageDocument document;
        // The save makes the storage but writes no streams; the test fills it by hand and commits.
        ASSERT_TRUE(document.DoSave(path.c_str()));
        ASSERT_NE(nullptr, document.GetRootStorage());
        EXPECT_TRUE(document.IsRootStorageWritable());
        ASSERT_TRUE(WriteStream(document.GetRootStorage(), L"First", "one"));
        ASSERT_EQ(S_OK, document.GetRootStorage()->Commit(STGC_DEFAULT));

        // Saving again under the same name reuses the storage, emptied; the
        // file keeps the old contents because nothing commits.
        IStorage* before = document.GetRootStorage();
        ASSERT_TRUE(document.DoSave(path.c_str()));
        EXPECT_EQ(before, document.GetRootStorage());
        EXPECT_FALSE(HasStream(document.GetRootStorage(), L"First"));
        // Closing releases the storage without a commit, and the emptying done by the second save
        // is lost with it.
        document.OnCloseDocument();
        EXPECT_EQ(nullptr, document.GetRootStorage());
    }
    // Widens byte by byte, which fits paths of plain ASCII characters.
    std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(S_OK, ::StgIsStorageFile(wide.c_str()));

    StorageDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    ASSERT_NE(nullptr, reopened.GetRootStorage());
    // "First" is still here although the second save had emptied the storage: the file holds the
    // state of the one commit.
    EXPECT_TRUE(HasStream(reopened.GetRootStorage(), L"First"));
    EXPECT_FALSE(reopened.IsModified());
}

TEST(OleDocument, OpeningWhatIsNoDocumentFailsWithAMessageAndKeepsTheStorage)
{
    TempFolder folder;
    std::string path = folder.File("Kept.OV2");
    std::string text = folder.File("Plain.txt");
    std::ofstream(text) << "not a compound file";

    StorageDocument document;
    ASSERT_TRUE(document.DoSave(path.c_str()));
    // Kept only for comparing; the test takes no reference of its own.
    IStorage* kept = document.GetRootStorage();

    // One file does not exist and the other exists but is no compound file. Both fail to open, and
    // the message must tell the two apart.
    struct Case {
        std::string path;
        const char* expectText;
    } cases[] = {
        {folder.File("Missing.OV2"), "The file may be missing or in use."},
        {text, "It is not a document of this program."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MessageBoxRecorder recorder;
        EXPECT_FALSE(document.OnOpenDocument(c.path.c_str()));
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_NE(std::string::npos, recorder.Last().text.find(c.path));
        EXPECT_NE(std::string::npos, recorder.Last().text.find(c.expectText));
        // The earlier storage must survive a failed open, so it cannot be given up before the new
        // one has been opened.
        EXPECT_EQ(kept, document.GetRootStorage());
    }
}

TEST(OleDocument, NewEmbeddingTakesTheContainersStorage)
{
    IStorage* storage = nullptr;
    // With no name given OLE makes a temporary file, and the delete flag removes it when the last
    // reference goes.
    ASSERT_EQ(S_OK, ::StgCreateDocfile(nullptr,
                                       STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                                       0, &storage));
    {
        StorageDocument document;
        // Gives the document a path first, so that the check below shows the embedding clearing
        // it.
        document.SetPathName("C:\\somewhere\\Old.OV2");
        ASSERT_TRUE(document.OnNewEmbedding(storage));
        EXPECT_EQ(storage, document.GetRootStorage());
        EXPECT_TRUE(document.IsEmbedded());
        EXPECT_TRUE(document.IsModified());
        EXPECT_TRUE(document.GetPathName().empty());
        // The container saves an embedded document: closing asks nothing.
        EXPECT_TRUE(document.SaveModified());
        // Without a storage there is nothing to embed into, so the call is refused.
        EXPECT_FALSE(document.OnNewEmbedding(nullptr));
    }
    // The document let go of its reference: ours is the last one.
    EXPECT_EQ(0u, storage->Release());
}

namespace {

// Fails every save under `failingPath` after the storage was made, as a
// document whose write goes wrong does.
class FailingSaveDocument : public StorageDocument {
public:
    std::string failingPath;

    bool OnSaveDocument(const char* path) override
    {
        // The base class goes first, so by the time a failure is staged the root storage has
        // already been set up for the new path.
        if (!COleServerDoc::OnSaveDocument(path))
            return false;
        // Compares the text of the paths, so the test must pass exactly the string it stored.
        if (path == failingPath) {
            // Throws away whatever has not been committed to the storage.
            GetRootStorage()->Revert();
            return false;
        }
        return true;
    }
};

// Opens the file afresh, so it sees only what was committed. The exclusive mode means the document
// must have closed its storage before; a file that cannot be opened counts as not having the
// stream.
bool FileHasStream(const std::string& path, const wchar_t* name)
{
    std::wstring wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    if (FAILED(::StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)))
        return false;
    bool has = HasStream(storage, name);
    storage->Release();
    return has;
}

} // namespace

// After a save to another file the root storage may belong to that file while the document's path
// still names its own. A plain save must then return to a storage on its own file, or later work
// would land in the other one.
TEST(OleDocument, SavingUnderItsOwnNameAfterASaveElsewhereWritesItsOwnFile)
{
    struct Case {
        const char* name;
        bool elsewhereFails;
    } const cases[] = {
        {"a copy saved elsewhere", false},
        {"a save elsewhere that failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string own = folder.File("Own.OV2");
        const std::string elsewhere = folder.File("Elsewhere.OV2");

        FailingSaveDocument document;
        ASSERT_TRUE(document.DoSave(own.c_str()));
        if (c.elsewhereFails) {
            document.failingPath = elsewhere;
            EXPECT_FALSE(document.DoSave(elsewhere.c_str()));
        } else {
            // The `false` asks for a copy: the document keeps its own path, as it must also after
            // the failed save.
            ASSERT_TRUE(document.DoSave(elsewhere.c_str(), false));
        }
        ASSERT_EQ(own, document.GetPathName());

        ASSERT_TRUE(document.DoFileSave());
        // Written to whatever storage the document now holds; which of the two files contains
        // "Latest" at the end tells where that storage belonged.
        ASSERT_TRUE(WriteStream(document.GetRootStorage(), L"Latest", "work"));
        ASSERT_EQ(S_OK, document.GetRootStorage()->Commit(STGC_DEFAULT));
        // Lets go of the storage so that `FileHasStream` can open the files exclusively.
        document.OnCloseDocument();

        EXPECT_TRUE(FileHasStream(own, L"Latest"));
        EXPECT_FALSE(FileHasStream(elsewhere, L"Latest"));
    }
}
