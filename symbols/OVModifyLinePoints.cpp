/*
 * Swaps the paths of lines in a drawing for paths kept in the command, and takes the old ones in
 * exchange. Init makes the entry list and the pool, AddLine settles a line's points and end
 * rectangles and stores them as an entry plus a pool block, and Do runs the exchange. Do works in
 * stages: read and check the entries, save the old paths in new blocks, write the new paths, then
 * turn the entries round. The first three stages can still back out; the last also hands the lines
 * to the route queue.
 */
#include "symbols/OVModifyLinePoints.h"

#include "foundation/VList.h"
#include "foundation/VMemoryPool.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kPoolSegmentSize = 8192;
constexpr uint32_t kPoolMasterGrowBy = 32;
// A block holds a stored point block with room to spare.
constexpr uint32_t kBlockSlack = 6;

// AddLine passes over other kinds without failing, but Do fails on them: an entry whose object is
// gone or has another kind by then stops the whole command before anything is written.
bool IsPathKind(int32_t kind)
{
    return kind == kKindConnectingLine || kind == kKindLine || kind == kKindPolygon;
}

} // namespace

void OVModifyLinePoints::Release()
{
    VList* entries = m_entries;
    VMemoryPool* pool = m_pool;
    m_entries = nullptr;
    m_pool = nullptr;
    if (entries)
        entries->Release();
    if (pool)
        pool->Release(); // every entry's block goes with it
    VCommand::Release();
}

// Works once per command. m_entries is set even when the list or pool then fails to initialise, so
// a second call is refused and Release has to clean up.
bool OVModifyLinePoints::Init(OVDocument* document, int32_t drawing)
{
    if (!document || m_entries)
        return false;
    m_document = document;
    m_drawing = drawing;
    InitCommand(kCommandId, true, true);
    m_entries = new VList;
    m_pool = new VMemoryPool;
    return m_entries->Init(sizeof(Entry), 1, 3) && m_pool->Init(kPoolSegmentSize, kPoolMasterGrowBy);
}

uint32_t OVModifyLinePoints::EntryCount() const
{
    return m_entries ? m_entries->GetCount() : 0;
}

const OVModifyLinePoints::Entry* OVModifyLinePoints::EntryAt(uint32_t index) const
{
    if (!m_entries || index == 0 || index > m_entries->GetCount())
        return nullptr;
    return static_cast<const Entry*>(m_entries->ElementAt(index));
}

// Copies the points, with their bounds, into a pool block and returns its handle, which the caller
// then owns; 0 means nothing was kept.
uint32_t OVModifyLinePoints::StoreBlock(const OVLinePoint* points, int16_t count)
{
    OVLinePointBlock block;
    block.points.assign(points, points + count);
    block.bounds = GetLinePointsBounds(points, count);
    const std::vector<uint8_t> bytes = block.Bytes();
    const uint32_t handle = m_pool->NewHandle(uint32_t(bytes.size()) + kBlockSlack, 0);
    void* at = handle ? m_pool->LockHandle(handle) : nullptr;
    if (!at) {
        if (handle)
            m_pool->DisposeHandle(handle);
        return 0;
    }
    std::memcpy(at, bytes.data(), bytes.size());
    m_pool->UnlockHandle(handle);
    return handle;
}

bool OVModifyLinePoints::AppendEntry(OVObjectId line, int16_t pathNumber, const OVLinePoint* points,
                                     int16_t count, const VRect& startRect, const VRect& endRect)
{
    // The block is stored first, so a failure here leaves the list as it was; a failed insertion
    // below gives the block back, since no entry would name it.
    const uint32_t block = StoreBlock(points, count);
    if (block == 0)
        return false;
    const uint32_t slot = m_entries->Insert(0);
    auto* entry = slot ? static_cast<Entry*>(m_entries->ElementAt(slot)) : nullptr;
    if (!entry) {
        m_pool->DisposeHandle(block);
        return false;
    }
    *entry = Entry{line, startRect, endRect, count, block, pathNumber};
    return true;
}

bool OVModifyLinePoints::AddLine(OVObjectId line, int16_t pathNumber, int16_t count, const OVLinePoint* points,
                                 const VRect* startRect, const VRect* endRect)
{
    OVDrawing* drawing = m_document && m_entries ? m_document->GetDrawing(m_drawing) : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    if (!record)
        return false;
    if (!IsPathKind(record->kind))
        return true;
    const bool connecting = record->kind == kKindConnectingLine;
    OVLineConnection connection;
    const bool connected = connecting && OVLineConnection::ReadField(*m_document, record->fieldsRecord, &connection);

    // Anything given besides the number rules out the template: path number 5 with points stores
    // those points and merely records the 5. A rectangle given without points therefore fails.
    const bool explicitPoints = pathNumber == 0 || points || startRect || endRect;
    OVLinePathTemplate path = {};
    VRect start, end;
    if (explicitPoints) {
        if (!points || count <= 0)
            return false;
        // Lines and polygons, and lines given both ends, take a missing end
        // as a zero rectangle; a connecting line takes its symbol's rectangle.
        const bool fromSymbols = connecting && !(startRect && endRect);
        if (fromSymbols && !connected)
            return false;
        // Picks a rectangle in this order: the one given, a zero one where no symbol is to be
        // asked, the symbol's present bounds, and last the reference from the connection.
        auto rectOf = [&](const VRect* given, int32_t symbol, const VRect& reference) {
            if (given)
                return *given;
            if (!fromSymbols)
                return VRect();
            // A symbol that is gone leaves the reference rectangle in force.
            const OVObjectRecord* at = symbol ? drawing->GetObject(symbol) : nullptr;
            return at ? at->bounds : reference;
        };
        start = rectOf(startRect, connection.startId, connection.startRect);
        end = rectOf(endRect, connection.endId, connection.endRect);
    } else {
        // A template only joins two different symbols.
        if (pathNumber < kFirstLinePath || pathNumber > kLastLinePath)
            return false;
        if (!connecting || !connected || connection.startId == connection.endId)
            return true;
        GetLinePathTemplate(&path, pathNumber, record->firstBendDistance);
        // Bit 0 of the line style puts the curve flag on the template's points; given points keep
        // the flags they came with.
        if ((record->lineStyle & 1) != 0)
            for (int i = 0; i < path.count; ++i)
                path.points[i].flags |= OVLinePoint::kCurve;
        points = path.points;
        count = path.count;
        start = path.startBox;
        end = path.endBox;
    }
    return AppendEntry(line, pathNumber, points, count, start, end);
}

