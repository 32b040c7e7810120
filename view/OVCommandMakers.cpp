#include "view/OVCommandMakers.h"

#include "commands/SelectCmd.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVModifyLinePoints.h"
#include "text/DFontAttrCmd.h"
#include "text/FontAttrCmd.h"
#include "view/OVChartWindow.h"

namespace {

constexpr int kRanges = int(OVCommandRange::kCount);

// The line paths of the selected connecting lines; nothing is posted when
// no command can be made.
VCommand* MakeLinePathCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return CreateLinePathCmd(view, request.id);
}

// Edit > Select adds to the selection whether or not there is one.
VCommand* MakeSelectCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    return SelectCmd().CreateForCommand(view, request.id, 0);
}

// The text attributes of the selected objects, or the defaults without a selection.
template <class Command>
VCommand* MakeTextAttrCommand(OVChartWindow* view, const OVCommandRequest& request)
{
    auto* command = new Command;
    if (!command->Init(view, &request.attributes, request.mask)) {
        delete command;
        return nullptr;
    }
    return command;
}

struct Table {
    OVCommandMakers::Maker withSelection[kRanges] = {};
    OVCommandMakers::Maker withoutSelection[kRanges] = {};
    Table() { Fill(); }
    void Fill()
    {
        *this = Table(0);
        withSelection[int(OVCommandRange::kTextAttributes)] = &MakeTextAttrCommand<FontAttrCmd>;
        withoutSelection[int(OVCommandRange::kTextAttributes)] = &MakeTextAttrCommand<DFontAttrCmd>;
        withSelection[int(OVCommandRange::kLinePath)] = &MakeLinePathCommand;
        withSelection[int(OVCommandRange::kSelect)] = &MakeSelectCommand;
        withoutSelection[int(OVCommandRange::kSelect)] = &MakeSelectCommand;
    }

private:
    explicit Table(int) {}
};

Table& Makers()
{
    static Table table;
    return table;
}

bool Valid(OVCommandRange range) { return int(range) >= 0 && int(range) < kRanges; }

} // namespace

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
