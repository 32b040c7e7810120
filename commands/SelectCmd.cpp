/*
 * Adds objects to a drawing's selection by a test on their kind. Init turns the command id into a
 * mode, and Do walks the listed objects not yet selected, gathers those the mode accepts and then
 * selects them.
 */
#include "commands/SelectCmd.h"

#include "commands/EditCommandSupport.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"

#include <vector>

bool SelectCmd::IsChartSymbol(int32_t kind)
{
    // Kinds below 256 count only if named here, so a new one has to be added for Select Symbols to
    // take it.
    return kind == kKindPolygon || kind == kKindRectangle || kind == kKindRoundRect || kind == kKindOval ||
           kind >= 256;
}

bool SelectCmd::Init(OVDrawing* drawing, int32_t commandId)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0 || commandId < kSelectAll || commandId > kSelectMatchingPalette)
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    // The ids run in the order of Mode: 32026 - 32024 = 2, kLines. Changing one order means
    // changing the other.
    m_mode = commandId - kSelectAll;
    return InitCommand(commandId, false, false);
}

bool SelectCmd::MatchesCommandId(VCommandTarget*, int32_t commandId, int32_t)
{
    return commandId >= kSelectAll && commandId <= kSelectMatchingPalette;
}

VCommand* SelectCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return editcmd::MakeForChartWindow<SelectCmd>(window, commandId);
}

bool SelectCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    const OVDocDefaults* defaults = m_document->GetDefaults();
    // Without defaults the tool is taken to be the selection tool, for which kMatchingPalette
    // accepts nothing; Do then selects nothing and still returns true.
    const int32_t paletteTool = defaults ? defaults->paletteTool : kKindSelectionTool;
    constexpr OVObjectFilter unselected = OVObjectFilter(kFilterListed | kFilterNotSelected);
    // Chosen first, selected after: selecting a group changes its members'
    // selected bytes and so the walk.
    std::vector<OVObjectId> chosen;
    for (OVObjectId id = drawing->FirstObject(unselected); id != 0; id = drawing->NextObject(id, unselected)) {
        const int32_t kind = drawing->GetObject(id)->kind;
        bool fits = false;
        switch (m_mode) {
        case kAll: fits = true; break;
        case kSymbols: fits = IsChartSymbol(kind); break;
        case kLines: fits = kind == kKindConnectingLine; break;
        case kMatchingPalette: fits = paletteTool != kKindSelectionTool && kind == paletteTool; break;
        default: break;
        }
        if (fits)
            chosen.push_back(id);
    }
    for (OVObjectId id : chosen)
        drawing->SelectObject(true, id);
    return true;
}
