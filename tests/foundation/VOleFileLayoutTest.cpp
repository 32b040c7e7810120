/*
 * Builds compound files on disk, damages copies of them, and checks how VOleFileLayout sorts them
 * into sound, damaged and not checked, and how VDirectory treats a damaged one. The fixture writes
 * one sound file through VDirectory and VOleFile and keeps its bytes in memory. Layout finds the
 * FAT and directory sectors in those bytes, so a case can overwrite one exact field of a copy. The
 * tests that read a damaged file through a directory run under a watchdog and count the error
 * boxes shown, while attaching for writing is expected to succeed even on a damaged file.
 */
#include "foundation/VDirectory.h"
#include "foundation/VOleFile.h"
#include "foundation/VOleFileLayout.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kCreateReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr uint32_t kSector = 512;
// The FAT's mark for the last sector of a chain. Layout's walk along the directory stops only on
// this value.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;

// The streams WriteProgramFile puts in the root, so the two have to change together. The FieldsN
// streams are left out because they lie in DataBase.
const WCHAR* const kRootStreams[] = {L"OVHeader", L"OVDefaults", L"OVColorTable", L"Empty", L"Large", L"Last"};

// Compared whole with the text of the recorded box, so spelling and line break have to match what
// the program shows.
const char kReadErrorText[] =
    "An unknown error occured trying to open this document.\nIf this keeps happening, please contact technical support.";

// Widens char by char without a code page, so the path has to be plain ASCII.
std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// A file that cannot be opened, cannot be read or holds nothing gives an empty vector in each
// case, so callers that care check the size.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(::GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr))
        read = 0;
    // Trims the buffer to what really arrived, so a short read does not leave zeros that look like
    // file content.
    bytes.resize(read);
    ::CloseHandle(file);
    return bytes;
}

// Replaces whatever is at the path. A failed ASSERT returns from this helper only, and the calling
// test goes on.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // An empty vector skips the write, and `written` stays 0 to match its size; CREATE_ALWAYS has
    // already made the empty file.
    if (!bytes.empty())
        ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// Copies with memcpy because `at` need not be aligned. The value comes out in the machine's byte
// order, which on Windows is the little-endian order of the format. There is no range check, so at
// + 4 must not pass the end.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// The header fills the first 512 bytes, so sector 0 starts at 512 and sector 3 at (3 + 1) * 512 =
// 2048.
size_t SectorOffset(uint32_t sector)
{
    return (size_t(sector) + 1) * kSector;
}

// Where things are in a file of 512-byte sectors whose FAT is one sector,
// as the small files below are.
struct Layout {
    // Needs intact bytes, since a directory chain without an end mark would keep this loop
    // running. The FAT sector, the header's first DIFAT entry, has to be read first, because Fat
    // looks up each next sector through it.
    explicit Layout(const std::vector<uint8_t>& bytes)
    {
        fatSector = Get32(bytes, 0x4C);
        for (uint32_t s = Get32(bytes, 0x30); s != kEndOfChain; s = Fat(bytes, s))
            directory.push_back(s);
    }
    // Gives the sector that follows `sector` in its chain. One FAT sector holds 512 / 4 = 128
    // entries, so this works for sectors 0 to 127 only.
    uint32_t Fat(const std::vector<uint8_t>& bytes, uint32_t sector) const
    {
        return Get32(bytes, SectorOffset(fatSector) + 4 * sector);
    }
    size_t FatEntryOffset(uint32_t sector) const { return SectorOffset(fatSector) + 4 * sector; }
    // A sector holds four directory entries of 128 bytes. Entry 6 is in the second directory
    // sector (6 / 4 = 1), 2 * 128 = 256 bytes in. The id must be below directory.size() * 4.
    size_t EntryOffset(uint32_t id) const { return SectorOffset(directory[id / 4]) + 128 * (id % 4); }

    uint32_t fatSector = 0;
    std::vector<uint32_t> directory;
};

