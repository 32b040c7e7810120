/*
 * Carves blocks out of global-memory segments and names each by its index in a master table, the
 * handle. NewHandle takes a block from the size-sorted free index, growing or adding a segment
 * when none fits, splits off the surplus and stores the packed address in a master. Other calls go
 * from handle to packed address to header. FreeBlock merges free neighbours before indexing the
 * space again. Headers, their links and the free index must change together, and Init must succeed
 * before handles can be made.
 */
#include "foundation/VMemoryPool.h"

#include <cstring>

namespace {

constexpr UINT kTableFlags = GMEM_MOVEABLE | GMEM_DDESHARE;
constexpr UINT kSegmentFlags = GMEM_DDESHARE; // fixed: grows in place or not at all
// The low four bits of sizeAndFlags hold this tag and, in bit 0, the in-use flag; the data size
// sits above them. A 32-byte block reads 0x20A when free and 0x20B in use.
constexpr uint32_t kTag = 0xA;
constexpr uint32_t kInUse = 1;
// Marks a master as free, its other bits then naming the next free master. Packed addresses keep
// this bit clear, so the two cannot be confused.
constexpr uint32_t kFreeMaster = 0x80000000u;
constexpr uint32_t kLargestGrownSegment = 0xFFFC;
// A header holds a block's size in 28 bits: the largest whole-word size.
constexpr uint32_t kLargestRequest = 0x0FFFFFFCu;
constexpr uint32_t kIndexStep = 16;
constexpr uint32_t kSmallestSegment = 1024;
// Header word indices are 16-bit, and a packed address must keep its high
// bit clear: no header may start beyond this word.
constexpr uint32_t kLastHeaderWord = 0x7FFF;
constexpr uint32_t kLargestMasterGrowBy = 0x10000;

uint32_t DataSize(const VMemoryPool::BlockHeader* header)
{
    return header->sizeAndFlags >> 4;
}

bool IsInUse(const VMemoryPool::BlockHeader* header)
{
    return (header->sizeAndFlags & kInUse) != 0;
}

bool HasTag(const VMemoryPool::BlockHeader* header)
{
    // The mask leaves out the in-use bit, so free and used blocks both pass.
    return (header->sizeAndFlags & 0xE) == kTag;
}

void SetFreeHeader(VMemoryPool::BlockHeader* header, uint32_t dataSize)
{
    // Leaves the in-use bit clear, so rewriting a header this way also marks the block free.
    header->sizeAndFlags = (dataSize << 4) | kTag;
}

uint32_t Pack(uint32_t word, uint32_t segment)
{
    // Word 1 of segment 2 becomes 0x00010002.
    return (word << 16) | segment;
}

} // namespace

bool VMemoryPool::Init(uint32_t segmentSize, uint32_t masterGrowBy)
{
    FreeEverything();
    if (segmentSize > kLargestGrownSegment)
        segmentSize = kLargestGrownSegment;
    // Rounding up to whole words (1001 becomes 1004) cannot pass the upper limit, which is itself
    // a multiple of 4.
    segmentSize = (segmentSize + 3) & ~3u;
    if (segmentSize < kSmallestSegment)
        segmentSize = kSmallestSegment;
    if (masterGrowBy < 8)
        masterGrowBy = 8;
    if (masterGrowBy > kLargestMasterGrowBy)
        return false;
    m_segmentSize = segmentSize;
    m_masterGrowBy = masterGrowBy;

    bool built = ResizeTable(m_freeHandle, m_freeAddress, kIndexStep * sizeof(FreeEntry));
    if (built) {
        m_freeCapacity = kIndexStep;
        built = ResizeTable(m_segmentHandle, m_segmentAddress, sizeof(Segment));
    }
    if (built) {
        // Segment numbers start at 1, so a packed address of 0 can mean no block.
        m_segmentCount = 1; // entry 0 holds no segment
        built = MakeSegment(segmentSize) != 0;
        if (built)
            std::memset(Segments()[1].address + 12, 0, segmentSize - 12);
    }
    if (built)
        built = ResizeTable(m_masterHandle, m_masterAddress, masterGrowBy * 4);
    if (!built) {
        FreeEverything();
        return false;
    }
    uint32_t* masters = Masters();
    // Master 0 holds the table's size in bytes and is never a handle.
    masters[0] = masterGrowBy * 4;
    // The remaining masters are chained in rising order and the last links to 0, which ends the
    // chain: with 8 masters, 1 leads to 2 and so on up to 7.
    for (uint32_t i = 1; i + 1 < masterGrowBy; ++i)
        masters[i] = kFreeMaster | (i + 1);
    masters[masterGrowBy - 1] = kFreeMaster;
    m_firstFreeMaster = 1;
    m_masterCount = masterGrowBy;
    return true;
}

