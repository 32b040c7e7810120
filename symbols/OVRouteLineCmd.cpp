#include "symbols/OVRouteLineCmd.h"

#include "foundation/VGeometry.h"
#include "foundation/VSortedList.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVLineRouter.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kQueueCapacity = 5;
constexpr uint32_t kQueueGrowBy = 5;

int16_t CompareEntries(const void* key, uint32_t, const void* element)
{
    const auto* a = static_cast<const OVRouteLineCmd::Entry*>(key);
    const auto* b = static_cast<const OVRouteLineCmd::Entry*>(element);
    const uint32_t ad = uint32_t(a->drawing), bd = uint32_t(b->drawing);
    if (ad != bd)
        return ad < bd ? -1 : 1;
    const uint32_t ao = uint32_t(a->object), bo = uint32_t(b->object);
    if (ao != bo)
        return ao < bo ? -1 : 1;
    return 0;
}

// The slots of an id list field of a fields record; empty when it has none.
std::vector<int32_t> ReadIdList(OVDocument& document, uint32_t record, int key)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(key);
    if (!fields || !record || field == 0)
        return {};
    const uint32_t length = fields->GetFieldLength(record, uint32_t(field));
    if (length == 0)
        return {};
    std::vector<uint8_t> bytes(length);
    if (fields->GetField(record, uint32_t(field), bytes.data(), length) != length)
        return {};
    return OVIdList::ReadSlots(bytes.data(), length);
}

// The work state of one drawing's run: the objects in processing order and
// whether each is still waiting.
class RouteWork {
public:
    explicit RouteWork(OVDrawing& drawing) : drawing_(drawing) {}

    void Add(OVObjectId id)
    {
        if (waiting_.emplace(id, true).second)
            order_.push_back(id);
    }
    // Adds the connecting lines listed on every object of the work list,
    // those added included. Free slots and ids that name nothing are passed
    // over; the rest of the list still counts.
    void Expand(OVDocument& document)
    {
        for (size_t at = 0; at < order_.size(); ++at) {
            const OVObjectRecord* record = drawing_.GetObject(order_[at]);
            if (!record)
                continue;
            for (int32_t line : ReadIdList(document, record->fieldsRecord, kKeyLineConnInfo)) {
                const OVObjectRecord* listed = line ? drawing_.GetObject(line) : nullptr;
                if (listed && listed->kind == kKindConnectingLine)
                    Add(line);
            }
        }
    }
    // Whether `id` is in the set and not yet done.
    bool IsWaiting(OVObjectId id) const
    {
        const auto found = waiting_.find(id);
        return found != waiting_.end() && found->second;
    }
    // A line waits while an end that is missing or a line is still to be done.
    bool MustWait(OVDocument& document, const OVObjectRecord& record) const
    {
        OVLineConnection connection;
        if (record.kind != kKindConnectingLine ||
            !OVLineConnection::ReadField(document, record.fieldsRecord, &connection))
            return false;
        for (OVObjectId end : {connection.startId, connection.endId}) {
            const OVObjectRecord* target = drawing_.GetObject(end);
            if ((!target || target->kind == kKindConnectingLine) && IsWaiting(end))
                return true;
        }
        return false;
    }

    std::vector<OVObjectId> order_;
    std::unordered_map<OVObjectId, bool> waiting_;

private:
    OVDrawing& drawing_;
};

// The centre with the halving of the stored coordinates.
VPoint CentreOf(const VRect& rect)
{
    return OVLineRouter::Centre(rect);
}