// Writes a file the way the program does: through a directory and its
// streams, with a sub-storage, streams on both sides of the mini-stream
// cutoff, an empty one, and enough names for a directory of several sectors.
void WriteProgramFile(const std::string& path)
{
    VDirectory directory;
    ASSERT_EQ(directory.Open(path.c_str(), kCreateReadWrite), VDirectory::kOpened);
    // An ASSERT that fails in here leaves the lambda, not WriteProgramFile, so later streams are
    // still tried.
    auto put = [&](const WCHAR* name, size_t size, uint8_t fill) {
        VOleFile* file = directory.MakeFile(name);
        ASSERT_NE(file, nullptr);
        ASSERT_NE(file->Open(VStream::kWrite), 0u);
        std::vector<uint8_t> data(size, fill);
        // Opening for writing already creates the stream, so one of size 0 needs no write to
        // exist.
        if (size) {
            EXPECT_EQ(file->Write(data.data(), uint32_t(size)), size);
        }
        file->Close();
        // MakeFile hands the caller a reference, which has to be given back here.
        file->Release();
    };
    put(L"OVHeader", 36, 1);
    put(L"OVDefaults", 723, 2);
    put(L"OVColorTable", 708, 3);
    put(L"Empty", 0, 0);
    put(L"Large", 9000, 4);
    ASSERT_TRUE(directory.CreateStorage(L"DataBase"));
    ASSERT_TRUE(directory.ChangeDirectory(L"DataBase"));
    for (int i = 0; i < 8; ++i) {
        WCHAR name[16];
        std::swprintf(name, 16, L"Fields%d", i);
        // Sizes run 100, 800, 1500 up to 5000. Fields0 to Fields5 (3600) stay below the cutoff of
        // 4096, while Fields6 (4300) and Fields7 (5000) get sectors of their own.
        put(name, 100 + 700 * i, uint8_t(10 + i));
    }
    // Back to the root, so that Last lies beside OVHeader and not in DataBase.
    ASSERT_TRUE(directory.ChangeDirectory(L"\\"));
    put(L"Last", 5000, 5);
    ASSERT_TRUE(directory.Commit());
}

// Looks for every stream of the root as the document reader does, through
// stream objects of the directory; for a file the directory refused there
// are none.
void LookForEveryStream(const VDirectory& directory)
{
    for (const WCHAR* name : kRootStreams) {
        VOleFile* file = directory.MakeFile(name);
        EXPECT_EQ(nullptr, file);
        // Reached only when the expectation has already failed. The object is still probed and
        // released, so nothing is left open for the next pass.
        if (file) {
            file->StreamExists();
            file->Release();
        }
    }
}

// Ends the test program when what it guards does not finish in time, so a
// storage that reads on for ever fails the test instead of hanging the run.
class Watchdog {
public:
    explicit Watchdog(const char* what) : m_what(what)
    {
        // The event must exist before the thread starts, because Watch waits on it straight away.
        // It is a manual-reset event that starts unsignalled.
        m_done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = ::CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
    }
    // Wakes the thread and waits until it has ended before closing the handles. The thread reads
    // m_done through `this`, so neither may go away while it runs.
    ~Watchdog()
    {
        ::SetEvent(m_done);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        ::CloseHandle(m_done);
    }
    // A copy would close the same two handles a second time, and the thread would still point at
    // the first object.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static DWORD WINAPI Watch(void* self)
    {
        auto* dog = static_cast<Watchdog*>(self);
        // Ten seconds are allowed. When the destructor sets the event first, the wait returns
        // another code and the thread just ends.
        if (::WaitForSingleObject(dog->m_done, 10000) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "FAILED: %s did not finish within 10 seconds\n", dog->m_what);
            // TerminateProcess skips the C library's work at exit, so the message is pushed out
            // first. The exit code 3 is not zero, which marks the run as failed.
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        return 0;
    }

    // Only the pointer is kept, so the text must outlive the watchdog; the tests pass string
    // literals.
    const char* m_what;
    HANDLE m_done;
    HANDLE m_thread;
};

class OleFileLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProgramFile(sound);
        // A failed ASSERT in WriteProgramFile does not stop SetUp. It shows up here instead,
        // because a missing file reads as no bytes and fails the size check.
        bytes = ReadBytes(sound);
        ASSERT_GT(bytes.size(), 8 * kSector);
        // The cuts by kSector rely on this: taking 512 bytes off a whole number of sectors removes
        // exactly the last one.
        ASSERT_EQ(bytes.size() % kSector, 0u);
    }

    // The sound file mutilated by `change`, written under `name`.
    std::string Damaged(const char* name, const std::function<void(std::vector<uint8_t>&, const Layout&)>& change)
    {
        std::vector<uint8_t> damaged = bytes;
        // The layout is taken from the untouched bytes, so it stays right while `change` edits or
        // shortens the copy.
        change(damaged, Layout(bytes));
        std::string path = folder.File(name);
        WriteBytes(path, damaged);
        return path;
    }
    // The file cut at a sector boundary so that it loses its last
    // directory sector and whatever followed it.
    std::string CutBeforeLastDirectorySector()
    {
        return Damaged("cut.ov2", [](std::vector<uint8_t>& b, const Layout& layout) {
            // Cuts where the last sector of the chain begins. If that were sector 40, the file
            // would keep 41 * 512 = 20992 bytes.
            b.resize(SectorOffset(layout.directory.back()));
        });
    }

    // Has to be declared before `sound`, whose initialiser asks the folder for a path; members are
    // built in this order.
    TempFolder folder;
    std::string sound = folder.File("sound.ov2");
    std::vector<uint8_t> bytes;
};

} // namespace

TEST_F(OleFileLayoutTest, TheProgramsOwnFileIsSound)
{
    Layout layout(bytes);
    // The root entry, six root streams, DataBase and eight FieldsN streams make 16 entries, which
    // is four sectors at four entries each. The cuts before the last directory sector need more
    // than one.
    ASSERT_GE(layout.directory.size(), 3u) << "the directory spans several sectors";
    EXPECT_EQ(VOleFileLayout::kSound, VOleFileLayout::CheckFile(Wide(sound).c_str()));
    EXPECT_EQ(VOleFileLayout::kSound, VOleFileLayout::CheckBytes(bytes));
}

