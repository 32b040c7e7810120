/*
 * Checks that the sector chains and directory tree of a compound file hold together, reading the
 * raw bytes itself. Both entry points wrap their input in a Source and run one LayoutCheck over
 * it. Control goes from the header to the FAT, then to the directory, the mini FAT, the mini
 * stream and each stream reached in the tree. That order is needed, because each walk uses the
 * tables and marks set up before it. A failed step returns false up to Run, which turns it into
 * kDamaged; input that can't be opened or lacks the signature gives kNotChecked.
 */
#include "foundation/VOleFileLayout.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr uint32_t kHeaderBytes = 512;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kMiniSectorShift = 6;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEntryBytes = 128;
// Sector numbers from here up are marks (free, end of chain, FAT, DIFAT).
constexpr uint32_t kFirstMark = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
// Same bits as kFreeSector, but used for directory links, not for sector numbers.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// Header fields, by byte offset.
constexpr uint32_t kSectorShiftAt = 0x1E;
constexpr uint32_t kMiniSectorShiftAt = 0x20;
constexpr uint32_t kFatSectorsAt = 0x2C;
constexpr uint32_t kFirstDirectorySectorAt = 0x30;
constexpr uint32_t kMiniStreamCutoffAt = 0x38;
constexpr uint32_t kFirstMiniFatSectorAt = 0x3C;
constexpr uint32_t kMiniFatSectorsAt = 0x40;
constexpr uint32_t kFirstDifatSectorAt = 0x44;
constexpr uint32_t kDifatSectorsAt = 0x48;
constexpr uint32_t kHeaderFatAt = 0x4C;

// Directory entry fields, by byte offset.
constexpr uint32_t kNameLengthAt = 0x40;
constexpr uint32_t kTypeAt = 0x42;
constexpr uint32_t kLeftSiblingAt = 0x44;
constexpr uint32_t kRightSiblingAt = 0x48;
constexpr uint32_t kChildAt = 0x4C;
constexpr uint32_t kStartSectorAt = 0x74;
constexpr uint32_t kStreamSizeAt = 0x78;

constexpr uint8_t kStorageEntry = 1;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

// Assembles a little-endian value byte by byte, so alignment doesn't matter: 00 10 00 00 gives
// 0x1000, which is 4096.
uint32_t Get32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t Get16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// Where the bytes come from.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    // Exactly `count` bytes at `offset`, or false.
    virtual bool Read(uint64_t offset, uint8_t* into, uint32_t count) = 0;
};

class FileSource : public Source {
public:
    // Sharing read, write and delete lets the check open a file that others hold open, if they
    // share reading. When the size can't be had, m_size stays 0 and Run answers kNotChecked.
    explicit FileSource(const WCHAR* path)
        : m_file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        LARGE_INTEGER size;
        if (m_file != INVALID_HANDLE_VALUE && ::GetFileSizeEx(m_file, &size))
            m_size = uint64_t(size.QuadPart);
    }
    ~FileSource() override
    {
        if (m_file != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_file);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, uint8_t* into, uint32_t count) override
    {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(offset);
        DWORD read = 0;
        // A short read counts as failure, which also covers a file that shrank after its size was
        // taken.
        return ::SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) && ::ReadFile(m_file, into, count, &read, nullptr) &&
               read == count;
    }

private:
    HANDLE m_file;
    uint64_t m_size = 0;
};

// Keeps a reference, so the vector must outlive this object and stay unchanged during the check.
class BytesSource : public Source {
public:
    explicit BytesSource(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint64_t Size() const override { return m_bytes.size(); }
    bool Read(uint64_t offset, uint8_t* into, uint32_t count) override
    {
        // The offset is tested first so that the subtraction can't wrap. With 10 bytes, offset 8
        // and count 4, only 2 remain and the read is refused.
        if (offset > m_bytes.size() || count > m_bytes.size() - offset)
            return false;
        std::memcpy(into, m_bytes.data() + offset, count);
        return true;
    }

private:
    const std::vector<uint8_t>& m_bytes;
};

// One check of one file. Every sector a chain passes through is marked, so a
// chain that comes round again, or runs into another chain, is caught in as
// many steps as the file has sectors.
class LayoutCheck {
public:
    explicit LayoutCheck(Source& source) : m_source(source) {}