// A loop line follows its symbol: its ends mapped from their reference
// rectangles, its bends moved with the centre, both ends snapped onto the
// outline.
void FollowLoop(OVLinePointBlock& block, const OVLineConnection& connection, const OVObjectRecord& symbol,
                SymbolManager* manager, int32_t drawing, OVObjectId symbolId)
{
    std::vector<OVLinePoint>& points = block.points;
    const size_t count = points.size();
    const VRect& now = symbol.bounds;
    auto mapEnd = [&](OVLinePoint& point, const VRect& from) {
        VPoint p = point.Point();
        MapPointsBetween(&p, from.TopLeft(), from.BottomRight(), now.TopLeft(), now.BottomRight(), 1);
        point.SetPoint(p);
    };
    mapEnd(points.front(), connection.startRect);
    mapEnd(points.back(), connection.endRect);
    const VPoint from = CentreOf(connection.startRect), to = CentreOf(now);
    const int dv = to.v - from.v, dh = to.h - from.h;
    for (size_t i = 1; i + 1 < count; ++i)
        points[i].SetPoint(VPoint(int16_t(points[i].v + dv), int16_t(points[i].h + dh)));
    if (!manager)
        return;
    auto snap = [&](OVLinePoint& end, const OVLinePoint& neighbour) {
        VPoint met;
        if (manager->GetConnectionPoint(drawing, symbolId, neighbour.Point(), end.Point(), &met)) {
            end.SetPoint(met);
            return;
        }
        end.SetPoint(to);
        if (manager->GetConnectionPoint(drawing, symbolId, neighbour.Point(), to, &met))
            end.SetPoint(met);
    };
    snap(points.front(), points[1]);
    snap(points.back(), points[count - 2]);
}

OVLinePointBlock& Scratch()
{
    // One block for every line of a run: its points keep their room.
    static OVLinePointBlock block;
    return block;
}

// The crossings of many routed lines renewed at once, with the result of
// renewing them one by one: shown, every list at or above the lowest of them
// is recomputed over one index; not shown, the lines leave every other list
// in one walk and their own lists are emptied.
void RenewCrossings(OVDocument& document, int32_t drawingNumber, const std::vector<OVObjectId>& lines)
{
    OVDrawing* drawing = document.GetDrawing(drawingNumber);
    if (!drawing || lines.empty())
        return;
    if (document.GetNodeStyle(nullptr) != 0) {
        document.RecomputeLineCrossingsFrom(drawingNumber, lines);
        return;
    }
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyNodeConectors);
    if (!fields || field == 0)
        return;
    const std::unordered_set<OVObjectId> moved(lines.begin(), lines.end());
    std::vector<uint8_t> bytes;
    std::vector<OVLineCrossing> list;
    for (OVObjectId id = drawing->objects.First(); id != 0;) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            break;
        const uint32_t length = record->kind == kKindConnectingLine && record->fieldsRecord
                                    ? fields->GetFieldLength(record->fieldsRecord, uint32_t(field))
                                    : 0;
        if (length > 4) {
            if (moved.count(id)) {
                const uint8_t none[4] = {};
                fields->SetField(record->fieldsRecord, uint32_t(field), none, sizeof none);
            } else {
                bytes.resize(length);
                list.clear();
                if (fields->GetField(record->fieldsRecord, uint32_t(field), bytes.data(), length) == length &&
                    OVLineCrossing::ReadList(bytes.data(), length, &list)) {
                    const size_t before = list.size();
                    list.erase(std::remove_if(list.begin(), list.end(),
                                              [&](const OVLineCrossing& c) { return moved.count(c.crossedLine) != 0; }),
                               list.end());
                    if (list.size() != before) {
                        const std::vector<uint8_t> kept = OVLineCrossing::ListBytes(list);
                        fields->SetField(record->fieldsRecord, uint32_t(field), kept.data(), uint32_t(kept.size()));
                    }
                }
            }
        }
        id = record->next;
    }
}

bool MakeQueue(OVDocument& document, OVRouteLineCmd*& queue, VCommand*& command)
{
    OVRouteLineCmd* made = nullptr;
    try {
        made = new OVRouteLineCmd;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!made->Init(&document)) {
        made->Release();
        return false;
    }
    queue = made;
    command = made;
    return true;
}