// Empties the pool but keeps its segments and tables for reuse. Outstanding handles end here,
// because their masters go back on the free chain.
void VMemoryPool::FreeAllBlocks()
{
    Segment* segments = Segments();
    uint32_t* masters = Masters();
    if (!segments || !masters || m_masterCount < 2)
        return;
    // Each segment one free block, zeroed, as a new segment is.
    m_freeCount = 0;
    for (uint32_t i = 1; i < m_segmentCount; ++i) {
        Segment& segment = segments[i];
        if (!segment.address || segment.size < 16)
            continue;
        segment.lastBlock = 1;
        BlockHeader* header = HeaderAt(segment, 1);
        header->previous = 0;
        header->next = 0;
        SetFreeHeader(header, segment.size - 12);
        std::memset(segment.address + 12, 0, segment.size - 12);
        AddFree(segment.size - 12, Pack(1, i));
    }
    for (uint32_t i = 1; i + 1 < m_masterCount; ++i)
        masters[i] = kFreeMaster | (i + 1);
    masters[m_masterCount - 1] = kFreeMaster;
    m_firstFreeMaster = 1;
}

void VMemoryPool::Release()
{
    FreeEverything();
    VMemoryMaker::Release();
}

void VMemoryPool::FreeEverything()
{
    // Segments go before the tables, since their system handles are stored in the segment table.
    if (Segment* segments = Segments()) {
        for (uint32_t i = 1; i < m_segmentCount; ++i) {
            if (segments[i].handle) {
                GlobalUnlock(segments[i].handle);
                GlobalFree(segments[i].handle);
            }
        }
    }
    HGLOBAL* tables[] = {&m_freeHandle, &m_segmentHandle, &m_masterHandle};
    for (HGLOBAL* table : tables) {
        if (*table) {
            GlobalUnlock(*table);
            GlobalFree(*table);
            *table = nullptr;
        }
    }
    m_freeAddress = nullptr;
    m_freeCount = 0;
    m_freeCapacity = 0;
    m_segmentAddress = nullptr;
    m_firstFreeSegment = 0;
    m_segmentCount = 0;
    m_masterAddress = nullptr;
    m_firstFreeMaster = 0;
    m_masterCount = 0;
}

// Creates or resizes a table and keeps handle and address in step. Added bytes are zero. The table
// may move, so pointers into it taken before the call must be fetched again.
bool VMemoryPool::ResizeTable(HGLOBAL& handle, void*& address, uint32_t bytes)
{
    if (!handle) {
        HGLOBAL made = GlobalAlloc(kTableFlags | GMEM_ZEROINIT, bytes);
        void* locked = made ? GlobalLock(made) : nullptr;
        if (!locked) {
            if (made)
                GlobalFree(made);
            return false;
        }
        handle = made;
        address = locked;
        return true;
    }
    GlobalUnlock(handle);
    HGLOBAL resized = GlobalReAlloc(handle, bytes, kTableFlags | GMEM_ZEROINIT);
    if (!resized) {
        // The old table still exists after a refusal; locking it again lets the pool carry on with
        // its former capacity.
        address = GlobalLock(handle);
        return false;
    }
    handle = resized;
    address = GlobalLock(resized);
    return address != nullptr;
}

// Turns a packed address into its header, or null when the segment is unknown, the tag is missing,
// or the header or its data would reach past the segment's end. Callers rely on that null to
// refuse stale handles.
VMemoryPool::BlockHeader* VMemoryPool::Header(uint32_t packed, Segment** segmentOut) const
{
    if (packed == 0 || (packed & kFreeMaster) || !Segments())
        return nullptr;
    uint32_t segmentIndex = packed & 0xFFFF;
    uint32_t word = packed >> 16;
    if (segmentIndex == 0 || segmentIndex >= m_segmentCount)
        return nullptr;
    Segment& segment = Segments()[segmentIndex];
    if (!segment.address || word == 0 || uint64_t(word) * 4 + 8 > segment.size)
        return nullptr;
    BlockHeader* header = HeaderAt(segment, word);
    if (!HasTag(header) || DataSize(header) == 0 || uint64_t(word) * 4 + 8 + DataSize(header) > segment.size)
        return nullptr;
    if (segmentOut)
        *segmentOut = &segment;
    return header;
}

