#include "symbols/OVRouteLineCmd.h"

#include "foundation/VGeometry.h"
#include "foundation/VSortedList.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVRedrawBatch.h"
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
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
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

// A small state per object id: a flat table over the ids the drawing can
// hold, a map for any other id a damaged list may name.
class IdStates {
public:
    explicit IdStates(const OVDrawing& drawing) : flat_(size_t(std::max<int32_t>(drawing.objects.Capacity(), 0)), 0) {}

    uint8_t Get(OVObjectId id) const
    {
        if (id >= 0 && size_t(id) < flat_.size())
            return flat_[size_t(id)];
        const auto found = other_.find(id);
        return found == other_.end() ? 0 : found->second;
    }
    void Set(OVObjectId id, uint8_t state)
    {
        if (id >= 0 && size_t(id) < flat_.size())
            flat_[size_t(id)] = state;
        else
            other_[id] = state;
    }

private:
    std::vector<uint8_t> flat_;
    std::unordered_map<OVObjectId, uint8_t> other_;
};

// The work state of one drawing's run: the objects in processing order and
// whether each is still waiting.
class RouteWork {
public:
    explicit RouteWork(OVDrawing& drawing) : drawing_(drawing), states_(drawing) {}

    void Add(OVObjectId id)
    {
        if (states_.Get(id) == kAbsent) {
            states_.Set(id, kWaiting);
            ++members_;
            order_.push_back(id);
        }
    }
    // Adds the connecting lines listed on every object of the work list,
    // those added included. Free slots and ids that name nothing are passed
    // over; the rest of the list still counts.
    void Expand(OVDocument& document)
    {
        VDBAccess* fields = document.GetFieldsDatabase();
        const int32_t field = document.GetDataKeyField(kKeyLineConnInfo);
        if (!fields || field == 0)
            return;
        std::vector<uint8_t> bytes;
        for (size_t at = 0; at < order_.size(); ++at) {
            const OVObjectRecord* record = drawing_.GetObject(order_[at]);
            const uint32_t length =
                record && record->fieldsRecord ? fields->GetFieldLength(record->fieldsRecord, uint32_t(field)) : 0;
            if (length == 0)
                continue;
            bytes.resize(length);
            if (fields->GetField(record->fieldsRecord, uint32_t(field), bytes.data(), length) != length)
                continue;
            for (int32_t line : OVIdList::ReadSlots(bytes.data(), length)) {
                const OVObjectRecord* listed = line ? drawing_.GetObject(line) : nullptr;
                if (listed && listed->kind == kKindConnectingLine)
                    Add(line);
            }
        }
    }
    // Whether `id` is in the set and not yet done.
    bool IsWaiting(OVObjectId id) const { return states_.Get(id) == kWaiting; }
    void MarkDone(OVObjectId id) { states_.Set(id, kDone); }
    // How many objects are in the set.
    size_t Members() const { return members_; }
    // A line waits while an end that is missing or a line is still to be
    // done. `connection` gets the line's connection; `read` tells whether it
    // could be read.
    bool MustWait(OVDocument& document, const OVObjectRecord& record, OVLineConnection* connection, bool* read) const
    {
        *read = false;
        if (record.kind != kKindConnectingLine ||
            !OVLineConnection::ReadField(document, record.fieldsRecord, connection))
            return false;
        *read = true;
        for (OVObjectId end : {connection->startId, connection->endId}) {
            if (!IsWaiting(end))
                continue; // a symbol's end is never in the set: no record to look up
            const OVObjectRecord* target = drawing_.GetObject(end);
            if (!target || target->kind == kKindConnectingLine)
                return true;
        }
        return false;
    }

    std::vector<OVObjectId> order_;

private:
    static constexpr uint8_t kAbsent = 0;
    static constexpr uint8_t kWaiting = 1;
    static constexpr uint8_t kDone = 2;

    OVDrawing& drawing_;
    IdStates states_;
    size_t members_ = 0;
};

// The centre with the halving of the stored coordinates.
VPoint CentreOf(const VRect& rect)
{
    return OVLineRouter::Centre(rect);
}

// How far a loop made from a line without bends reaches out of its symbol.
constexpr int kLoopReach = 18;

enum class Side { kTop, kRight, kBottom, kLeft };

int16_t ToCoordinate(int value)
{
    return int16_t(std::min(std::max(value, 0), int(INT16_MAX)));
}

