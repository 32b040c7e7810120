/*
 * Tests VOleFile, a stream bound to one name in a directory's current storage, from creation
 * through typed and raw transfer, seeking and resizing to its destruction. The fixture opens a new
 * transacted file, steps down to A\B and binds its streams there. Element operations such as
 * StreamExists work only while the stream is closed, and transfers only while it is open in a
 * fitting mode. Several tests read the result through IStream, so that VOleFile does not vouch for
 * itself. The last test commits with one directory and reads with another.
 */
#include "foundation/VDirectory.h"
#include "foundation/VOleFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Transacted, so what the tests write stays out of the file until Commit.
constexpr DWORD kCreateTransacted = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Lets unique_ptr give the reference back with Release instead of deleting the object. unique_ptr
// does not call it for a null pointer, so a null from MakeFile needs no special care.
struct ReleaseObject {
    void operator()(VObject* object) const { object->Release(); }
};
using OleFilePtr = std::unique_ptr<VOleFile, ReleaseObject>;

// A compound file with storages A\B, open read-write in `directory`.
class OleFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = folder_.File("streams.ov2");
        ASSERT_EQ(directory_.Open(path_.c_str(), kCreateTransacted), VDirectory::kOpened);
        ASSERT_TRUE(directory_.CreateStorage(L"A"));
        ASSERT_TRUE(directory_.ChangeDirectory(L"A"));
        ASSERT_TRUE(directory_.CreateStorage(L"B"));
        ASSERT_TRUE(directory_.ChangeDirectory(L"B"));
    }

    OleFilePtr Make(const WCHAR* name) { return OleFilePtr(directory_.MakeFile(name)); }

    // The bytes of `name` in the current storage, read with OLE itself.
    std::vector<uint8_t> RawBytes(const WCHAR* name)
    {
        VComPtr<IStream> stream;
        std::vector<uint8_t> bytes;
        // Opens with exclusive sharing, so the VOleFile on this name must be closed first. A
        // failed open gives the same empty vector as an empty stream.
        if (FAILED(directory_.CurrentStorage()->OpenStream(name, nullptr, kRead, 0, stream.Put())))
            return bytes;
        uint8_t buffer[4096];
        ULONG read = 0;
        // A read at the end succeeds with a count of 0, so success alone would not end the loop.
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
            bytes.insert(bytes.end(), buffer, buffer + read);
        return bytes;
    }

    // Declared first and so destroyed last, after the directory has let go of the file in it.
    TempFolder folder_;
    std::string path_;
    VDirectory directory_;
};

// The same size and seed give the same bytes, so a reader can rebuild what a writer stored. The
// unsigned arithmetic wraps by design. Seed 1 becomes 0x41C67EA6, and bits 16 to 23 give the first
// byte, 0xC6.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    return bytes;
}

} // namespace

TEST_F(OleFileTest, IsAStreamBoundToANameOfTheCurrentStorage)
{
    OleFilePtr file = Make(L"Data");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsKindOf(VStream::ClassName()));
    EXPECT_TRUE(file->IsA(VOleFile::ClassName()));
    EXPECT_EQ(file->ParentStorage(), directory_.CurrentStorage());
    EXPECT_FALSE(file->GetByteSwap());
    EXPECT_FALSE(file->IsOpenFor(VStream::kReadWrite));
    EXPECT_FALSE(file->Exists(VStream::kRead));

    // A directory with nothing open has no storage to bind a name to, so it hands out no object.
    VDirectory empty;
    EXPECT_EQ(empty.MakeFile(L"Data"), nullptr);
    VOleFile unbound;
    EXPECT_FALSE(unbound.Init(nullptr, L"Data", false));
    // Element names in a compound file hold at most 31 characters, so 32 is the first length to be
    // refused.
    EXPECT_FALSE(unbound.Init(&directory_, std::wstring(32, L'n').c_str(), false)) << "name too long";
    // After two failed Inits the object is still unbound, and each operation has to fail quietly.
    EXPECT_FALSE(unbound.StreamExists());
    EXPECT_FALSE(unbound.CreateStream());
    EXPECT_EQ(unbound.Open(VStream::kWrite), 0u);
}