bool QueueOne(OVRouteLineCmd* queue, int32_t drawing, OVObjectId object, int16_t flag)
{
    return queue && queue->QueueLine(drawing, object, flag);
}

} // namespace

void InstallRouteLineQueue()
{
    OVDocument::RouteQueueHooks hooks;
    hooks.make = MakeQueue;
    hooks.queueLine = QueueOne;
    OVDocument::SetRouteQueueHooks(hooks);
}

void OVRouteLineCmd::Release()
{
    // Flushed without running (a closing document, a restarted command
    // centre): the document must not go on filling freed memory.
    OVDocument* document = m_document;
    m_document = nullptr;
    if (document && document->GetPendingRouteQueue() == this)
        document->ClearRouteQueue();
    VSortedList* entries = m_entries;
    m_entries = nullptr;
    if (entries)
        entries->Release();
    VCommand::Release();
}

bool OVRouteLineCmd::Init(OVDocument* document)
{
    if (!document || m_entries)
        return false;
    m_document = document;
    try {
        m_entries = new VSortedList;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if ( !m_entries->Init(CompareEntries, sizeof(Entry), kQueueCapacity, kQueueGrowBy))
        return false;
    return InitCommand(kCommandId, false, false);
}

bool OVRouteLineCmd::QueueLine(int32_t drawing, OVObjectId object, int16_t flag)
{
    if (!m_entries)
        return false;
    const Entry key{drawing, object, flag};
    const int32_t found = m_entries->Search(&key, sizeof(key));
    if (found > 0)
        return true;
    // A full list doubles: a queue of thousands of lines is not copied
    // every few entries.
    const uint32_t count = m_entries->GetCount();
    if (count >= m_entries->GetCapacity() && count >= kQueueCapacity && !m_entries->SetCapacity(count * 2))
        return false;
    const uint32_t slot = m_entries->Insert(uint32_t(-found));
    void* element = slot ? m_entries->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    *static_cast<Entry*>(element) = key;
    return true;
}

uint32_t OVRouteLineCmd::EntryCount() const
{
    return m_entries ? m_entries->GetCount() : 0;
}

const OVRouteLineCmd::Entry* OVRouteLineCmd::EntryAt(uint32_t index) const
{
    if (!m_entries || index == 0 || index > m_entries->GetCount())
        return nullptr;
    return static_cast<const Entry*>(m_entries->ElementAt(index));
}

bool OVRouteLineCmd::Do(VCommandTarget*)
{
    if (!m_document || !m_entries)
        return false;
    // From here on, lines queued go into a new queue for the next pass.
    if (m_document->GetPendingRouteQueue() == this)
        m_document->ClearRouteQueue();
    int32_t previous = 0;
    bool first = true;
    while (m_entries->GetCount() > 0) {
        const int32_t drawing = EntryAt(m_entries->GetCount())->drawing;
        if (!first && drawing == previous)
            break; // its entries could not be removed
        first = false;
        previous = drawing;
        RouteDrawing(drawing);
        for (uint32_t index = m_entries->GetCount(); index > 0 && EntryAt(index)->drawing == drawing; --index)
            m_entries->Remove(index);
    }
    std::vector<OVLinePoint>().swap(Scratch().points);
    return m_entries->GetCount() == 0;
}

bool OVRouteLineCmd::RouteDrawing(int32_t drawingNumber)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(drawingNumber) : nullptr;
    if (!drawing)
        return false;
    RouteWork work(*drawing);
    // The drawing's entries are together, in ascending id order.
    for (uint32_t index = 1; index <= m_entries->GetCount(); ++index) {
        const Entry* entry = EntryAt(index);
        if (entry->drawing == drawingNumber && entry->object != 0)
            work.Add(entry->object);
    }
    work.Expand(*m_document);

    std::vector<OVObjectId>& order = work.order_;
    std::vector<OVObjectId> routed;
    size_t at = 0;
    for (; at < order.size(); ++at) {
        const OVObjectId id = order[at];
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record && record->IsListed() && work.IsWaiting(id)) {
            if (work.MustWait(*m_document, *record)) {
                order.push_back(id);
            } else {
                work.waiting_[id] = false;
                RouteLine(*m_document, drawingNumber, id, &routed);
            }
        }
        if (2 * work.waiting_.size() < order.size())
            break;
    }
    // Lines that wait for each other: each is routed once as it comes.
    for (++at; at < order.size(); ++at) {
        const OVObjectId id = order[at];
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record && record->IsListed() && work.IsWaiting(id)) {
            work.waiting_[id] = false;
            RouteLine(*m_document, drawingNumber, id, &routed);
        }
    }
    RenewCrossings(*m_document, drawingNumber, routed);
    return true;
}