    VOleFileLayout::Verdict Run()
    {
        uint8_t header[kHeaderBytes] = {};
        uint64_t size = m_source.Size();
        // At least the signature must be present: 5 bytes give kNotChecked, while 100 bytes that
        // start with the signature pass here and become kDamaged below for lack of a full header.
        if (size < sizeof kSignature || !m_source.Read(0, header, uint32_t(std::min<uint64_t>(size, kHeaderBytes))) ||
            std::memcmp(header, kSignature, sizeof kSignature) != 0)
            return VOleFileLayout::kNotChecked;
        return size >= kHeaderBytes && Check(header) ? VOleFileLayout::kSound : VOleFileLayout::kDamaged;
    }

private:
    bool Check(const uint8_t* header)
    {
        uint16_t shift = Get16(header + kSectorShiftAt);
        if ((shift != 9 && shift != 12) || Get16(header + kMiniSectorShiftAt) != kMiniSectorShift ||
            Get32(header + kMiniStreamCutoffAt) != kMiniStreamCutoff)
            return false;
        // Shift 9 gives 512-byte sectors and shift 12 gives 4096.
        m_sectorBytes = 1u << shift;
        // The header takes the first sector; a last sector cut short counts,
        // its missing bytes read as zeros.
        uint64_t size = m_source.Size();
        if (size < m_sectorBytes)
            return false;
        // With 512-byte sectors, 1536 bytes give 1535 / 512 = 2 sectors after the header, and 1537
        // bytes give 3, the last holding one byte. The cap at kFirstMark keeps the count below
        // every mark, so a plain range test against m_sectorCount also rejects marks.
        m_sectorCount = uint32_t(std::min<uint64_t>((size - 1) / m_sectorBytes, kFirstMark));
        return LoadFat(header) && CheckDirectory(header);
    }

    uint32_t EntriesPerSector() const { return m_sectorBytes / 4; }

    bool ReadSector(uint32_t sector, uint8_t* into)
    {
        if (sector >= m_sectorCount)
            return false;
        // The +1 steps over the header's sector, and the 64-bit product can't overflow. A sector
        // below m_sectorCount starts before the end of the source, so the subtraction below stays
        // positive: in 1537 bytes, sector 2 starts at 1536 and has 1 byte present.
        uint64_t offset = (uint64_t(sector) + 1) * m_sectorBytes;
        uint64_t present = std::min<uint64_t>(m_sectorBytes, m_source.Size() - offset);
        std::memset(into + present, 0, m_sectorBytes - present);
        return m_source.Read(offset, into, uint32_t(present));
    }

    // The FAT's sectors: the first 109 named in the header, the rest in the
    // chain of DIFAT sectors.
    bool LoadFat(const uint8_t* header)
    {
        uint32_t fatSectors = Get32(header + kFatSectorsAt);
        uint32_t difatSectors = Get32(header + kDifatSectorsAt);
        // Bounding both counts by the sectors in the file also bounds the memory reserved below,
        // whatever the header claims.
        if (fatSectors == 0 || fatSectors > m_sectorCount || difatSectors > m_sectorCount)
            return false;
        std::vector<uint32_t> where;
        where.reserve(fatSectors);
        for (uint32_t i = 0; i < kHeaderFatSlots && where.size() < fatSectors; ++i)
            where.push_back(Get32(header + kHeaderFatAt + 4 * i));
        std::vector<uint8_t> sector(m_sectorBytes);
        uint32_t difat = Get32(header + kFirstDifatSectorAt);
        // Stopping at difatSectors ends a DIFAT chain that loops. With 512-byte sectors each one
        // names 127 FAT sectors, so 300 FAT sectors need 109 from the header, 127 from the first
        // DIFAT sector and 64 from the second.
        for (uint32_t read = 0; where.size() < fatSectors; ++read) {
            if (read == difatSectors || !ReadSector(difat, sector.data()))
                return false;
            for (uint32_t i = 0; i + 1 < EntriesPerSector() && where.size() < fatSectors; ++i)
                where.push_back(Get32(&sector[4 * i]));
            // The last slot of a DIFAT sector is the link to the next one, which is why the loop
            // above stops one short.
            difat = Get32(&sector[4 * (EntriesPerSector() - 1)]);
        }

        m_fat.resize(size_t(fatSectors) * EntriesPerSector());
        for (uint32_t i = 0; i < fatSectors; ++i) {
            if (!ReadSector(where[i], sector.data()))
                return false;
            for (uint32_t j = 0; j < EntriesPerSector(); ++j)
                m_fat[size_t(i) * EntriesPerSector() + j] = Get32(&sector[4 * j]);
        }
        // Must be sized before the first WalkChain, which indexes it by sector number.
        m_sectorUsed.assign(m_sectorCount, 0);
        return true;
    }

