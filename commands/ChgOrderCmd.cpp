#include "commands/ChgOrderCmd.h"

#include "commands/EditCommandSupport.h"
#include "commands/LineCrossingUpdates.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Up to this many moved objects repaint one by one; more repaint the windows once.
constexpr size_t kObjectsRedrawnOneByOne = 64;

// The whole stacking order, bottom first, unlisted objects included; false
// when a link leads nowhere or the walk does not end where the table says.
bool ReadOrder(const OVDrawing& drawing, std::vector<OVObjectId>* order)
{
    const OVObjectArray& objects = drawing.objects;
    order->clear();
    order->reserve(size_t(std::max(objects.Count(), 0)));
    OVObjectId id = objects.First();
    for (int32_t i = 0; i < objects.Count() && id != 0; ++i) {
        if (!objects.GetRecord(id))
            return false;
        order->push_back(id);
        id = objects.Next(id);
    }
    return int32_t(order->size()) == objects.Count();
}

} // namespace

void ChgOrderCmd::Release()
{
    m_saved.clear();
    m_saved.shrink_to_fit();
    m_changed.clear();
    m_changed.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool ChgOrderCmd::Init(OVDrawing* drawing, int32_t commandId)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0 || commandId < kBringToFront || commandId > kSendBehind)
        return false;
    m_order = int16_t(commandId - kBringToFront);
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_saved.clear();
    m_changed.clear();
    return InitCommand(commandId, true, true);
}

bool ChgOrderCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    return commandId >= kBringToFront && commandId <= kSendBehind && drawing && drawing->CountSelected() > 0;
}

VCommand* ChgOrderCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return editcmd::MakeForChartWindow<ChgOrderCmd>(window, commandId);
}

bool ChgOrderCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing || !ReadOrder(*drawing, &m_saved))
        return false;
    std::vector<OVObjectId> order = m_saved;
    const size_t count = order.size();
    auto isSelected = [&](OVObjectId id) { return drawing->GetObject(id)->IsSelected(); };

    switch (m_order) {
    case kToFront:
        std::stable_partition(order.begin(), order.end(), [&](OVObjectId id) { return !isSelected(id); });
        break;
    case kToBack:
        std::stable_partition(order.begin(), order.end(), isSelected);
        break;
    case kForward:
        // From the top down: a selected object changes places with an
        // unselected one above it; a selected block keeps its order.
        for (size_t i = count; i-- > 0;)
            if (i + 1 < count && isSelected(order[i]) && !isSelected(order[i + 1]))
                std::swap(order[i], order[i + 1]);
        break;
    case kBehind:
        for (size_t i = 0; i < count; ++i)
            if (i > 0 && isSelected(order[i]) && !isSelected(order[i - 1]))
                std::swap(order[i], order[i - 1]);
        break;
    default:
        return false;
    }
    m_changed = order;
    return Restack(*drawing, m_changed);
}

bool ChgOrderCmd::Undo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    return drawing && Restack(*drawing, m_saved);
}

bool ChgOrderCmd::Redo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    return drawing && Restack(*drawing, m_changed);
}

bool ChgOrderCmd::Restack(OVDrawing& drawing, const std::vector<OVObjectId>& order)
{
    // The table may hold objects the saved order does not know (a creation
    // undone since, whose hidden object stays until it is committed) and may
    // have lost some it knew (a deletion committed when it left the history).
    // The known objects that are still there take the places they hold now,
    // in the saved order; every other object keeps its place.
    std::vector<OVObjectId> current;
    if (!ReadOrder(drawing, &current))
        return false;
    std::unordered_set<OVObjectId> present(current.begin(), current.end());
    std::vector<OVObjectId> known;
    std::unordered_set<OVObjectId> taken;
    for (OVObjectId id : order)
        if (present.count(id) && taken.insert(id).second)
            known.push_back(id);
    std::vector<OVObjectId> wanted = current;
    size_t next = 0;
    for (OVObjectId& id : wanted)
        if (taken.count(id))
            id = known[next++];

    std::vector<OVObjectId> moved, lines;
    for (size_t i = 0; i < wanted.size(); ++i) {
        // The objects below are in place: one whose lower neighbour is the
        // one before it stands where it should.
        const OVObjectId id = wanted[i];
        const OVObjectId below = i ? wanted[i - 1] : 0;
        if (drawing.GetObject(id)->prev != below || (i == 0 && drawing.objects.First() != id)) {
            if (!drawing.objects.MoveAfter(id, below))
                return false;
            moved.push_back(id);
        }
        const OVObjectRecord* record = drawing.GetObject(id);
        if (taken.count(id) && record->kind == kKindConnectingLine && record->IsListed())
            lines.push_back(id);
    }
    if (moved.size() > kObjectsRedrawnOneByOne)
        drawing.InvalidateAllWindows();
    else
        for (OVObjectId id : moved)
            drawing.RedrawObject(id);
    RemoveLineCrossings(*m_document, m_drawing, lines);
    UpdateLineCrossings(*m_document, m_drawing, lines);
    return true;
}