TEST_F(OleFileLayoutTest, MutilatedFilesAreDamaged)
{
    // `change` receives a copy to damage and the layout of the intact bytes. The name is printed
    // when the checker gives another answer.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&, const Layout&)> change;
    } const cases[] = {
        {"cut before its last directory sector",
         [](std::vector<uint8_t>& b, const Layout& l) { b.resize(SectorOffset(l.directory.back())); }},
        {"cut by its last sector", [](std::vector<uint8_t>& b, const Layout&) { b.resize(b.size() - kSector); }},
        {"cut inside the header", [](std::vector<uint8_t>& b, const Layout&) { b.resize(300); }},
        {"a FAT sector past the end",
         [](std::vector<uint8_t>& b, const Layout&) { Put32(b, 0x4C, uint32_t(b.size() / kSector)); }},
        {"more FAT sectors than the file has",
         [](std::vector<uint8_t>& b, const Layout&) { Put32(b, 0x2C, 0x10000000); }},
        {"no FAT sector", [](std::vector<uint8_t>& b, const Layout&) { Put32(b, 0x2C, 0); }},
        {"an unknown sector size", [](std::vector<uint8_t>& b, const Layout&) { b[0x1E] = 10; }},
        {"a directory that starts past the end",
         [](std::vector<uint8_t>& b, const Layout&) { Put32(b, 0x30, 0x7FFFFFFF); }},
        {"a directory chain that comes round again",
         [](std::vector<uint8_t>& b, const Layout& l) {
             // The last directory sector now leads back to the first, so a walk that only waits
             // for the end mark would never stop.
             Put32(b, l.FatEntryOffset(l.directory.back()), l.directory.front());
         }},
        {"a directory chain that runs off the end",
         [](std::vector<uint8_t>& b, const Layout& l) {
             // A file of 40960 bytes has 80 blocks of 512, the header and sectors 0 to 78. The
             // link would then be 80 + 3 = 83, which lies beyond them.
             Put32(b, l.FatEntryOffset(l.directory.back()), uint32_t(b.size() / kSector) + 3);
         }},
        {"a mini FAT past the end", [](std::vector<uint8_t>& b, const Layout&) { Put32(b, 0x3C, 0x00FFFFFF); }},
        {"a directory entry that is its own sibling",
         [](std::vector<uint8_t>& b, const Layout& l) {
             // These are the left and right sibling links of entry 1. Both name entry 1 itself, so
             // a walk of the tree would not get away from it.
             Put32(b, l.EntryOffset(1) + 0x44, 1);
             Put32(b, l.EntryOffset(1) + 0x48, 1);
         }},
        {"a child link to the root", [](std::vector<uint8_t>& b, const Layout& l) {
             // Some storage's child is made the root entry itself.
             for (uint32_t id = 1; id < l.directory.size() * 4; ++id) {
                 // Type 1 is a storage, here DataBase. Entry 0 is the root, so a child link of 0
                 // closes a loop from the storage back to its own ancestor.
                 if (b[l.EntryOffset(id) + 0x42] == 1)
                     Put32(b, l.EntryOffset(id) + 0x4C, 0);
             }
         }},
        {"a sibling link past the directory",
         [](std::vector<uint8_t>& b, const Layout& l) { Put32(b, l.EntryOffset(1) + 0x44, 5000); }},
        {"a stream whose chain runs into the directory",
         [](std::vector<uint8_t>& b, const Layout& l) {
             for (uint32_t id = 1; id < l.directory.size() * 4; ++id) {
                 // Type 2 is a stream. Only sizes from 4096 up start at a normal sector; for a
                 // smaller stream the same field counts mini sectors, and a directory sector
                 // number would mean something else there.
                 if (b[l.EntryOffset(id) + 0x42] == 2 && Get32(b, l.EntryOffset(id) + 0x78) >= 4096)
                     Put32(b, l.EntryOffset(id) + 0x74, l.directory.front());
             }
         }},
        {"a small stream whose mini chain comes round again",
         [](std::vector<uint8_t>& b, const Layout&) {
             // The header names the first mini FAT sector. Entries 0 and 1 are made to point at
             // each other, so the chain runs 0, 1, 0, 1 without an end.
             uint32_t miniFat = Get32(b, 0x3C);
             Put32(b, SectorOffset(miniFat) + 4 * 1, 0);
             Put32(b, SectorOffset(miniFat) + 4 * 0, 1);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        c.change(damaged, Layout(bytes));
        EXPECT_EQ(VOleFileLayout::kDamaged, VOleFileLayout::CheckBytes(damaged)) << c.name;
    }
}

TEST_F(OleFileLayoutTest, FilesOfTheSystemsOwnStorageAreSound)
{
    struct Case {
        const char* name;
        DWORD mode;
        // Given to each of three streams. 3000 stays in the mini stream and 70000 does not.
        // 7400000 bytes take 14454 sectors, so three streams take 43362, and at 128 entries per
        // sector the FAT needs 339 sectors, well over 109.
        uint32_t streamBytes;
        // Destroying a stream before the commit gives the checker a file from which an element was
        // removed, which must still count as sound.
        bool destroyOne;
    } const cases[] = {
        {"direct", kCreateReadWrite, 3000, false},
        {"transacted", kCreateReadWrite | STGM_TRANSACTED, 70000, true},
        // More than 109 FAT sectors: the rest are named in DIFAT sectors.
        {"with a DIFAT", kCreateReadWrite, 7400000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.File(std::string(c.name) + ".stg");
        {
            // Released at the end of this block. The storage is open with exclusive sharing, so
            // the file has to be closed before ReadBytes and CheckFile can open it.
            VComPtr<IStorage> storage;
            ASSERT_EQ(S_OK, ::StgCreateDocfile(Wide(path).c_str(), c.mode, 0, storage.Put()));
            for (const WCHAR* name : {L"One", L"Two", L"Three"}) {
                VComPtr<IStream> stream;
                ASSERT_EQ(S_OK, storage->CreateStream(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put()));
                ULARGE_INTEGER size;
                size.QuadPart = c.streamBytes;
                // Setting the size is enough to allocate the chain. The content does not matter,
                // since only the layout is checked.
                ASSERT_EQ(S_OK, stream->SetSize(size));
            }
            if (c.destroyOne) {
                ASSERT_EQ(S_OK, storage->DestroyElement(L"Two"));
            }
            // In transacted mode the changes would be dropped on release without this.
            ASSERT_EQ(S_OK, storage->Commit(STGC_DEFAULT));
        }
        if (c.streamBytes > 7000000) {
            // The header field at 0x44 names the first DIFAT sector and holds the end mark when
            // there is none. Without this check the case could pass without testing a DIFAT.
            EXPECT_NE(0xFFFFFFFEu, Get32(ReadBytes(path), 0x44)) << "the file has a DIFAT";
        }
        EXPECT_EQ(VOleFileLayout::kSound, VOleFileLayout::CheckFile(Wide(path).c_str()));
    }

    // Sectors of 4096 bytes.
    std::string large = folder.File("large-sectors.stg");
    STGOPTIONS options = {};
    options.usVersion = 1;
    // StgCreateDocfile makes 512-byte sectors, so the larger size has to be asked for through
    // StgCreateStorageEx and its options.
    options.ulSectorSize = 4096;
    VComPtr<IStorage> storage;
    ASSERT_EQ(S_OK, ::StgCreateStorageEx(Wide(large).c_str(), kCreateReadWrite, STGFMT_DOCFILE, 0, &options, nullptr,
                                         IID_IStorage, reinterpret_cast<void**>(storage.Put())));
    for (const WCHAR* name : {L"Small", L"Big"}) {
        VComPtr<IStream> stream;
        ASSERT_EQ(S_OK, storage->CreateStream(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put()));
        // Small gets 100 bytes, below the mini-stream cutoff, and Big gets 20000, which fill five
        // sectors of 4096.
        std::vector<uint8_t> data(name[0] == L'B' ? 20000 : 100, 7);
        ULONG written = 0;
        ASSERT_EQ(S_OK, stream->Write(data.data(), ULONG(data.size()), &written));
    }
    storage.Reset();
    std::vector<uint8_t> written = ReadBytes(large);
    ASSERT_GE(written.size(), 4096u);
    // The sector size is stored as a power of two: 1 << 12 is 4096, where a file of 512-byte
    // sectors has 9.
    EXPECT_EQ(12, written[0x1E]);
    EXPECT_EQ(VOleFileLayout::kSound, VOleFileLayout::CheckFile(Wide(large).c_str()));
    written.resize(written.size() - 4096);
    EXPECT_EQ(VOleFileLayout::kDamaged, VOleFileLayout::CheckBytes(written)) << "cut by its last sector";
}

// Being short is not what decides. The 300 bytes cut from a real header count as damaged above,
// while these 14 bytes of text are not checked, and neither is an empty file, a missing one or a
// null path.
TEST_F(OleFileLayoutTest, OtherFilesAreLeftToTheSystem)
{
    std::string text = folder.File("text.ov2");
    WriteBytes(text, std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't'});
    std::string empty = folder.File("empty.ov2");
    WriteBytes(empty, {});
    EXPECT_EQ(VOleFileLayout::kNotChecked, VOleFileLayout::CheckFile(Wide(text).c_str()));
    EXPECT_EQ(VOleFileLayout::kNotChecked, VOleFileLayout::CheckFile(Wide(empty).c_str()));
    EXPECT_EQ(VOleFileLayout::kNotChecked, VOleFileLayout::CheckFile(Wide(folder.File("missing.ov2")).c_str()));
    EXPECT_EQ(VOleFileLayout::kNotChecked, VOleFileLayout::CheckFile(nullptr));
}

TEST_F(OleFileLayoutTest, ADirectoryRefusesADamagedFileWithTheReadError)
{
    std::string cut = CutBeforeLastDirectorySector();
    // Measured before the loop, because two of the modes carry STGM_CREATE, which would let the
    // system replace the file.
    const uint64_t cutSize = ReadBytes(cut).size();
    for (DWORD mode : {kRead, kCreateReadWrite, DWORD(kCreateReadWrite | STGM_TRANSACTED)}) {
        SCOPED_TRACE(mode);
        Watchdog watchdog("opening a damaged compound file");
        // Made anew for each mode, so the count of one holds for each open by itself.
        MessageBoxRecorder boxes;
        VDirectory directory;
        EXPECT_EQ(VDirectory::kOpenFailed, directory.Open(cut.c_str(), mode));
        EXPECT_EQ(nullptr, directory.CurrentStorage());
        LookForEveryStream(directory);
        // Counted after all the lookups, so they must not add a second box. The ASSERT also keeps
        // Last() from being asked of an empty record.
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Read Error", boxes.Last().caption);
        EXPECT_EQ(kReadErrorText, boxes.Last().text);
        EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), boxes.Last().style);
    }
    EXPECT_EQ(cutSize, ReadBytes(cut).size()) << "a damaged file is never replaced";

    // The sound file still opens after the refusals and shows all its root streams. Fields7 is
    // found only after the change to DataBase, because names are looked up in the current storage.
    VDirectory directory;
    ASSERT_EQ(VDirectory::kOpened, directory.Open(sound.c_str(), kRead));
    for (const WCHAR* name : kRootStreams)
        EXPECT_TRUE(directory.StreamExists(name));
    EXPECT_TRUE(directory.ChangeDirectory(L"DataBase"));
    EXPECT_TRUE(directory.StreamExists(L"Fields7"));
}