bool OVRouteLineCmd::RouteLine(OVDocument& document, int32_t drawingNumber, OVObjectId line,
                               std::vector<OVObjectId>* renewLater)
{
    OVDrawing* drawing = document.GetDrawing(drawingNumber);
    OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    if (!record)
        return false;
    if (record->kind != kKindConnectingLine)
        return true;
    auto* lines = static_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine));
    OVLinePointBlock& block = Scratch();
    OVLineConnection connection;
    if (!lines || !lines->GetPathPoints(record->fieldsRecord, &block) ||
        !OVLineConnection::ReadField(document, record->fieldsRecord, &connection))
        return false;
    const OVObjectRecord* start = drawing->GetObject(connection.startId);
    const OVObjectRecord* end = drawing->GetObject(connection.endId);
    if (!start || !end || block.points.empty())
        return false;
    record->lineSetting = connection.pathNumber;

    SymbolManager* startManager = document.GetSymbolManager(start->kind);
    if (connection.startId == connection.endId) {
        if (block.points.size() >= 2)
            FollowLoop(block, connection, *start, startManager, drawingNumber, connection.startId);
    } else {
        OVRouteContext context;
        context.oldStart = connection.startRect;
        context.oldEnd = connection.endRect;
        context.newStart = start->bounds;
        context.newEnd = end->bounds;
        context.startManager = startManager;
        context.endManager = document.GetSymbolManager(end->kind);
        context.drawing = drawingNumber;
        context.startId = connection.startId;
        context.endId = connection.endId;
        int32_t count = block.Count();
        if (!OVLineRouter::RouteLine(block.points.data(), &count, context))
            return true; // the line keeps its old points
        block.points.resize(size_t(count));
    }

    block.bounds = GetLinePointsBounds(block.points.data(), block.Count());
    if (!block.WriteField(document, record->fieldsRecord, document.GetDataKeyField(kKeyLinePts)))
        return false;
    SymbolManager* manager = document.GetSymbolManager(kKindConnectingLine);
    const VRect& now = record->bounds;
    const bool throughManager = manager && now.bottom > now.top && now.right > now.left;
    if (throughManager) {
        manager->SetRect(drawingNumber, line, block.bounds, true);
    } else {
        drawing->RedrawObject(line);
        record->bounds = block.bounds;
        drawing->RedrawObject(line);
    }

    // Loop lines too: their crossings and texts follow the symbol.
    if (renewLater) {
        renewLater->push_back(line);
    } else {
        document.RemoveLineCrossings(drawingNumber, line);
        document.UpdateLineCrossings(drawingNumber, line);
    }
    if (throughManager) {
        record = drawing->GetObject(line);
        const std::vector<int32_t> texts =
            record ? ReadIdList(document, record->fieldsRecord, kKeyBoundTxtInfo) : std::vector<int32_t>();
        for (auto text = texts.rbegin(); text != texts.rend(); ++text)
            if (*text != 0)
                PlaceBoundText(&document, drawingNumber, *text);
    }
    return true;
}