bool OVModifyLinePoints::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document && m_entries && m_pool ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    auto* lines = static_cast<LineSymbolManager*>(m_document->GetSymbolManager(kKindConnectingLine));
    if (!lines || !lines->IsKindOf(LineSymbolManager::ClassName()))
        return false;

    // Every entry is checked and read before anything changes.
    struct Change {
        // Points into the list's own storage, which holds because Do neither inserts nor removes
        // entries.
        Entry* entry;
        uint32_t fieldsRecord;
        int32_t kind;
        OVLinePointBlock oldPath;
        OVLinePointBlock newPath;
        bool connected;
        OVLineConnection connection;
        // Pool handle of the saved old path, 0 until it is stored; in the final loop it passes to
        // the entry.
        uint32_t oldBlock;
    };
    std::vector<Change> changes;
    const uint32_t count = m_entries->GetCount();
    changes.reserve(count);
    for (uint32_t i = 1; i <= count; ++i) {
        auto* entry = static_cast<Entry*>(m_entries->ElementAt(i));
        const OVObjectRecord* record = entry ? drawing->GetObject(entry->line) : nullptr;
        Change change{entry, 0, 0, {}, {}, false, {}, 0};
        if (!record || !IsPathKind(record->kind))
            return false;
        change.fieldsRecord = record->fieldsRecord;
        change.kind = record->kind;
        const void* block = m_pool->LockHandle(entry->block);
        const uint32_t size = m_pool->GetHandleSize(entry->block);
        const bool readNew = block && OVLinePointBlock::Read(static_cast<const uint8_t*>(block), size, &change.newPath);
        m_pool->UnlockHandle(entry->block);
        if (!readNew || !lines->GetPathPoints(change.fieldsRecord, &change.oldPath))
            return false;
        change.connected = change.kind == kKindConnectingLine &&
                           OVLineConnection::ReadField(*m_document, change.fieldsRecord, &change.connection);
        changes.push_back(std::move(change));
    }
    // The old paths are kept in blocks of their own before any line changes.
    auto dropOldBlocks = [&] {
        for (Change& change : changes)
            if (change.oldBlock)
                m_pool->DisposeHandle(change.oldBlock);
    };
    for (Change& change : changes) {
        change.oldBlock = StoreBlock(change.oldPath.points.data(), int16_t(change.oldPath.Count()));
        if (change.oldBlock == 0 || change.oldPath.Count() > 0x7FFF) {
            dropOldBlocks();
            return false;
        }
    }
    // Paths are written first; one that cannot be written puts back those
    // that were.
    for (size_t i = 0; i < changes.size(); ++i) {
        Change& change = changes[i];
        if (!lines->SetPathPoints(change.fieldsRecord, change.newPath.points.data(), change.newPath.Count())) {
            // If the third write fails, i is 2 and the first two lines are given their old points
            // again; the entries still hold the new paths.
            for (size_t j = 0; j < i; ++j)
                lines->SetPathPoints(changes[j].fieldsRecord, changes[j].oldPath.points.data(),
                                     changes[j].oldPath.Count());
            dropOldBlocks();
            return false;
        }
    }
    for (Change& change : changes) {
        Entry& entry = *change.entry;
        // The new path is already in the line, so its block can go and the entry takes over the
        // old path's block, ready for the opposite exchange.
        m_pool->DisposeHandle(entry.block);
        entry.block = change.oldBlock;
        entry.count = int16_t(change.oldPath.Count());
        if (change.kind == kKindConnectingLine) {
            if (change.connected) {
                // Starts as a full copy so that the symbol ids survive; only the rectangles and
                // path number are exchanged.
                OVLineConnection swapped = change.connection;
                swapped.startRect = entry.startRect;
                swapped.endRect = entry.endRect;
                swapped.pathNumber = entry.pathNumber;
                swapped.WriteField(*m_document, change.fieldsRecord);
                entry.startRect = change.connection.startRect;
                entry.endRect = change.connection.endRect;
                entry.pathNumber = change.connection.pathNumber;
            }
        } else if (SymbolManager* manager = m_document->GetSymbolManager(change.kind)) {
            // A free line or polygon gets its bounds here, from the new points. A connecting line
            // gets them when it is routed, as RouteOne sets them from the routed path.
            manager->SetRect(m_drawing, entry.line, GetLinePointsBounds(change.newPath.points.data(),
                                                                        change.newPath.Count()),
                             false);
        }
        // Routing fits a connecting line to where its symbols stand now. A free line or polygon is
        // not routed itself, but connecting lines listed on it are, so they follow its new path.
        m_document->QueueLineRoute(m_drawing, entry.line);
    }
    return true;
}