TEST_F(OleFileTest, OpeningForWritingCreatesTheStreamAndTransfersTypedValues)
{
    OleFilePtr file = Make(L"Data");
    ASSERT_TRUE(file->Open(VStream::kWrite));
    EXPECT_FALSE(file->Exists(VStream::kRead)) << "an open stream is not tested";
    EXPECT_TRUE(file->IsOpenFor(VStream::kWrite));
    EXPECT_FALSE(file->IsOpenFor(VStream::kRead));
    *file << uint8_t(0xAB) << uint16_t(0x1234) << uint32_t(0x01020304) << VColor(0, 0xFFFF, 0, 0x8000);
    // One, two and four bytes, then seven for the colour: its first part goes out as one byte and
    // the other three as two bytes each.
    EXPECT_EQ(file->GetSize(), 14u);
    EXPECT_EQ(file->GetPosition(), 14u);
    uint8_t byte = 0;
    EXPECT_EQ(file->Read(&byte, 1), 0u) << "not open for reading";
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpenFor(VStream::kReadWrite));

    // Without byte swapping the low byte comes first, so 0x1234 is stored as 34 12.
    std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(RawBytes(L"Data"), expected);

    ASSERT_TRUE(file->Open(VStream::kRead));
    uint8_t b = 0;
    uint16_t s = 0;
    uint32_t l = 0;
    VColor color;
    *file >> b >> s >> l >> color;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(l, 0x01020304u);
    EXPECT_EQ(color, VColor(0, 0xFFFF, 0, 0x8000));
    EXPECT_FALSE(file->ReadCameUpShort());
    // A long read past the end answers 0, which could also be a stored value. ReadCameUpShort
    // tells the two apart.
    EXPECT_EQ(file->ReadLong(), 0u) << "at the end";
    EXPECT_TRUE(file->ReadCameUpShort());
    EXPECT_EQ(file->Write(&b, 1), 0u) << "not open for writing";
}

TEST_F(OleFileTest, ByteSwapWritesBigEndian)
{
    VOleFile file;
    ASSERT_TRUE(file.Init(&directory_, L"Swapped", true));
    ASSERT_TRUE(file.Open(VStream::kReadWrite));
    file << uint16_t(0x1234) << uint32_t(0x01020304);
    ASSERT_EQ(file.SetPosition(0), 0u);
    // Reading through the same object swaps back, so these values would match in either byte
    // order. Only the raw bytes below prove the order on disk.
    EXPECT_EQ(file.ReadShort(), 0x1234);
    EXPECT_EQ(file.ReadLong(), 0x01020304u);
    file.Close();
    EXPECT_EQ(RawBytes(L"Swapped"), (std::vector<uint8_t>{0x12, 0x34, 0x01, 0x02, 0x03, 0x04}));
}

TEST_F(OleFileTest, SeekingMovesThePositionAndAnswersZero)
{
    OleFilePtr file = Make(L"Seek");
    ASSERT_TRUE(file->Open(VStream::kReadWrite));
    std::vector<uint8_t> bytes = Pattern(100, 7);
    ASSERT_EQ(file->Write(bytes.data(), 100), 100u);
    for (uint32_t position : {0u, 1u, 57u, 100u}) {
        // The answer 0 means success and is not the new position, which GetPosition gives.
        EXPECT_EQ(file->SetPosition(position), 0u);
        EXPECT_EQ(file->GetPosition(), position);
        EXPECT_EQ(file->GetSize(), 100u) << "asking the size keeps the position";
        EXPECT_EQ(file->GetPosition(), position);
        uint8_t got[10] = {};
        // From 57 all ten bytes are there; from 100, the end, none are, and Read must answer 0.
        uint32_t expected = position + 10 <= 100 ? 10 : 100 - position;
        ASSERT_EQ(file->Read(got, 10), expected);
        EXPECT_TRUE(std::equal(got, got + expected, bytes.begin() + position));
    }
}

