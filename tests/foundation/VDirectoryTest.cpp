/*
 * Exercises VDirectory against real compound files in a temporary folder and checks the outcome by
 * reopening the files or reading their streams directly through OLE. A directory gets its root
 * from Open, AttachStorage or AttachUnknown, moves through sub-storages with ChangeDirectory and
 * makes transacted writes permanent with Commit. The files are opened with exclusive sharing, so a
 * test has to end or release one holder before another opens the same path, except where that
 * conflict is the point. MessageBoxRecorder captures the error boxes, and the element-name helpers
 * are tested on their own.
 */
#include "foundation/VDirectory.h"
#include "foundation/VElementName.h"
#include "foundation/VOleFile.h"
#include "framework/COleDocument.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kCreateReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
// With a transacted root, changes stay pending until they are committed and are lost when the root
// is released without a commit.
constexpr DWORD kCreateTransacted = kCreateReadWrite | STGM_TRANSACTED;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and the
// calling test carries on. The length comes from strlen, so the text ends at its first zero byte.
void WriteTextFile(const std::string& path, const char* text)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
    ::CloseHandle(file);
}

// Also true for a folder, since only the presence of attributes is checked.
bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes `text` as the stream `name` of `storage` straight through OLE.
void PutStream(IStorage* storage, const WCHAR* name, const std::string& text)
{
    ASSERT_NE(storage, nullptr);
    VComPtr<IStream> stream;
    // STGM_CREATE replaces a stream that already has this name, and OLE requires exclusive sharing
    // for streams inside a storage.
    ASSERT_EQ(storage->CreateStream(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, stream.Put()),
              S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(text.data(), ULONG(text.size()), &written), S_OK);
}

// The contents of the stream `name` of `storage`, "<none>" when it is missing.
std::string GetStream(IStorage* storage, const WCHAR* name)
{
    VComPtr<IStream> stream;
    if (!storage || FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put())))
        return "<none>";
    // A single read of at most 256 bytes, so a longer stream would come back cut. The string takes
    // its length from `read`, which is why the buffer needs no terminator.
    char buffer[256];
    ULONG read = 0;
    stream->Read(buffer, sizeof buffer, &read);
    return std::string(buffer, read);
}

// A file holding storages A\B with a stream in each level.
void MakeNestedFile(const std::string& path)
{
    // The root is transacted, so nothing written below is kept until the Commit at the end, which
    // is called from B, two levels down, and still has to reach the root. The directory ends with
    // this function and so frees the file for the caller to open.
    VDirectory directory;
    ASSERT_EQ(directory.Open(path.c_str(), kCreateTransacted), VDirectory::kOpened);
    PutStream(directory.CurrentStorage(), L"Top", "top");
    ASSERT_TRUE(directory.CreateStorage(L"A"));
    ASSERT_TRUE(directory.ChangeDirectory(L"A"));
    PutStream(directory.CurrentStorage(), L"InA", "in a");
    ASSERT_TRUE(directory.CreateStorage(L"B"));
    ASSERT_TRUE(directory.ChangeDirectory(L"B"));
    PutStream(directory.CurrentStorage(), L"InB", "in b");
    ASSERT_TRUE(directory.Commit());
}

} // namespace