TEST_F(OleFileLayoutTest, AStorageOfADamagedFileHandedOverForReadingIsRefused)
{
    // As a document opens its file: the system opens the storage, and the
    // directory is attached to it for reading.
    std::string cut = CutBeforeLastDirectorySector();
    for (bool asObject : {false, true}) {
        SCOPED_TRACE(asObject);
        Watchdog watchdog("reading a damaged compound file");
        VComPtr<IStorage> storage;
        // The system opens the cut file without complaint, so the refusal below comes from the
        // directory itself.
        ASSERT_EQ(S_OK, ::StgOpenStorage(Wide(cut).c_str(), nullptr, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                         nullptr, 0, storage.Put()));
        MessageBoxRecorder boxes;
        VDirectory directory;
        // Both ways of attaching have to refuse, and with the same single box.
        EXPECT_FALSE(asObject ? directory.AttachUnknown(storage.Get(), kRead) : directory.AttachStorage(storage.Get(), kRead));
        EXPECT_EQ(nullptr, directory.CurrentStorage());
        EXPECT_EQ(nullptr, directory.RootObject());
        LookForEveryStream(directory);
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Read Error", boxes.Last().caption);
        EXPECT_EQ(kReadErrorText, boxes.Last().text);
    }

    // The program's own file, handed over the same way, reads as before.
    VComPtr<IStorage> storage;
    ASSERT_EQ(S_OK, ::StgOpenStorage(Wide(sound).c_str(), nullptr, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                     nullptr, 0, storage.Put()));
    VDirectory directory;
    ASSERT_TRUE(directory.AttachStorage(storage.Get(), kRead));
    VOleFile* file = directory.MakeFile(L"Last");
    ASSERT_NE(nullptr, file);
    ASSERT_NE(0u, file->Open(VStream::kRead));
    EXPECT_EQ(5000u, file->GetSize());
    // Last was written as 5000 bytes of value 5, so the size and the first byte show that real
    // content is read.
    EXPECT_EQ(5, file->ReadByte());
    file->Close();
    file->Release();
}

TEST_F(OleFileLayoutTest, AStorageHandedOverForWritingIsNotChecked)
{
    // What a file held is replaced when a document is saved into it, so only
    // reading is refused.
    std::string cut = CutBeforeLastDirectorySector();
    VComPtr<IStorage> storage;
    ASSERT_EQ(S_OK, ::StgOpenStorage(Wide(cut).c_str(), nullptr, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                     nullptr, 0, storage.Put()));
    VDirectory directory;
    // The storage is the same cut file as above; the mode passed here is what makes the
    // difference.
    EXPECT_TRUE(directory.AttachStorage(storage.Get(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE));
    EXPECT_NE(nullptr, directory.CurrentStorage());
}