TEST_F(OleFileTest, AnExistingStreamIsOverwrittenNotTruncatedUntilItsSizeIsSet)
{
    OleFilePtr file = Make(L"Keep");
    ASSERT_TRUE(file->Open(VStream::kWrite));
    file->Write("abcdefgh", 8);
    file->Close();

    ASSERT_TRUE(file->Open(VStream::kWrite));
    EXPECT_EQ(file->GetPosition(), 0u);
    file->Write("XY", 2);
    file->Close();
    // Reopening starts at 0 and keeps the old content, so two bytes change and the other six stay.
    // A shorter rewrite leaves the old tail behind unless SetSize cuts it.
    EXPECT_EQ(RawBytes(L"Keep"), (std::vector<uint8_t>{'X', 'Y', 'c', 'd', 'e', 'f', 'g', 'h'}));

    ASSERT_TRUE(file->Open(VStream::kRead));
    EXPECT_FALSE(file->SetSize(2)) << "not open for writing";
    file->Close();
    ASSERT_TRUE(file->Open(VStream::kWrite));
    EXPECT_TRUE(file->SetSize(3));
    EXPECT_EQ(file->GetSize(), 3u);
    file->Close();
    EXPECT_EQ(RawBytes(L"Keep"), (std::vector<uint8_t>{'X', 'Y', 'c'}));
}

TEST_F(OleFileTest, ElementOperationsWorkOnTheBoundNameWhileClosed)
{
    OleFilePtr file = Make(L"Element");
    EXPECT_EQ(file->Open(VStream::kRead), 0u) << "a missing stream is not created for reading";
    EXPECT_FALSE(file->StreamExists());
    EXPECT_FALSE(file->DestroyStream());

    EXPECT_TRUE(file->CreateStream());
    EXPECT_FALSE(file->CreateStream()) << "it exists";
    EXPECT_TRUE(file->StreamExists());
    EXPECT_TRUE(directory_.StreamExists(L"Element"));

    ASSERT_TRUE(file->Open(VStream::kRead));
    // While the stream is open, false means that it was not tested, not that it is missing. The
    // directory still finds it after the close, so DestroyStream did nothing either.
    EXPECT_FALSE(file->StreamExists());
    EXPECT_FALSE(file->DestroyStream());
    file->Close();
    EXPECT_TRUE(directory_.StreamExists(L"Element"));

    EXPECT_TRUE(file->DestroyStream());
    EXPECT_FALSE(directory_.StreamExists(L"Element"));
}

TEST_F(OleFileTest, OpenAndCloseCodes)
{
    OleFilePtr file = Make(L"Codes");
    // The mode is refused before the stream is touched, which is why nothing exists afterwards.
    EXPECT_EQ(file->Open(4), 0u) << "a mode without read or write";
    EXPECT_FALSE(file->StreamExists()) << "nothing was created";
    EXPECT_TRUE(file->Close()) << "closing a closed stream";

    ASSERT_TRUE(file->Open(VStream::kWrite));
    file->Write("12345", 5);
    // Opening again closes first and opens with the new mode.
    ASSERT_TRUE(file->Open(VStream::kRead));
    EXPECT_TRUE(file->IsOpenFor(VStream::kRead));
    EXPECT_FALSE(file->IsOpenFor(VStream::kWrite));
    char got[5] = {};
    // All five bytes come back from the start, so the reopened stream begins at position 0 and
    // sees the earlier write without a commit.
    EXPECT_EQ(file->Read(got, 5), 5u);
    EXPECT_EQ(std::string(got, 5), "12345");
    // The mode has to be checked before the open stream is closed, or a bad call would lose it.
    EXPECT_EQ(file->Open(8), 0u);
    EXPECT_TRUE(file->IsOpenFor(VStream::kRead)) << "a bad mode leaves an open stream alone";
}