TEST(ElementNames, CompareFoldsOnlyAsciiLettersAndNeedsATerminator)
{
    // Exactly 32 characters with no zero among them. The comparison must stop at the length limit
    // and answer false, even when both arguments are this same array.
    const WCHAR unterminated[32] = {L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A',
                                    L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A',
                                    L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A', L'A'};
    // The bracket row guards against folding by clearing one bit: '[' is 0x5B and '{' is 0x7B,
    // which differ by 0x20 just as 'A' and 'a' do, yet they must stay different.
    struct Case {
        const WCHAR* a;
        const WCHAR* b;
        bool equal;
    } cases[] = {
        {L"Drawing", L"DRAWING", true},
        {L"Drawing", L"Drawin", false},
        {L"", L"", true},
        {L"..", L"..", true},
        {L"\\", L"..", false},
        {L"\u00e9t\u00e9", L"\u00c9T\u00c9", false}, // accented letters compare exactly
        {L"\u00e9t\u00e9", L"\u00e9T\u00e9", true},
        {L"a[", L"A{", false},                      // only a-z fold, not the characters beside them
        {unterminated, unterminated, false},
        {nullptr, L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareElementNames(c.a, c.b), c.equal) << (c.a ? c.a[0] : 0);
        // The swapped call checks that the answer does not depend on argument order, which also
        // puts the null name in the second position.
        EXPECT_EQ(CompareElementNames(c.b, c.a), c.equal);
    }
}

TEST(ElementNames, CopyRefusesANameThatDoesNotFit)
{
    WCHAR copy[kElementNameLength];
    // 31 characters plus the terminator is the longest name accepted; 32 characters leave no room
    // for the zero.
    std::wstring longest(31, L'x');
    EXPECT_TRUE(CopyElementName(copy, longest.c_str()));
    EXPECT_TRUE(CompareElementNames(copy, longest.c_str()));

    std::wstring tooLong(32, L'x');
    EXPECT_FALSE(CopyElementName(copy, tooLong.c_str()));
    // A refused copy leaves an empty name. The buffer still held the 31 characters of the earlier
    // copy, so this also shows that no stale or shortened name remains.
    EXPECT_EQ(copy[0], 0);
}

TEST(VDirectory, IsAnInHouseObject)
{
    VDirectory* directory = new VDirectory();
    EXPECT_TRUE(directory->IsA(VDirectory::ClassName()));
    EXPECT_TRUE(directory->IsKindOf(VObject::ClassName()));
    EXPECT_STREQ(directory->RegisteredClassName(), "VDirectory");
    EXPECT_EQ(directory->CurrentStorage(), nullptr);
    directory->Release();
}

TEST(VDirectory, CreatesAMissingFileAndKeepsTheModeForSubStorages)
{
    TempFolder folder;
    std::string path = folder.File("new.ov2");
    VDirectory directory;
    ASSERT_EQ(directory.Open(path.c_str(), kCreateTransacted), VDirectory::kOpened);
    EXPECT_TRUE(FileExists(path));
    // STGM_CREATE and STGM_TRANSACTED belong to opening the file and are dropped from the kept
    // mode, so kCreateTransacted comes back as kReadWrite.
    EXPECT_EQ(directory.Mode(), kReadWrite);
    EXPECT_EQ(directory.Depth(), 1u);
    EXPECT_NE(directory.RootObject(), nullptr);
    // Widens byte by byte, which is right only while the temporary path is plain ASCII.
    std::wstring widePath(path.begin(), path.end());
    EXPECT_EQ(std::wstring(directory.Path()), widePath);

    EXPECT_TRUE(directory.CreateStorage(L"Sub"));
    EXPECT_FALSE(directory.CreateStorage(L"Sub")) << "creating an existing storage fails";
    EXPECT_TRUE(directory.StorageExists(L"Sub"));
    EXPECT_EQ(directory.Depth(), 1u) << "creating does not enter";
    EXPECT_TRUE(directory.ChangeDirectory(L"sub")) << "names match without regard to case";
    EXPECT_EQ(directory.Depth(), 2u);
}

TEST(VDirectory, NavigatesNestedStorages)
{
    TempFolder folder;
    std::string path = folder.File("nested.ov2");
    MakeNestedFile(path);

    VDirectory directory;
    ASSERT_EQ(directory.Open(path.c_str(), kRead), VDirectory::kOpened);
    // Kept for comparing addresses: returning to the root must give back this same storage object,
    // not a newly opened one.
    IStorage* root = directory.CurrentStorage();

    EXPECT_TRUE(directory.ChangeDirectory(L"\\")) << "a backslash at the root";
    EXPECT_EQ(directory.CurrentStorage(), root);
    EXPECT_FALSE(directory.ChangeDirectory(L"..")) << "no parent above the root";
    EXPECT_EQ(directory.Depth(), 1u);
    // A failed move must leave the current storage and the depth as they were, so the caller can
    // go on from where it stood.
    EXPECT_FALSE(directory.ChangeDirectory(L"Missing"));
    EXPECT_EQ(directory.CurrentStorage(), root);
    EXPECT_FALSE(directory.ChangeDirectory(L"Top")) << "a stream is not a storage";
    EXPECT_FALSE(directory.ChangeDirectory(nullptr));

    EXPECT_EQ(GetStream(directory.CurrentStorage(), L"Top"), "top");
    ASSERT_TRUE(directory.ChangeDirectory(L"A"));
    EXPECT_EQ(GetStream(directory.CurrentStorage(), L"InA"), "in a");
    ASSERT_TRUE(directory.ChangeDirectory(L"B"));
    EXPECT_EQ(directory.Depth(), 3u);
    EXPECT_EQ(GetStream(directory.CurrentStorage(), L"InB"), "in b");

    ASSERT_TRUE(directory.ChangeDirectory(L".."));
    EXPECT_EQ(directory.Depth(), 2u);
    EXPECT_EQ(GetStream(directory.CurrentStorage(), L"InA"), "in a");
    // B was entered before. OLE does not let a parent open the same exclusive sub-storage twice at
    // once, so this succeeds only if going up released the earlier B.
    ASSERT_TRUE(directory.ChangeDirectory(L"B"));

    // Goes from depth 3 straight to depth 1, without passing through A by way of "..".
    EXPECT_TRUE(directory.ChangeDirectory(L"\\"));
    EXPECT_EQ(directory.Depth(), 1u);
    EXPECT_EQ(directory.CurrentStorage(), root);
    EXPECT_EQ(GetStream(directory.CurrentStorage(), L"Top"), "top");
}

TEST(VDirectory, TestsAndDestroysElementsOfTheCurrentStorage)
{
    TempFolder folder;
    std::string path = folder.File("elements.ov2");
    MakeNestedFile(path);

    VDirectory directory;
    ASSERT_EQ(directory.Open(path.c_str(), kReadWrite), VDirectory::kOpened);
    // The two flags are never both true: a lookup has to match the kind of element as well as its
    // name, and it looks only in the current storage, not below it.
    struct Case {
        const WCHAR* name;
        bool storage;
        bool stream;
    } cases[] = {
        {L"A", true, false},
        {L"a", true, false},
        {L"Top", false, true},
        {L"InA", false, false}, // lives one level down
        {L"Missing", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directory.StorageExists(c.name), c.storage) << c.name[0];
        EXPECT_EQ(directory.StreamExists(c.name), c.stream) << c.name[0];
    }

    EXPECT_TRUE(directory.DestroyElement(L"Top"));
    EXPECT_FALSE(directory.StreamExists(L"Top"));
    // The second attempt finds nothing to destroy and must report that as a failure.
    EXPECT_FALSE(directory.DestroyElement(L"Top"));
    EXPECT_TRUE(directory.DestroyElement(L"A")) << "a storage goes with everything in it";
    EXPECT_FALSE(directory.StorageExists(L"A"));
}

TEST(VDirectory, WithoutAStorageEveryOperationFails)
{
    MessageBoxRecorder boxes;
    VDirectory directory;
    EXPECT_FALSE(directory.ChangeDirectory(L"\\"));
    EXPECT_FALSE(directory.ChangeDirectory(L".."));
    EXPECT_FALSE(directory.ChangeDirectory(L"A"));
    EXPECT_FALSE(directory.StorageExists(L"A"));
    EXPECT_FALSE(directory.StreamExists(L"A"));
    EXPECT_FALSE(directory.CreateStorage(L"A"));
    EXPECT_FALSE(directory.DestroyElement(L"A"));
    EXPECT_FALSE(directory.Commit());
    // One box is expected for all eight calls, and its text is about saving, so the navigation and
    // lookup calls have to fail without a message. ASSERT stops the test here if there is no box
    // for Last() to return.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Write Error");
    EXPECT_EQ(boxes.Last().text,
              "An unknown error occured trying to save this document.\nPlease save this file to a new location.");
    EXPECT_EQ(boxes.Last().style, UINT(MB_OK | MB_ICONERROR));
}

TEST(VDirectory, OpenFailuresAreShownUnderFileOpenError)
{
    TempFolder folder;
    std::string inUse = folder.File("in-use.ov2");
    // Stays alive to the end of the test and holds the file exclusively, which is what produces
    // the "already open or in use" rows.
    VDirectory holder;
    ASSERT_EQ(holder.Open(inUse.c_str(), kCreateReadWrite), VDirectory::kOpened);

    // Each row expects the same result and caption and differs in the text. STGM_WRITE |
    // STGM_READWRITE is 1 | 2 = 3, which is no valid access mode; that error has no wording of its
    // own, so the message names the OLE call and prints the code as eight hex digits.
    struct Case {
        const char* what;
        std::string path;
        DWORD mode;
        const char* text;
    } cases[] = {
        {"missing file", folder.File("missing.ov2"), kRead, "The file specified does not exist."},
        {"missing folder", folder.File("nowhere\\missing.ov2"), kCreateReadWrite, "The file specified does not exist."},
        {"file in use", inUse, kRead, "The file specified is already open or in use."},
        {"file in use, create", inUse, kCreateReadWrite, "The file specified is already open or in use."},
        {"path too long", folder.File(std::string(300, 'n')), kCreateReadWrite, "The file name specified is not valid."},
        {"a folder", folder.Path(), kRead, "Insufficient access to open file."},
        {"mode with both accesses", inUse, STGM_WRITE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
         "StgOpenDocfile reported a file open error of 800300FF.\n"},
    };
    for (const Case& c : cases) {
        // A new recorder and directory for each row, so the count of one box and the null pointers
        // belong to this attempt alone.
        MessageBoxRecorder boxes;
        VDirectory directory;
        EXPECT_EQ(directory.Open(c.path.c_str(), c.mode), VDirectory::kOpenFailed) << c.what;
        EXPECT_EQ(directory.CurrentStorage(), nullptr) << c.what;
        EXPECT_EQ(directory.RootObject(), nullptr) << c.what;
        ASSERT_EQ(boxes.Count(), 1u) << c.what;
        EXPECT_EQ(boxes.Last().caption, "File Open Error") << c.what;
        EXPECT_EQ(boxes.Last().text, c.text) << c.what;
        EXPECT_EQ(boxes.Last().style, UINT(MB_OK | MB_ICONERROR)) << c.what;
    }
    // Opening without STGM_CREATE must not leave a new file behind.
    EXPECT_FALSE(FileExists(folder.File("missing.ov2")));
}

TEST(VDirectory, APathOfTheLongestLengthIsOpenedAsGiven)
{
    TempFolder folder;
    std::string prefix = folder.File("");
    // Keeps the unsigned subtraction below from wrapping: a prefix of at most kMaxPathLength - 11
    // leaves at least 7 characters of filler.
    ASSERT_LT(prefix.size(), VDirectory::kMaxPathLength - 10);
    // The prefix, the filler and the 4 characters of ".ov2" add up to exactly kMaxPathLength.
    std::string longest = prefix + std::string(VDirectory::kMaxPathLength - prefix.size() - 4, 'x') + ".ov2";
    ASSERT_EQ(longest.size(), VDirectory::kMaxPathLength);
    // The name that would appear on disk if the path lost its last character in a buffer one too
    // small.
    std::string cut = longest.substr(0, longest.size() - 1);

    {
        // The inner scope closes the file before the rest of the test runs.
        VDirectory directory;
        EXPECT_EQ(directory.Open(longest.c_str(), kCreateReadWrite), VDirectory::kOpened);
    }
    EXPECT_TRUE(FileExists(longest));
    EXPECT_FALSE(FileExists(cut));

    MessageBoxRecorder boxes;
    VDirectory directory;
    // One character over the limit has to be refused with a message. Neither the full name nor the
    // shortened one may turn up on disk.
    std::string tooLong = longest + "x";
    EXPECT_EQ(directory.Open(tooLong.c_str(), kCreateReadWrite), VDirectory::kOpenFailed);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(FileExists(tooLong));
    EXPECT_FALSE(FileExists(cut));
}

TEST(VDirectory, AFileThatIsNotACompoundFileGetsTheThirdAnswerSilently)
{
    TempFolder folder;
    std::string path = folder.File("plain.txt");
    // One file is longer than the 512-byte header of a compound file and the other, with 5 bytes,
    // is shorter, so both ways of not being one are covered.
    WriteTextFile(path, std::string(1024, 'p').c_str());
    WriteTextFile(folder.File("short.txt"), "short");

    for (const std::string& file : {path, folder.File("short.txt")}) {
        VDirectory directory;
        // This answer is distinct from kOpenFailed, so a caller can go on to treat the file as
        // some other format. The directory stays empty, with depth 0, and later calls on it fail.
        EXPECT_EQ(directory.Open(file.c_str(), kRead), VDirectory::kNotCompoundFile) << file;
        EXPECT_EQ(directory.CurrentStorage(), nullptr);
        EXPECT_EQ(directory.Depth(), 0u);
        EXPECT_FALSE(directory.StreamExists(L"Anything"));
        EXPECT_FALSE(directory.ChangeDirectory(L"\\"));
    }
}

TEST(VDirectory, CreatingOverAFileThatIsNotACompoundFileReplacesIt)
{
    TempFolder folder;
    std::string path = folder.File("plain.ov2");
    WriteTextFile(path, std::string(1024, 'p').c_str());
    VDirectory directory;
    // The same kind of file yields kNotCompoundFile when opened with kRead; with STGM_CREATE the
    // old contents are discarded instead.
    EXPECT_EQ(directory.Open(path.c_str(), kCreateReadWrite), VDirectory::kOpened);
    EXPECT_NE(directory.CurrentStorage(), nullptr);
}

TEST(VDirectory, CommitKeepsWhatWasWrittenInATransactedFile)
{
    TempFolder folder;
    std::string committed = folder.File("committed.ov2");
    std::string dropped = folder.File("dropped.ov2");
    // Both files get the same contents and differ only in the Commit. The directory ends with each
    // pass, which drops pending changes and frees the file for the readers below.
    for (const std::string& path : {committed, dropped}) {
        VDirectory directory;
        ASSERT_EQ(directory.Open(path.c_str(), kCreateTransacted), VDirectory::kOpened);
        ASSERT_TRUE(directory.CreateStorage(L"Sub"));
        ASSERT_TRUE(directory.ChangeDirectory(L"Sub"));
        PutStream(directory.CurrentStorage(), L"Data", "kept");
        if (path == committed) {
            EXPECT_TRUE(directory.Commit()) << "commit works from a sub-storage";
        }
    }

    VDirectory reader;
    ASSERT_EQ(reader.Open(committed.c_str(), kRead), VDirectory::kOpened);
    ASSERT_TRUE(reader.ChangeDirectory(L"Sub"));
    EXPECT_EQ(GetStream(reader.CurrentStorage(), L"Data"), "kept");

    VDirectory other;
    // The file that was never committed still opens as a valid compound file, only without the
    // storage created in it.
    ASSERT_EQ(other.Open(dropped.c_str(), kRead), VDirectory::kOpened);
    EXPECT_FALSE(other.StorageExists(L"Sub"));
}

TEST(VDirectory, AnAttachedStorageCommits)
{
    TempFolder folder;
    std::string path = folder.File("attached.ov2");
    VComPtr<IStorage> storage;
    // The root is created outside VDirectory and is transacted, so the stream read back at the end
    // is there only if Commit reached this storage.
    ASSERT_EQ(::StgCreateDocfile(std::wstring(path.begin(), path.end()).c_str(), kCreateTransacted, 0,
                                 storage.Put()),
              S_OK);
    {
        MessageBoxRecorder boxes;
        VDirectory directory;
        // The mode given here describes how sub-storages are opened; it need not repeat the flags
        // the root was created with. An attached storage brings no path and no root object, unlike
        // a file opened by name.
        ASSERT_TRUE(directory.AttachStorage(storage.Get(), kReadWrite));
        EXPECT_EQ(directory.RootObject(), nullptr);
        EXPECT_EQ(directory.Path()[0], 0);
        EXPECT_EQ(directory.CurrentStorage(), storage.Get());
        ASSERT_TRUE(directory.CreateStorage(L"Sub"));
        ASSERT_TRUE(directory.ChangeDirectory(L"Sub"));
        PutStream(directory.CurrentStorage(), L"Data", "attached");
        EXPECT_TRUE(directory.Commit());
        EXPECT_EQ(boxes.Count(), 0u);
    }
    // The file stays locked while a reference to its root remains, so this one has to go before
    // the reader opens the path.
    storage.Reset(); // the directory kept a reference of its own until it ended

    VDirectory reader;
    ASSERT_EQ(reader.Open(path.c_str(), kRead), VDirectory::kOpened);
    ASSERT_TRUE(reader.ChangeDirectory(L"Sub"));
    EXPECT_EQ(GetStream(reader.CurrentStorage(), L"Data"), "attached");
}

TEST(VDirectory, AttachingAnObjectUsesItsStorage)
{
    VComPtr<ILockBytes> bytes;
    // A null handle makes OLE allocate the memory itself, and TRUE frees it with the last release,
    // so this compound file never touches the disk.
    ASSERT_EQ(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Put()), S_OK);
    VComPtr<IStorage> storage;
    ASSERT_EQ(::StgCreateDocfileOnILockBytes(bytes.Get(), kCreateReadWrite, 0, storage.Put()), S_OK);

    VDirectory directory;
    ASSERT_TRUE(directory.AttachUnknown(storage.Get(), kReadWrite));
    // Attaching through AttachUnknown fills in the root object, whereas AttachStorage leaves it
    // null.
    EXPECT_NE(directory.RootObject(), nullptr);
    EXPECT_EQ(directory.Depth(), 1u);
    EXPECT_TRUE(directory.CreateStorage(L"Sub"));
    EXPECT_TRUE(directory.Commit());

    // An object without a storage interface attaches nothing.
    VComPtr<IStream> stream;
    // A memory stream is a valid COM object that does not offer IStorage, so the attach has to
    // fail and leave the directory empty.
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    VDirectory bare;
    EXPECT_FALSE(bare.AttachUnknown(stream.Get(), kReadWrite));
    EXPECT_EQ(bare.CurrentStorage(), nullptr);
    EXPECT_FALSE(bare.AttachStorage(nullptr, kReadWrite));
}

