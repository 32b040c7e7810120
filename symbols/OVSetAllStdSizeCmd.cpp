/*
 * Resizes the placed symbols of one custom shape and remembers what each measured before. Do walks
 * the drawing hierarchy to fill m_entries, then hands over to Resize; Undo and Redo run the same
 * Resize over that list without walking again, so they touch just the symbols Do recorded. Init
 * has to succeed first, since it supplies the document and shape. Entries hold numbers and ids
 * rather than pointers, and Resize looks each one up again.
 */
#include "symbols/OVSetAllStdSizeCmd.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"

#include <algorithm>
#include <set>

namespace {

// Limits a computed edge or size to 16 bits: 40000 becomes 32767 instead of wrapping to a negative
// number.
int16_t Clamp16(int32_t value) { return int16_t(std::clamp<int32_t>(value, -32768, 32767)); }

} // namespace

void OVSetAllStdSizeCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool OVSetAllStdSizeCmd::Init(OVDocument* document, int32_t shapeId)
{
    if (!document || shapeId < kKindFirstCustomShape)
        return false;
    m_document = document;
    m_shape = shapeId;
    m_entries.clear();
    return InitCommand(kCommandId, true, true);
}

bool OVSetAllStdSizeCmd::StandardSize(VPoint* size) const
{
    SymbolManager* manager = m_document ? m_document->GetSymbolManager(m_shape) : nullptr;
    return manager && manager->GetStandardSize(m_shape, size);
}

bool OVSetAllStdSizeCmd::Do(VCommandTarget*)
{
    VPoint size;
    if (!StandardSize(&size))
        return false;
    m_entries.clear();
    // Depth first from the top drawing, each drawing once.
    std::vector<int32_t> pending{m_document->GetTopDrawing()};
    // Stops a drawing reached by two routes from being recorded twice, and a loop of lower
    // drawings from running for ever.
    std::set<int32_t> seen;
    while (!pending.empty()) {
        const int32_t number = pending.back();
        pending.pop_back();
        OVDrawing* drawing = m_document->GetDrawing(number);
        if (!drawing || !seen.insert(number).second)
            continue;
        for (OVObjectId id = drawing->FirstObject(kFilterListed); id != 0; id = drawing->NextObject(id, kFilterListed)) {
            const OVObjectRecord* symbol = drawing->GetObject(id);
            if (symbol && symbol->kind == m_shape)
                m_entries.push_back({number, id, Clamp16(symbol->bounds.bottom - symbol->bounds.top),
                                     Clamp16(symbol->bounds.right - symbol->bounds.left)});
        }
        const std::vector<int32_t> lower = m_document->LowerDrawings(number);
        // Pushed in reverse, so that the first lower drawing is the next one popped.
        for (auto it = lower.rbegin(); it != lower.rend(); ++it)
            pending.push_back(*it);
    }
    return Resize(true);
}

// Symbols deleted since are passed over: the others still change.
bool OVSetAllStdSizeCmd::Undo(VCommandTarget*)
{
    Resize(false);
    // Success means that the shape still has its manager, not that a size changed.
    return m_document && m_document->GetSymbolManager(m_shape);
}

bool OVSetAllStdSizeCmd::Redo(VCommandTarget*)
{
    Resize(true);
    return m_document && m_document->GetSymbolManager(m_shape);
}

bool OVSetAllStdSizeCmd::Resize(bool standard)
{
    VPoint size;
    SymbolManager* manager = m_document ? m_document->GetSymbolManager(m_shape) : nullptr;
    // Only the standard size has to be readable; going back to the recorded sizes works without
    // it.
    if (!manager || (standard && !StandardSize(&size)))
        return false;
    bool resized = false;
    for (const Entry& entry : m_entries) {
        OVDrawing* drawing = m_document->GetDrawing(entry.drawing);
        const OVObjectRecord* symbol = drawing ? drawing->GetObject(entry.symbol) : nullptr;
        if (!symbol)
            continue;
        const int16_t height = standard ? size.v : entry.height;
        const int16_t width = standard ? size.h : entry.width;
        // Just the bottom and right edges move: top 100 with height 50 gives bottom 150. Near the
        // coordinate limit the edge stops at 32767.
        const VRect rect(symbol->bounds.top, symbol->bounds.left, Clamp16(symbol->bounds.top + height),
                         Clamp16(symbol->bounds.left + width));
        if (manager->SetRect(entry.drawing, entry.symbol, rect, false))
            resized = true;
    }
    return resized;
}