TEST_F(OleFileTest, ReleasingAnOpenFileClosesItsStream)
{
    {
        // Leaves its scope without a Close, so the destructor alone must release the stream. If it
        // were still held, the open of the same name below would fail.
        VOleFile onStack;
        ASSERT_TRUE(onStack.Init(&directory_, L"Held", false));
        ASSERT_TRUE(onStack.Open(VStream::kWrite));
    }
    VOleFile* onHeap = directory_.MakeFile(L"Held");
    ASSERT_TRUE(onHeap->Open(VStream::kWrite)) << "the stream object on the stack let go of it";
    onHeap->Release();

    OleFilePtr again = Make(L"Held");
    EXPECT_TRUE(again->Open(VStream::kRead));
}

TEST_F(OleFileTest, AReadOnlyFileRefusesWriting)
{
    // The file was created transacted, so the storages reach the disk only with this commit.
    ASSERT_TRUE(directory_.Commit());
    // Opening again lets go of the file opened for writing first.
    ASSERT_EQ(directory_.Open(path_.c_str(), kRead), VDirectory::kOpened);
    OleFilePtr file = Make(L"New");
    EXPECT_EQ(file->Open(VStream::kWrite), 0u);
    EXPECT_FALSE(directory_.StreamExists(L"New"));
}

TEST(VOleFileRoundTrip, WhatOneDirectoryWroteAFreshOneReadsBackByteForByte)
{
    TempFolder folder;
    std::string path = folder.File("round-trip.ov2");
    // The sizes cover nothing at all, one byte under a 512-byte sector, one byte over 4096 and a
    // long stream. Objects appears in both storages with different sizes, so mixing them up would
    // show.
    struct Stream {
        const WCHAR* storage; // null: the root
        const WCHAR* name;
        size_t size;
    } streams[] = {
        {nullptr, L"Header", 24},
        {nullptr, L"Empty", 0},
        {L"Drawing1", L"Objects", 70000},
        {L"Drawing1", L"Text", 4097},
        {L"Drawing2", L"Objects", 511},
    };
    {
        VDirectory writer;
        ASSERT_EQ(writer.Open(path.c_str(), kCreateTransacted), VDirectory::kOpened);
        // Grows by one per stream. The reader counts the same way, so both loops must go through
        // the streams in the same order.
        uint32_t seed = 1;
        for (const Stream& s : streams) {
            if (s.storage) {
                // Drawing1 comes twice in the list, and it may be created only the first time.
                if (!writer.StorageExists(s.storage)) {
                    ASSERT_TRUE(writer.CreateStorage(s.storage));
                }
                ASSERT_TRUE(writer.ChangeDirectory(s.storage));
            }
            OleFilePtr file(writer.MakeFile(s.name));
            ASSERT_TRUE(file->Open(VStream::kWrite));
            std::vector<uint8_t> bytes = Pattern(s.size, seed++);
            ASSERT_EQ(file->Write(bytes.data(), uint32_t(bytes.size())), s.size);
            file->Close();
            file.reset();
            ASSERT_TRUE(writer.ChangeDirectory(L"\\"));
        }
        // Without the commit the transacted changes would be lost when the writer is destroyed at
        // the end of this block.
        ASSERT_TRUE(writer.Commit());
    }

    VDirectory reader;
    ASSERT_EQ(reader.Open(path.c_str(), kRead), VDirectory::kOpened);
    uint32_t seed = 1;
    for (const Stream& s : streams) {
        if (s.storage) {
            ASSERT_TRUE(reader.ChangeDirectory(s.storage));
        }
        OleFilePtr file(reader.MakeFile(s.name));
        ASSERT_TRUE(file->Open(VStream::kRead));
        ASSERT_EQ(file->GetSize(), s.size);
        // One byte more than the stream holds, so Read has to stop at the end by itself. It also
        // gives the empty stream a real buffer to read into.
        std::vector<uint8_t> got(s.size + 1);
        EXPECT_EQ(file->Read(got.data(), uint32_t(got.size())), s.size);
        got.resize(s.size);
        EXPECT_EQ(got, Pattern(s.size, seed++));
        file.reset();
        ASSERT_TRUE(reader.ChangeDirectory(L"\\"));
    }
}