// The index runs from the largest block down; equal sizes from the highest
// packed address down. A packed address of 0 compares sizes only.
bool VMemoryPool::SearchFree(uint32_t size, uint32_t packed, uint32_t* position) const
{
    const FreeEntry* entries = FreeTable();
    // Negative means the wanted place lies further on, because sizes, and packed addresses among
    // equal sizes, fall as the position rises.
    auto compare = [&](uint32_t at) {
        const FreeEntry& entry = entries[at];
        if (size != entry.size)
            return size < entry.size ? -1 : 1;
        if (packed != 0 && packed != entry.packed)
            return packed < entry.packed ? -1 : 1;
        return 0;
    };
    *position = 0;
    if (m_freeCount == 0)
        return false;
    uint32_t low = 0;
    uint32_t high = m_freeCount - 1;
    while (high != low) {
        uint32_t middle = low + (high - low) / 2;
        int order = compare(middle);
        if (order == 0) {
            *position = middle;
            return true;
        }
        // With two candidates left, middle equals low, so low has to step on or the loop would
        // never end.
        if (order < 0)
            low = middle == low ? low + 1 : middle;
        else
            high = middle == high ? high - 1 : middle;
    }
    // The last candidate is still untested. On a miss, position becomes the place where an
    // insertion keeps the order.
    int order = compare(low);
    if (order == 0) {
        *position = low;
        return true;
    }
    *position = order < 0 ? low + 1 : low;
    return false;
}

bool VMemoryPool::AddFree(uint32_t size, uint32_t packed)
{
    uint32_t position = 0;
    // An entry already present is not added twice.
    if (SearchFree(size, packed, &position))
        return false;
    if (m_freeCount == m_freeCapacity) {
        if (!ResizeTable(m_freeHandle, m_freeAddress, (m_freeCapacity + kIndexStep) * sizeof(FreeEntry)))
            return false;
        m_freeCapacity += kIndexStep;
    }
    // Fetched only after the possible growth, which can move the table.
    FreeEntry* entries = FreeTable();
    std::memmove(entries + position + 1, entries + position, (m_freeCount - position) * sizeof(FreeEntry));
    entries[position] = FreeEntry{size, packed};
    ++m_freeCount;
    return true;
}

bool VMemoryPool::RemoveFree(uint32_t packed, uint32_t size)
{
    // A size of 0 means that the header still holds the indexed size. The search goes by size
    // first, so a caller that has changed the header must pass the old size.
    if (size == 0) {
        const BlockHeader* header = Header(packed);
        if (!header)
            return false;
        size = DataSize(header);
    }
    uint32_t position = 0;
    if (!SearchFree(size, packed, &position))
        return false;
    FreeEntry* entries = FreeTable();
    std::memmove(entries + position, entries + position + 1, (m_freeCount - position - 1) * sizeof(FreeEntry));
    --m_freeCount;
    return true;
}

uint32_t VMemoryPool::MakeSegment(uint32_t bytes)
{
    // A segment number must fit the low 16 bits of a packed address, and 16 bytes are the 12 of
    // overhead plus one word of data.
    if (m_segmentCount >= 0xFFFF || bytes < 16)
        return 0;
    // The table grows before the segment is allocated, so a refusal leaves nothing to undo; the
    // entry counts only once m_segmentCount is raised.
    if (!ResizeTable(m_segmentHandle, m_segmentAddress, (m_segmentCount + 1) * sizeof(Segment)))
        return 0;
    HGLOBAL handle = GlobalAlloc(kSegmentFlags, bytes);
    uint8_t* address = handle ? static_cast<uint8_t*>(GlobalLock(handle)) : nullptr;
    if (!address) {
        if (handle)
            GlobalFree(handle);
        return 0;
    }
    uint32_t index = m_segmentCount++;
    Segments()[index] = Segment{handle, address, bytes, 1};
    // A segment starts with its size in 4 bytes, then the first header of 8 at word 1, so its data
    // begins at byte 12.
    std::memcpy(address, &bytes, 4);
    BlockHeader* header = HeaderAt(Segments()[index], 1);
    header->previous = 0;
    header->next = 0;
    SetFreeHeader(header, bytes - 12);
    uint32_t packed = Pack(1, index);
    AddFree(bytes - 12, packed);
    return packed;
}