    // Follows a chain of sectors from `start` to its end mark; false when it
    // leaves the file or passes a sector some chain already passed.
    bool WalkChain(uint32_t start, std::vector<uint32_t>* sectors)
    {
        // With m_fat[3] = 5 and m_fat[5] the end mark, a walk from 3 marks 3 and 5; a later chain
        // that reaches 5 fails. A start that is already the end mark succeeds with no sectors. The
        // range tests come first because they guard both lookups.
        for (uint32_t s = start; s != kEndOfChain; s = m_fat[s]) {
            if (s >= m_sectorCount || s >= m_fat.size() || m_sectorUsed[s])
                return false;
            m_sectorUsed[s] = 1;
            if (sectors)
                sectors->push_back(s);
        }
        return true;
    }

    // Works like WalkChain, but numbers the small sectors inside the root's mini stream, with a
    // table and marks of its own. Without a mini FAT, any start but the end mark fails.
    bool WalkMiniChain(uint32_t start)
    {
        for (uint32_t s = start; s != kEndOfChain; s = m_miniFat[s]) {
            if (s >= m_miniSectorCount || s >= m_miniFat.size() || m_miniSectorUsed[s])
                return false;
            m_miniSectorUsed[s] = 1;
        }
        return true;
    }

    // Lays the chain's sectors end to end, so that a table or directory spread over the file can
    // be indexed as one block.
    bool ReadChain(const std::vector<uint32_t>& sectors, std::vector<uint8_t>& bytes)
    {
        bytes.resize(sectors.size() * size_t(m_sectorBytes));
        for (size_t i = 0; i < sectors.size(); ++i) {
            if (!ReadSector(sectors[i], &bytes[i * m_sectorBytes]))
                return false;
        }
        return true;
    }

    bool LoadMiniFat(const uint8_t* header)
    {
        uint32_t start = Get32(header + kFirstMiniFatSectorAt);
        // A free mark here means there is no mini FAT. An end mark is accepted too, through
        // WalkChain, as an empty chain.
        if (start == kFreeSector)
            return true;
        std::vector<uint32_t> sectors;
        std::vector<uint8_t> bytes;
        if (!WalkChain(start, &sectors) || !ReadChain(sectors, bytes))
            return false;
        m_miniFat.resize(bytes.size() / 4);
        for (size_t i = 0; i < m_miniFat.size(); ++i)
            m_miniFat[i] = Get32(&bytes[4 * i]);
        return true;
    }

