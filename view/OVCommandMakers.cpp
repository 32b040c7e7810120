/*
 * Keeps two tables of function pointers, one for a drawing with a selection and one for a drawing
 * without, both indexed by the command range. The tables are built with the program's own makers
 * on first use; Set replaces single entries, Get hands one out to be called with a view and a
 * request, and Reset brings the starting entries back. A maker returns a finished command, which
 * then belongs to the caller, or null when there is nothing to post.
 */
#include "view/OVCommandMakers.h"

#include "commands/DCharModeCmd.h"
#include "commands/DSetArrowCmd.h"
#include "commands/DSymAttrCmd.h"
#include "commands/LineStyleCmd.h"
#include "commands/SelectCmd.h"
#include "commands/SetArrowCmd.h"
#include "commands/SymAttrCmd.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVModifyLinePoints.h"
#include "text/DFontAttrCmd.h"
#include "text/FontAttrCmd.h"
#include "view/OVChartWindow.h"

namespace {

// Counts the ranges only as long as kCount stays last and the enumerators have no values of their
// own.
constexpr int kRanges = int(OVCommandRange::kCount);

// The line paths of the selected connecting lines; nothing is posted when
// no command can be made or the selection holds no connecting line, which
// would leave an undo step that changes nothing.
VCommand* MakeLinePathCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    OVModifyLinePoints* command = CreateLinePathCmd(view, request.id);
    // An empty command is given back with Release here, since the caller gets null and could not
    // free it.
    if (command && command->EntryCount() == 0) {
        command->Release();
        return nullptr;
    }
    return command;
}

// Edit > Select adds to the selection whether or not there is one.
VCommand* MakeSelectCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    // The SelectCmd is a temporary that ends with this statement, so the command returned has to
    // be an object of its own. The other makers built on CreateForCommand rely on the same.
    return SelectCmd().CreateForCommand(view, request.id, 0);
}

// The text attributes of the selected objects, or the defaults without a selection.
template <class Command>
VCommand* MakeTextAttrCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    auto* command = new Command;
    // Until Init succeeds the command belongs to this function, so a failure deletes it.
    if (!command->Init(view, &request.attributes, request.mask)) {
        delete command;
        return nullptr;
    }
    return command;
}

// Arrowheads, line modes and drawing attributes: on the selection, or on the
// document's defaults without one.
VCommand* MakeSetArrowCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return SetArrowCmd().CreateForCommand(view, request.id, 0);
}
VCommand* MakeDefaultArrowCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return DSetArrowCmd().CreateForCommand(view, request.id, 0);
}
VCommand* MakeLineStyleCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return LineStyleCmd().CreateForCommand(view, request.id, 0);
}
VCommand* MakeDefaultLineModeCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return DCharModeCmd().CreateForCommand(view, request.id, 0);
}
VCommand* MakeSymbolAttributeCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return SymAttrCmd().CreateForCommand(view, request.id, request.value);
}
VCommand* MakeDefaultAttributeCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return DSymAttrCmd().CreateForCommand(view, request.id, request.value);
}

struct Table {
    OVCommandMakers::Maker withSelection[kRanges] = {};
    OVCommandMakers::Maker withoutSelection[kRanges] = {};
    Table() { Fill(); }
    // Clears every entry by assigning an empty Table, then sets the defaults. A range added to the
    // enum without a line here stays null, and Get then returns null for it.
    void Fill()
    {
        *this = Table(0);
        withSelection[int(OVCommandRange::kTextAttributes)] = &MakeTextAttrCommand<FontAttrCmd>;
        withoutSelection[int(OVCommandRange::kTextAttributes)] = &MakeTextAttrCommand<DFontAttrCmd>;
        withSelection[int(OVCommandRange::kLinePath)] = &MakeLinePathCommand;
        withSelection[int(OVCommandRange::kSelect)] = &MakeSelectCommand;
        withoutSelection[int(OVCommandRange::kSelect)] = &MakeSelectCommand;
        withSelection[int(OVCommandRange::kArrowhead)] = &MakeSetArrowCommand;
        withoutSelection[int(OVCommandRange::kArrowhead)] = &MakeDefaultArrowCommand;
        // Shares the maker of the arrowheads, so DSetArrowCmd receives ids of both ranges and has
        // only the id to tell them apart.
        withoutSelection[int(OVCommandRange::kLinePath)] = &MakeDefaultArrowCommand;
        withSelection[int(OVCommandRange::kLineStyle)] = &MakeLineStyleCommand;
        withoutSelection[int(OVCommandRange::kLineStyle)] = &MakeDefaultLineModeCommand;
        withSelection[int(OVCommandRange::kSymbolAttribute)] = &MakeSymbolAttributeCommand;
        withoutSelection[int(OVCommandRange::kSymbolAttribute)] = &MakeDefaultAttributeCommand;
    }

private:
    // The int is unused and only selects this constructor. Assigning Table() in Fill instead would
    // call Fill again without end.
    explicit Table(int) {}
};

Table& Makers()
{
    // Built at the first call, so Set works even from another file's static initialisers.
    static Table table;
    return table;
}

// kCount itself is refused too, as it would index one past the end.
bool Valid(OVCommandRange range) { return int(range) >= 0 && int(range) < kRanges; }

} // namespace

// A null maker is accepted and switches the range off until the next Set or Reset.
void OVCommandMakers::Set(OVCommandRange range, bool withSelection, Maker maker)
{
    if (!Valid(range))
        return;
    (withSelection ? Makers().withSelection : Makers().withoutSelection)[int(range)] = maker;
}

OVCommandMakers::Maker OVCommandMakers::Get(OVCommandRange range, bool withSelection)
{
    if (!Valid(range))
        return nullptr;
    return (withSelection ? Makers().withSelection : Makers().withoutSelection)[int(range)];
}

void OVCommandMakers::Reset() { Makers().Fill(); }