// Extends the first segment that has room and makes the added space a free block of its own; when
// no segment can grow, a new one is made.
uint32_t VMemoryPool::GrowSegment()
{
    for (uint32_t i = 1; i < m_segmentCount; ++i) {
        Segment segment = Segments()[i];
        if (!segment.handle || !segment.address || segment.size + m_segmentSize > kLargestGrownSegment)
            continue;
        uint32_t newSize = segment.size + m_segmentSize;
        // Takes all the remaining room when no further full step would fit: with steps of 1024, a
        // segment of 63488 bytes goes straight to 65532.
        if (segment.size + 2 * m_segmentSize > kLargestGrownSegment)
            newSize = kLargestGrownSegment;
        GlobalUnlock(segment.handle);
        // Without a movable flag the system extends the block where it lies or refuses; pointers
        // given out by LockHandle depend on that.
        HGLOBAL grown = GlobalReAlloc(segment.handle, newSize, 0);
        if (!grown) {
            GlobalLock(segment.handle);
            continue;
        }
        Segment& entry = Segments()[i];
        entry.handle = grown;
        entry.address = static_cast<uint8_t*>(GlobalLock(grown));
        uint32_t oldSize = entry.size;
        uint32_t word = oldSize / 4;
        entry.size = newSize;
        std::memcpy(entry.address, &newSize, 4);
        BlockHeader* header = HeaderAt(entry, word);
        header->previous = uint16_t(entry.lastBlock);
        header->next = 0;
        // The new header takes 8 of the added bytes: growing from 1024 to 2048 puts it at word 256
        // with 1016 bytes of data.
        SetFreeHeader(header, newSize - oldSize - 8);
        HeaderAt(entry, entry.lastBlock)->next = uint16_t(word);
        entry.lastBlock = word;
        uint32_t packed = Pack(word, i);
        AddFree(newSize - oldSize - 8, packed);
        return packed;
    }
    return MakeSegment(m_segmentSize);
}

uint32_t VMemoryPool::AllocateBlock(uint32_t size)
{
    if (size == 0 || size > kLargestRequest || !Segments())
        return 0;
    // Headers are addressed by word, so sizes are whole words. The limit tested above keeps the
    // rounded size within 28 bits.
    size = (size + 3) & ~3u;

    uint32_t position = 0;
    uint32_t packed = 0;
    // On a miss the entry before the insertion point is the smallest larger block: with free sizes
    // 100, 60 and 20, a request for 40 gives position 2, so the 60 is taken. Position 0 means
    // nothing is large enough.
    if (SearchFree(size, 0, &position))
        packed = FreeTable()[position].packed;
    else if (position > 0)
        packed = FreeTable()[position - 1].packed;
    if (packed == 0) {
        // A request an ordinary segment cannot hold gets a segment of its own.
        packed = size > m_segmentSize - 12 ? MakeSegment(size + 12) : GrowSegment();
        if (packed == 0)
            return 0;
    }

    Segment* segment = nullptr;
    BlockHeader* header = Header(packed, &segment);
    if (!header || IsInUse(header) || DataSize(header) < size)
        return 0;
    uint32_t dataSize = DataSize(header);
    // The index is keyed by size, so the entry goes before a split changes the header.
    RemoveFree(packed, dataSize);

    uint32_t word = packed >> 16;
    uint32_t splitWord = word + (size + 8) / 4;
    // Splits only when more than 12 data bytes would remain after the new header. From 100 free
    // bytes, a request for 40 leaves a block of 52, while a request for 80 keeps all 100, and
    // GetHandleSize then reports 100.
    if (dataSize > size + 20 && splitWord <= kLastHeaderWord) {
        BlockHeader* rest = HeaderAt(*segment, splitWord);
        rest->previous = uint16_t(word);
        rest->next = header->next;
        SetFreeHeader(rest, dataSize - size - 8);
        // The follower's back link, or lastBlock when there is none, must name the new header, or
        // later merging would join the wrong blocks.
        if (header->next)
            HeaderAt(*segment, header->next)->previous = uint16_t(splitWord);
        else
            segment->lastBlock = splitWord;
        header->next = uint16_t(splitWord);
        SetFreeHeader(header, size);
        AddFree(dataSize - size - 8, Pack(splitWord, packed & 0xFFFF));
    }
    header->sizeAndFlags |= kInUse;
    return packed;
}