// The point of side `side` of `r` nearest to `p` along that side.
VPoint FootOn(Side side, const VRect& r, VPoint p)
{
    const int16_t v = std::min(std::max(p.v, r.top), r.bottom), h = std::min(std::max(p.h, r.left), r.right);
    switch (side) {
    case Side::kTop:
        return VPoint(r.top, h);
    case Side::kBottom:
        return VPoint(r.bottom, h);
    case Side::kRight:
        return VPoint(v, r.right);
    case Side::kLeft:
        break;
    }
    return VPoint(v, r.left);
}

// `p` moved away from its symbol across side `side` by the loop's reach.
VPoint OutOf(Side side, VPoint p)
{
    switch (side) {
    case Side::kTop:
        return VPoint(ToCoordinate(p.v - kLoopReach), p.h);
    case Side::kBottom:
        return VPoint(ToCoordinate(p.v + kLoopReach), p.h);
    case Side::kRight:
        return VPoint(p.v, ToCoordinate(p.h + kLoopReach));
    case Side::kLeft:
        break;
    }
    return VPoint(p.v, ToCoordinate(p.h - kLoopReach));
}

// A loop line without bends would have both ends snapped onto one outline
// point and vanish. It is drawn instead as a loop round one corner of its
// symbol: out of the side nearest its start, across, and back in on the
// neighbouring side toward its end, where the end meets that side. There
// is no loop above or left of the page's edge: the opposite side is taken.
void LoopRoundCorner(std::vector<OVLinePoint>& points, const VRect& r)
{
    const OVLinePoint start = points.front(), end = points.back();
    const VPoint s = start.Point(), e = end.Point(), centre = CentreOf(r);
    const int distances[] = {std::abs(s.v - r.top), std::abs(s.h - r.right), std::abs(s.v - r.bottom),
                             std::abs(s.h - r.left)};
    Side out = Side(std::min_element(std::begin(distances), std::end(distances)) - std::begin(distances));
    if (out == Side::kTop && r.top < kLoopReach)
        out = Side::kBottom;
    if (out == Side::kLeft && r.left < kLoopReach)
        out = Side::kRight;
    const bool leavesVertically = out == Side::kTop || out == Side::kBottom;
    const Side in = leavesVertically ? (e.h < centre.h && r.left >= kLoopReach ? Side::kLeft : Side::kRight)
                                     : (e.v < centre.v && r.top >= kLoopReach ? Side::kTop : Side::kBottom);
    const VPoint leave = FootOn(out, r, s), enter = FootOn(in, r, e);
    const VPoint away = OutOf(out, leave), back = OutOf(in, enter);
    const VPoint corner = leavesVertically ? VPoint(away.v, back.h) : VPoint(back.v, away.h);
    points.assign({OVLinePoint(leave.v, leave.h, start.flags), OVLinePoint(away.v, away.h, start.flags),
                   OVLinePoint(corner.v, corner.h, start.flags), OVLinePoint(back.v, back.h, end.flags),
                   OVLinePoint(enter.v, enter.h, end.flags)});
}