TEST(VDirectory, ReleaseLetsGoOfTheFile)
{
    TempFolder folder;
    std::string path = folder.File("released.ov2");
    MakeNestedFile(path);

    VDirectory* first = new VDirectory();
    ASSERT_EQ(first->Open(path.c_str(), kReadWrite), VDirectory::kOpened);
    // Goes two levels down first, so that Release has nested storages to let go of as well as the
    // root.
    ASSERT_TRUE(first->ChangeDirectory(L"A"));
    ASSERT_TRUE(first->ChangeDirectory(L"B"));
    first->Release();

    VDirectory second;
    // The file is exclusive, so this open succeeds only if the released directory kept no
    // reference. The repeated open below needs the held file to be dropped before the new attempt,
    // or it would collide with itself.
    EXPECT_EQ(second.Open(path.c_str(), kReadWrite), VDirectory::kOpened);
    // Opening again over a held file lets go of the first one.
    EXPECT_EQ(second.Open(path.c_str(), kReadWrite), VDirectory::kOpened);
}

TEST(VDirectory, ADocumentSavedThroughItsAttachedRootStorageReopens)
{
    TempFolder folder;
    std::string path = folder.File("document.ov2");
    COleDocument document;
    // The document is a local variable, so it must not delete itself when it is closed below.
    document.SetAutoDelete(false);
    document.EnableCompoundFile();
    // The second pass saves to the same path while the document is still open, which checks that
    // the root storage obtained after a repeated save can be written and committed too.
    for (const char* contents : {"first save", "second save"}) {
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
        document.SetPathName(path, false);
        VDirectory directory;
        ASSERT_TRUE(directory.AttachStorage(document.GetRootStorage(), kReadWrite));
        VOleFile* file = directory.MakeFile(L"Contents");
        ASSERT_TRUE(file->Open(VStream::kWrite));
        file->Write(contents, uint32_t(strlen(contents)));
        // The stream is released before the Commit, so its data is complete by then. The recorder
        // that follows covers only the Commit.
        file->Release();
        MessageBoxRecorder boxes;
        EXPECT_TRUE(directory.Commit());
        EXPECT_EQ(boxes.Count(), 0u);
    }
    // Closing the document gives up its hold on the file; the reader asks for exclusive access and
    // could not open it before this.
    document.OnCloseDocument();

    VDirectory reader;
    ASSERT_EQ(reader.Open(path.c_str(), kRead), VDirectory::kOpened);
    EXPECT_EQ(GetStream(reader.CurrentStorage(), L"Contents"), "second save");
}