void VMemoryPool::FreeBlock(uint32_t packed)
{
    Segment* segment = nullptr;
    BlockHeader* header = Header(packed, &segment);
    if (!header || !IsInUse(header))
        return;
    uint32_t segmentIndex = packed & 0xFFFF;
    uint32_t word = packed >> 16;
    header->sizeAndFlags &= ~kInUse;
    uint32_t dataSize = DataSize(header);

    // A free block before this one absorbs it: its index entry is removed under its old size, and
    // the merged block lives on under the earlier header.
    if (header->previous) {
        uint32_t previousWord = header->previous;
        BlockHeader* previous = HeaderAt(*segment, previousWord);
        if (HasTag(previous) && !IsInUse(previous)) {
            RemoveFree(Pack(previousWord, segmentIndex), DataSize(previous));
            previous->next = header->next;
            if (header->next)
                HeaderAt(*segment, header->next)->previous = uint16_t(previousWord);
            else
                segment->lastBlock = previousWord;
            // The vanished header's 8 bytes become data: 40 free bytes before a freed 24 make 72.
            dataSize += DataSize(previous) + 8;
            SetFreeHeader(previous, dataSize);
            header = previous;
            word = previousWord;
        }
    }
    // The header may by now be the earlier neighbour's, so this step can join three blocks into
    // one.
    if (header->next) {
        uint32_t nextWord = header->next;
        BlockHeader* next = HeaderAt(*segment, nextWord);
        if (HasTag(next) && !IsInUse(next)) {
            RemoveFree(Pack(nextWord, segmentIndex), DataSize(next));
            header->next = next->next;
            dataSize += DataSize(next) + 8;
            if (next->next)
                HeaderAt(*segment, next->next)->previous = uint16_t(word);
            else
                segment->lastBlock = word;
        }
    }
    // The distance to the next header decides the size, less 2 words for this header: word 1 with
    // the next at word 13 gives 40 bytes.
    if (header->next)
        dataSize = (uint32_t(header->next) - word - 2) * 4;
    SetFreeHeader(header, dataSize);
    if (uint64_t(word) * 4 + 8 + dataSize <= segment->size)
        AddFree(dataSize, Pack(word, segmentIndex));
}

uint32_t VMemoryPool::TakeMaster()
{
    if (!Masters())
        return 0;
    // The chain is empty, so the table is extended and the new masters are linked; the first of
    // them is handed out below.
    if (m_firstFreeMaster == 0) {
        uint32_t oldCount = m_masterCount;
        uint32_t newCount = oldCount + m_masterGrowBy;
        if (newCount > 0xFFFFFF / 4 || !ResizeTable(m_masterHandle, m_masterAddress, newCount * 4))
            return 0;
        uint32_t* masters = Masters();
        masters[0] = newCount * 4;
        for (uint32_t i = oldCount; i + 1 < newCount; ++i)
            masters[i] = kFreeMaster | (i + 1);
        masters[newCount - 1] = kFreeMaster;
        m_firstFreeMaster = oldCount;
        m_masterCount = newCount;
    }
    uint32_t* masters = Masters();
    uint32_t index = m_firstFreeMaster;
    m_firstFreeMaster = masters[index] & ~kFreeMaster;
    // A master of 0 is taken but names no block yet, so resolving it finds no header.
    masters[index] = 0;
    return index;
}

void VMemoryPool::ReturnMaster(uint32_t index)
{
    // Returning a master that is already free would turn the chain into a loop.
    if (index == 0 || index >= m_masterCount || (Masters()[index] & kFreeMaster))
        return;
    Masters()[index] = kFreeMaster | m_firstFreeMaster;
    m_firstFreeMaster = index;
}

uint32_t VMemoryPool::HandleToPacked(uint32_t handle) const
{
    if (handle == 0 || handle >= m_masterCount || !Masters())
        return 0;
    uint32_t value = Masters()[handle];
    return (value & kFreeMaster) ? 0 : value;
}

