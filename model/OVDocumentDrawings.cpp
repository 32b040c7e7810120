// The document's drawings: the drawing table and the operations that make,
// find and delete drawings.
#include "model/OVDocument.h"

#include "model/OVDrawing.h"

#include <set>

OVDrawing* OVDocument::GetDrawing(int32_t number)
{
    if (number <= 0 || !m_drawings)
        return nullptr;
    return static_cast<OVDrawing*>(m_drawings->ElementAt(uint32_t(number)));
}

int32_t OVDocument::AddDrawingEntry()
{
    return m_drawings ? int32_t(m_drawings->Insert(0)) : 0;
}

void OVDocument::RemoveDrawingEntry(int32_t number)
{
    if (number > 0 && m_drawings)
        m_drawings->Remove(uint32_t(number));
}

int32_t OVDocument::NewDrawing(int32_t parentDrawing, OVObjectId parentSymbol, bool showWindow)
{
    const int32_t number = AddDrawingEntry();
    OVDrawing* drawing = GetDrawing(number);
    if (!drawing)
        return 0;
    if (!drawing->Init(this, number, parentDrawing, parentSymbol, showWindow, false)) {
        RemoveDrawingEntry(number);
        return 0;
    }
    return number;
}

bool OVDocument::DeleteDrawing(int32_t number)
{
    OVDrawing* drawing = GetDrawing(number);
    if (!drawing)
        return false;
    drawing->Teardown();
    RemoveDrawingEntry(number);
    if (number == m_topDrawing)
        m_topDrawing = 0;
    if (number == m_masterPageDrawing)
        m_masterPageDrawing = 0;
    return true;
}

void OVDocument::TearDownDrawings()
{
    // Each drawing holds memory outside the block store (its object table);
    // it goes before the store does. The walk goes on above each deleted
    // number rather than searching again from the first.
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number))
        DeleteDrawing(number);
}

std::vector<int32_t> OVDocument::PathToTop(int32_t number)
{
    std::vector<int32_t> path;
    std::set<int32_t> seen;
    for (OVDrawing* drawing = GetDrawing(number); drawing && seen.insert(number).second;
         drawing = GetDrawing(number)) {
        path.push_back(number);
        number = drawing->stored.parentDrawing;
    }
    return path;
}

std::vector<int32_t> OVDocument::LowerDrawings(int32_t number)
{
    std::vector<int32_t> lower;
    OVDrawing* drawing = GetDrawing(number);
    if (!drawing)
        return lower;
    std::set<int32_t> seen;
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0; id = drawing->NextObject(id, kFilterAllListed)) {
        const int32_t child = drawing->GetObject(id)->lowerDrawing;
        if (child != 0 && child != number && GetDrawing(child) && seen.insert(child).second)
            lower.push_back(child);
    }
    return lower;
}

std::vector<int32_t> OVDocument::DrawingsInBranch(int32_t number)
{
    std::vector<int32_t> branch;
    if (!GetDrawing(number))
        return branch;
    std::set<int32_t> seen{number};
    // Depth first with a stack of its own: no recursion however deep.
    std::vector<int32_t> pending{number};
    while (!pending.empty()) {
        const int32_t next = pending.back();
        pending.pop_back();
        branch.push_back(next);
        const std::vector<int32_t> children = LowerDrawings(next);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (seen.insert(*child).second)
                pending.push_back(*child);
    }
    return branch;
}