// A loop line follows its symbol: its ends mapped from their reference
// rectangles, its bends moved with the centre, both ends snapped onto the
// outline.
void FollowLoop(OVLinePointBlock& block, const OVLineConnection& connection, const OVObjectRecord& symbol,
                SymbolManager* manager, int32_t drawing, OVObjectId symbolId)
{
    std::vector<OVLinePoint>& points = block.points;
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
    if (points.size() == 2)
        LoopRoundCorner(points, now);
    else
        for (size_t i = 1; i + 1 < points.size(); ++i)
            points[i].SetPoint(VPoint(int16_t(points[i].v + dv), int16_t(points[i].h + dh)));
    if (!manager)
        return;
    const size_t count = points.size();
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

// Not shown, a routed line's own crossing list is emptied as soon as it is
// routed, while its records are at hand.
void EmptyOwnCrossings(VDBAccess* fields, int32_t field, const OVObjectRecord& record)
{
    if (record.kind != kKindConnectingLine || !record.fieldsRecord ||
        fields->GetFieldLength(record.fieldsRecord, uint32_t(field)) <= 4)
        return;
    const uint8_t none[4] = {};
    fields->SetField(record.fieldsRecord, uint32_t(field), none, sizeof none);
}

// The crossings of many routed lines renewed at once, with the result of
// renewing them one by one: shown, every list at or above the lowest of them
// is recomputed over one index; not shown, the lines leave every other list
// in one walk (their own lists were emptied as they were routed).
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
    IdStates moved(*drawing);
    for (OVObjectId line : lines)
        moved.Set(line, 1);
    std::vector<uint8_t> bytes;
    std::vector<OVLineCrossing> list;
    for (OVObjectId id = drawing->objects.First(); id != 0;) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            break;
        const uint32_t length = record->kind == kKindConnectingLine && record->fieldsRecord && !moved.Get(id)
                                    ? fields->GetFieldLength(record->fieldsRecord, uint32_t(field))
                                    : 0;
        if (length > 4) {
            bytes.resize(length);
            list.clear();
            if (fields->GetField(record->fieldsRecord, uint32_t(field), bytes.data(), length) == length &&
                OVLineCrossing::ReadList(bytes.data(), length, &list)) {
                const size_t before = list.size();
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const OVLineCrossing& c) { return moved.Get(c.crossedLine) != 0; }),
                           list.end());
                if (list.size() != before) {
                    const std::vector<uint8_t> kept = OVLineCrossing::ListBytes(list);
                    fields->SetField(record->fieldsRecord, uint32_t(field), kept.data(), uint32_t(kept.size()));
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
    // The entries lie in one block, in order: searched in place. Lines mostly
    // come in rising id order, so the last entry is looked at first.
    const uint32_t count = m_entries->GetCount();
    uint32_t at = count + 1; // where the key goes, 1-based
    if (count > 0) {
        const auto* entries = static_cast<const Entry*>(m_entries->ElementAt(1));
        if (!entries)
            return false;
        auto before = [](const Entry& a, const Entry& b) { return CompareEntries(&a, sizeof a, &b) < 0; };
        if (!before(entries[count - 1], key)) {
            const Entry* place = std::lower_bound(entries, entries + count, key, before);
            if (!before(key, *place))
                return true; // queued already
            at = uint32_t(place - entries) + 1;
        }
    }
    // A full list doubles: a queue of thousands of lines is not copied
    // every few entries.
    if (count >= m_entries->GetCapacity() && count >= kQueueCapacity && !m_entries->SetCapacity(count * 2))
        return false;
    const uint32_t slot = m_entries->Insert(at);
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
    OVRedrawBatch repaint(drawing);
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
    routed.reserve(order.size());
    VDBAccess* fields = m_document->GetFieldsDatabase();
    const int32_t crossingsField =
        fields && m_document->GetNodeStyle(nullptr) == 0 ? m_document->GetDataKeyField(kKeyNodeConectors) : 0;
    auto route = [&](OVObjectId id, const OVLineConnection* known) {
        const size_t before = routed.size();
        RouteOne(*m_document, drawingNumber, id, known, &routed);
        if (crossingsField != 0 && routed.size() != before)
            if (const OVObjectRecord* record = drawing->GetObject(id))
                EmptyOwnCrossings(fields, crossingsField, *record);
    };
    OVLineConnection connection;
    size_t at = 0;
    for (; at < order.size(); ++at) {
        const OVObjectId id = order[at];
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record && record->IsListed() && work.IsWaiting(id)) {
            bool read = false;
            if (work.MustWait(*m_document, *record, &connection, &read)) {
                order.push_back(id);
            } else {
                work.MarkDone(id);
                route(id, read ? &connection : nullptr);
            }
        }
        if (2 * work.Members() < order.size())
            break;
    }
    // Lines that wait for each other: each is routed once as it comes.
    for (++at; at < order.size(); ++at) {
        const OVObjectId id = order[at];
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record && record->IsListed() && work.IsWaiting(id)) {
            work.MarkDone(id);
            route(id, nullptr);
        }
    }
    RenewCrossings(*m_document, drawingNumber, routed);
    return true;
}

bool OVRouteLineCmd::RouteLine(OVDocument& document, int32_t drawingNumber, OVObjectId line,
                               std::vector<OVObjectId>* renewLater)
{
    return RouteOne(document, drawingNumber, line, nullptr, renewLater);
}

bool OVRouteLineCmd::RouteOne(OVDocument& document, int32_t drawingNumber, OVObjectId line,
                              const OVLineConnection* known, std::vector<OVObjectId>* renewLater)
{
    OVDrawing* drawing = document.GetDrawing(drawingNumber);
    OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    if (!record)
        return false;
    if (record->kind != kKindConnectingLine)
        return true;
    auto* lines = static_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine));
    OVLinePointBlock& block = Scratch();
    OVLineConnection read;
    if (!lines || !lines->GetPathPoints(record->fieldsRecord, &block) ||
        (!known && !OVLineConnection::ReadField(document, record->fieldsRecord, &read)))
        return false;
    const OVLineConnection& connection = known ? *known : read;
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