uint32_t VMemoryPool::NewHandle(uint32_t size, uint32_t)
{
    uint32_t packed = AllocateBlock(size);
    if (packed == 0)
        return 0;
    uint32_t handle = TakeMaster();
    if (handle == 0) {
        // Without a master nothing could name the block, so it goes back to the free index.
        FreeBlock(packed);
        return 0;
    }
    Masters()[handle] = packed;
    return handle;
}

bool VMemoryPool::DisposeHandle(uint32_t handle)
{
    // A handle disposed of before resolves to 0 here, so a second disposal answers false.
    uint32_t packed = HandleToPacked(handle);
    const BlockHeader* header = Header(packed);
    if (!header || !IsInUse(header))
        return false;
    FreeBlock(packed);
    ReturnMaster(handle);
    return true;
}

uint32_t VMemoryPool::GetHandleSize(uint32_t handle)
{
    const BlockHeader* header = Header(HandleToPacked(handle));
    return header && IsInUse(header) ? DataSize(header) : 0;
}

// Allocates a second block, copies as much as both can hold and points the caller's handle at it,
// so the handle survives but earlier LockHandle addresses do not. Both blocks exist at once; when
// the second cannot be had, size 0 included, the old one stays untouched and 0 is returned.
uint32_t VMemoryPool::SetHandleSize(uint32_t handle, uint32_t size, uint32_t flags)
{
    uint32_t oldPacked = HandleToPacked(handle);
    const BlockHeader* oldHeader = Header(oldPacked);
    if (!oldHeader || !IsInUse(oldHeader))
        return 0;
    uint32_t second = NewHandle(size, flags);
    if (second == 0)
        return 0;
    uint32_t newPacked = Masters()[second];
    // Segments never move, but the segment table may have; look both up again.
    BlockHeader* from = Header(oldPacked);
    BlockHeader* to = Header(newPacked);
    uint32_t bytes = DataSize(from) < DataSize(to) ? DataSize(from) : DataSize(to);
    std::memcpy(reinterpret_cast<uint8_t*>(to) + 8, reinterpret_cast<uint8_t*>(from) + 8, bytes);
    FreeBlock(oldPacked);
    Masters()[handle] = newPacked;
    // Only the temporary master is returned; its block now belongs to handle, and DisposeHandle
    // here would free it.
    ReturnMaster(second);
    return handle;
}

void* VMemoryPool::LockHandle(uint32_t handle)
{
    BlockHeader* header = Header(HandleToPacked(handle));
    if (!header || !IsInUse(header))
        return nullptr;
    // No lock is counted: the data follows the header in a segment that stays put, so the address
    // holds until the block is freed or resized.
    return reinterpret_cast<uint8_t*>(header) + sizeof(BlockHeader);
}

void* VMemoryPool::LockHandleSized(uint32_t handle, uint32_t* size)
{
    BlockHeader* header = Header(HandleToPacked(handle));
    if (!header || !IsInUse(header)) {
        *size = 0;
        return nullptr;
    }
    *size = DataSize(header);
    return reinterpret_cast<uint8_t*>(header) + sizeof(BlockHeader);
}

void VMemoryPool::UnlockHandle(uint32_t)
{
}

uint32_t VMemoryPool::GetMasterPointer(uint32_t index) const
{
    return HandleToPacked(index);
}

bool VMemoryPool::SetMasterPointer(uint32_t index, uint32_t packed)
{
    if (index == 0 || index >= m_masterCount || !Masters())
        return false;
    // A free master holds a chain link that must not be overwritten. The block a taken master
    // named before is not freed here.
    if ((Masters()[index] & kFreeMaster) || (packed & kFreeMaster))
        return false;
    Masters()[index] = packed;
    return true;
}

uint32_t VMemoryPool::GetSegmentBytes(uint32_t segment) const
{
    if (segment == 0 || segment >= m_segmentCount)
        return 0;
    return Segments()[segment].size;
}

VMemoryPool::FreeEntry VMemoryPool::GetFreeEntry(uint32_t position) const
{
    // A size of 0 tells the caller that the position is past the last entry, as indexed blocks
    // have data.
    if (position >= m_freeCount)
        return FreeEntry{0, 0};
    return FreeTable()[position];
}