    // The directory's chain, then its tree from the root entry: every link
    // names an entry of the directory, and no entry is reached twice. Each
    // stream's chain is walked on the way.
    bool CheckDirectory(const uint8_t* header)
    {
        uint32_t start = Get32(header + kFirstDirectorySectorAt);
        std::vector<uint32_t> sectors;
        std::vector<uint8_t> directory;
        // The directory needs at least one sector, so an immediate end mark is refused. The mini
        // FAT is walked with the same sector marks, so one that overlaps the directory fails.
        if (start == kEndOfChain || !WalkChain(start, &sectors) || !ReadChain(sectors, directory) ||
            !LoadMiniFat(header))
            return false;
        uint32_t entryCount = uint32_t(directory.size() / kEntryBytes);
        // Does no range check: callers must keep id below entryCount.
        auto entry = [&](uint32_t id) { return &directory[size_t(id) * kEntryBytes]; };

        // The root is the first root entry with a name, as the system's
        // storage finds it.
        uint32_t root = 0;
        while (root < entryCount && !(entry(root)[kTypeAt] == kRootEntry && Get16(entry(root) + kNameLengthAt) != 0))
            ++root;
        if (root == entryCount)
            return false;
        std::vector<uint32_t> miniStream;
        // The root entry's own stream holds the mini sectors. It has to be walked before the tree,
        // since its length sets the limit for every mini chain.
        if (StreamSize(entry(root)) != 0 && !WalkChain(Get32(entry(root) + kStartSectorAt), &miniStream))
            return false;
        // A 512-byte sector holds 512 >> 6 = 8 mini sectors, so a mini stream of 3 sectors has 24.
        m_miniSectorCount = uint32_t(std::min<uint64_t>(uint64_t(miniStream.size()) * (m_sectorBytes >> kMiniSectorShift),
                                                        kFirstMark));
        m_miniSectorUsed.assign(m_miniSectorCount, 0);

        std::vector<uint8_t> reached(entryCount, 0);
        reached[root] = 1;
        // An explicit stack instead of recursion, so a very deep tree can't exhaust the call
        // stack. Each entry is expanded at most once and pushes at most three links, so the loop
        // ends.
        std::vector<uint32_t> pending{Get32(entry(root) + kChildAt)};
        while (!pending.empty()) {
            uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry)
                continue;
            // The root is marked beforehand, so a link back to it fails as well.
            if (id >= entryCount || reached[id])
                return false;
            reached[id] = 1;
            const uint8_t* e = entry(id);
            pending.push_back(Get32(e + kLeftSiblingAt));
            pending.push_back(Get32(e + kRightSiblingAt));
            // Entries of other types still have their siblings followed, but no child or chain of
            // theirs is looked at.
            if (e[kTypeAt] == kStorageEntry || e[kTypeAt] == kRootEntry) {
                pending.push_back(Get32(e + kChildAt));
            } else if (e[kTypeAt] == kStreamEntry && StreamSize(e) != 0) {
                // An empty stream's start is never read, whatever it holds.
                uint32_t first = Get32(e + kStartSectorAt);
                // The size decides which table the start number belongs to: 4095 bytes go through
                // the mini FAT, 4096 through the FAT.
                bool walked = StreamSize(e) >= kMiniStreamCutoff ? WalkChain(first, nullptr) : WalkMiniChain(first);
                if (!walked)
                    return false;
            }
        }
        return true;
    }

    // Files of 512-byte sectors keep only the low 32 bits of a size.
    uint64_t StreamSize(const uint8_t* entry) const
    {
        uint64_t size = Get32(entry + kStreamSizeAt);
        // Reading the high half for 512-byte sectors could lift a small stream over the cutoff and
        // send its start number to the wrong table.
        if (m_sectorBytes > kHeaderBytes)
            size |= uint64_t(Get32(entry + kStreamSizeAt + 4)) << 32;
        return size;
    }

    Source& m_source;
    uint32_t m_sectorBytes = 0;
    uint32_t m_sectorCount = 0;  // sectors after the header
    std::vector<uint32_t> m_fat;
    // Shared by the directory, mini FAT, mini stream and large stream chains, which is how an
    // overlap between two of them shows.
    std::vector<uint8_t> m_sectorUsed;
    std::vector<uint32_t> m_miniFat;
    uint32_t m_miniSectorCount = 0;
    std::vector<uint8_t> m_miniSectorUsed;
};

} // namespace

VOleFileLayout::Verdict VOleFileLayout::CheckFile(const WCHAR* path)
{
    if (!path || !path[0])
        return kNotChecked;
    FileSource source(path);
    // A file that can't be opened says nothing about its layout, so it isn't called damaged.
    if (!source.IsOpen())
        return kNotChecked;
    return LayoutCheck(source).Run();
}

VOleFileLayout::Verdict VOleFileLayout::CheckBytes(const std::vector<uint8_t>& bytes)
{
    BytesSource source(bytes);
    return LayoutCheck(source).Run();
}
