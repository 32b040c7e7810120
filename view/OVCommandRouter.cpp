/*
 * Decides what a command id means for the chart view and answers it in one of three ways: an
 * update query sets the menu item's state, a command is carried out, and a handler test only
 * learns whether the id is claimed. Route first deals with ids that need no selection data, then
 * refreshes a stale summary, offers commands to the modalities and builds one Context that the
 * text and range routers read. Attribute, line and selection commands go through Post to the maker
 * installed for their range; zoom, chart mode and ancestors act directly. The hooks are the only
 * changeable state kept here.
 */
#include "view/OVCommandRouter.h"

#include "foundation/VCommand.h"
#include "framework/CCmdUI.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "text/TextAttributesCommand.h"
#include "view/OVChartWindow.h"
#include "view/OVCommandMakers.h"

#include <cstring>

namespace {

using Summary = OVSelectionSummary;

OVCommandRouter::Hooks& RouterHooks()
{
    // Both hooks start out null, so each caller tests its hook before calling it.
    static OVCommandRouter::Hooks hooks;
    return hooks;
}

bool In(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// What the update query and the command of one id read of the drawing.
struct Context {
    OVChartWindow& view;
    OVDrawing& drawing;
    // Picks the maker in Post, and decides whether the line style items need agreement to show a
    // check.
    bool selected;
    // The summary's attributes and agreement mask.
    OVObjectRecord values;
    uint32_t mask;

    // A clear bit means the selected objects differ in that value, so no item may be checked from
    // it.
    bool Agrees(uint32_t bit) const { return (mask & bit) != 0; }
};

void Answer(CCmdUI* ui, bool enabled, bool checked)
{
    ui->Enable(enabled);
    ui->SetCheck(checked ? 1 : 0);
}

// Makes the command of a range through its installed maker and posts it; a
// command that cannot be made or initialised posts nothing.
void Post(Context& c, OVCommandRange range, const OVCommandRequest& request)
{
    // No maker installed for the range means the command quietly does nothing, though its id still
    // counts as handled.
    OVCommandMakers::Maker maker = OVCommandMakers::Get(range, c.selected);
    if (!maker)
        return;
    VCommand* command = maker(&c.view, request);
    // The reference is dropped here only when the view refuses the command; once posted, it is no
    // longer this function's to release.
    if (command && !c.view.PostCommand(command))
        command->Release();
}

void Post(Context& c, OVCommandRange range, UINT id)
{
    // For ranges where the id alone says what to do; the other fields of the request keep their
    // defaults.
    OVCommandRequest request;
    request.id = int32_t(id);
    Post(c, range, request);
}

// ---- Text attributes ------------------------------------------------------------

// The attributes the items are checked against: the text editor's while
// text is edited in place, else the summary's.
void CurrentTextAttributes(Context& c, OVTextAttr* attr, OVTextAttrMask* mask)
{
    static_assert(sizeof(OVTextAttr) == 24, "the summary's text block is an OVTextAttr");
    // Copies 24 bytes starting at fontNumber, so the text fields of OVObjectRecord must stay
    // together and in the order of OVTextAttr. The assert above checks the size only, not the
    // order.
    std::memcpy(static_cast<void*>(attr), &c.values.fontNumber, sizeof *attr);
    *mask = c.mask;
    // From here on, each early return leaves the summary's attributes in place as the answer.
    if (!c.view.IsTextEditing())
        return;
    auto* editor = dynamic_cast<TEEditModality*>(c.view.GetEditModality());
    if (!editor)
        return;
    TEEditModality::AttributeRecord record{};
    // The editor fills the record through the pointer passed as a number; a false result means its
    // contents are not used.
    if (!editor->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&record)))
        return;
    *attr = record.attr;
    *mask = record.mask;
    if (!(*mask & kTextAttrColor))
        attr->color.kind = 1; // no colour
    // Update queries come through here as well as commands, so the well is refreshed whenever a
    // text attribute item is queried during editing.
    if (RouterHooks().setTextWell)
        RouterHooks().setTextWell(attr->color);
}

bool RouteTextAttribute(Context& c, UINT id, CmdCode code, CCmdUI* ui)
{
    OVTextAttr item;
    const OVTextAttrMask itemMask = TextAttrFromCommand(c.view.GetOVDocument(), int32_t(id), &item);
    // An empty mask means the id names no text attribute, and the caller goes on to the other
    // ranges.
    if (itemMask == 0)
        return false;
    // The size dialog's id is denied here because its command is left to the message map, although
    // its update query is answered below.
    if (code == CmdCode::HasHandler)
        return id != TEAttrCommand::kOtherSize;
    OVTextAttr current;
    OVTextAttrMask currentMask = 0;
    CurrentTextAttributes(c, &current, &currentMask);
    if (code == CmdCode::UpdateUI) {
        bool checked = TextAttrsEqual(item, itemMask, current, currentMask);
        // The dialog's item is also checked when the text has one common size that the size menu
        // does not list, so that some item shows the size in use.
        if (!checked && id == TEAttrCommand::kOtherSize)
            checked = (currentMask & kTextAttrSize) && !IsSizeMenuValue(current.size);
        Answer(ui, true, checked);
        return true;
    }
    if (id == TEAttrCommand::kOtherSize)
        return false; // the size dialog of the message map
    // A style item picked while its bit is already set turns the style off: the bit is cleared in
    // the item while itemMask still covers it, so the command applies the style as absent.
    if (const uint16_t bit = ToggleBit(int32_t(id)))
        if (current.style & bit)
            item.style &= ~uint32_t(bit);
    OVCommandRequest request;
    request.id = int32_t(id);
    request.attributes = item;
    request.mask = itemMask;
    Post(c, OVCommandRange::kTextAttributes, request);
    return true;
}

// ---- The ranges -------------------------------------------------------------------

void ToggleChartMode(OVDocument* document, bool autoChart)
{
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults)
        return;
    // References let one body serve both modes. At most one stays on after a switch: with
    // autoChart 0 and starBurst 1, picking autoChart gives 1 and 0, and picking it again gives 0
    // and 0. The defaults are changed in place, with no command posted.
    uint8_t& mode = autoChart ? defaults->autoChart : defaults->starBurst;
    uint8_t& other = autoChart ? defaults->starBurst : defaults->autoChart;
    if (mode) {
        mode = 0;
    } else {
        mode = 1;
        other = 0;
    }
}

struct ArrowRange {
    UINT first, last;
    OVCommandRouter::ArrowEnd end;
    uint32_t bit;
    // Turns the summary's value into an id: a begin value of 5 is item 32778. The first items
    // therefore stand for 1 in the begin and end ranges and for 3 in the inside range.
    int offset; // id = arrowhead + offset
};
constexpr ArrowRange kArrowRanges[] = {
    {OVCommandRouter::kFirstBeginArrow, OVCommandRouter::kLastBeginArrow, OVCommandRouter::kBeginArrow,
     Summary::kBeginLineEnd, 32773},
    {OVCommandRouter::kFirstInsideArrow, OVCommandRouter::kLastInsideArrow, OVCommandRouter::kInsideArrow,
     Summary::kInsideLineEnd, 32795},
    {OVCommandRouter::kFirstEndArrow, OVCommandRouter::kLastEndArrow, OVCommandRouter::kEndArrow,
     Summary::kEndLineEnd, 32807},
};

bool ArrowChecked(const Context& c, const ArrowRange& range, UINT id)
{
    // Objects with different arrowheads at this end leave the whole submenu unchecked.
    if (!c.Agrees(range.bit))
        return false;
    const int value = range.end == OVCommandRouter::kBeginArrow    ? c.values.beginLineEnd
                      : range.end == OVCommandRouter::kInsideArrow ? c.values.insideLineEnd
                                                                   : c.values.endLineEnd;
    if (int(id) == value + range.offset)
        return true;
    // An inside value of 1 would give 32796, which lies in the begin range, so the first inside
    // item shows the check for it as well as for 3.
    return range.end == OVCommandRouter::kInsideArrow && id == OVCommandRouter::kFirstInsideArrow && value == 1;
}

// Palette cells with a value to check: pen pattern, fill pattern, shadow style.
struct CellRange {
    UINT base;
    uint32_t bit;
    // A pointer to member, so that one loop can compare any of the three fields with the cell
    // number.
    int32_t OVObjectRecord::*value;
};
// Each group spans 100 ids, and a cell's value is its distance from the base. The colour groups
// are not listed, so their cells show no check.
const CellRange kCheckedCells[] = {
    {OVCommandRouter::kFirstPenPattern, Summary::kPenKind, &OVObjectRecord::penKind},
    {OVCommandRouter::kFirstFillPattern, Summary::kFillKind, &OVObjectRecord::fillKind},
    {OVCommandRouter::kFirstShadowStyle, Summary::kShadowStyle, &OVObjectRecord::shadowStyle},
};

bool RouteRanges(Context& c, UINT id, CmdCode code, CCmdUI* ui)
{
    // For a handler test both flags are false: a matching branch then does nothing but still
    // returns true, which claims the id.
    const bool update = code == CmdCode::UpdateUI;
    const bool command = code == CmdCode::Command;

    if (In(id, OVCommandRouter::kFirstLinePath, OVCommandRouter::kLastLinePath)) {
        // Line settings count from 1: 32092 is setting 1 and 32103 is setting 12.
        if (update)
            Answer(ui, true, c.Agrees(Summary::kLineSetting) && c.values.lineSetting == int32_t(id - 32091));
        else if (command)
            Post(c, OVCommandRange::kLinePath, id);
        return true;
    }
    if (In(id, OVCommandRouter::kFirstSelect, OVCommandRouter::kLastSelect)) {
        if (update)
            Answer(ui, true, false);
        else if (command)
            Post(c, OVCommandRange::kSelect, id);
        return true;
    }
    const struct {
        UINT id;
        int zoom;
    } presets[] = {{OVChartWindow::kZoom100Command, 100},
                   {OVChartWindow::kZoom75Command, 75},
                   {OVChartWindow::kZoom200Command, 200},
                   {OVChartWindow::kZoom50Command, 50}};
    for (const auto& preset : presets)
        if (id == preset.id) {
            // The check follows the view's actual zoom, however it was reached.
            if (update)
                Answer(ui, true, c.view.GetZoom() == preset.zoom);
            else if (command)
                c.view.OnZoomPreset(id);
            return true;
        }
    if (id == OVChartWindow::kReducedToFitCommand) {
        if (update)
            Answer(ui, true, c.view.GetViewMode() == OVDrawingWindow::kZoomFitDrawing);
        else if (command)
            c.view.OnReducedToFit();
        return true;
    }
    if (id == OVCommandRouter::kCurvedLine || id == OVCommandRouter::kDashedLine) {
        if (update) {
            // The two styles are separate bits of lineStyle, so a value of 3 checks both items.
            const int32_t flag = id == OVCommandRouter::kCurvedLine ? 1 : 2;
            // With nothing selected the agreement bit is not asked for; with a selection the
            // objects must agree.
            Answer(ui, true, (c.values.lineStyle & flag) && (!c.selected || c.Agrees(Summary::kLineStyle)));
        } else if (command) {
            Post(c, OVCommandRange::kLineStyle, id);
        }
        return true;
    }
    if (id == OVCommandRouter::kAutoChart || id == OVCommandRouter::kStarBurst) {
        OVDocument* document = c.view.GetOVDocument();
        const OVDocDefaults* defaults = document->GetDefaults();
        if (update) {
            const bool editing = c.view.IsShapeEditing() || c.view.IsMasterPage();
            const uint8_t mode = !defaults ? 0 : id == OVCommandRouter::kAutoChart ? defaults->autoChart
                                                                                  : defaults->starBurst;
            // Shape editing and master pages disable the item and leave its check mark as it is.
            if (editing)
                ui->Enable(false);
            else
                Answer(ui, true, mode != 0);
        } else if (command) {
            ToggleChartMode(document, id == OVCommandRouter::kAutoChart);
        }
        return true;
    }
    for (const ArrowRange& range : kArrowRanges)
        if (In(id, range.first, range.last)) {
            if (update) {
                Answer(ui, true, ArrowChecked(c, range, id));
            } else if (command) {
                // The submenu's mark moves at once, before the command is posted and whether or
                // not one can be made.
                if (RouterHooks().checkArrowItem)
                    RouterHooks().checkArrowItem(range.end, id);
                Post(c, OVCommandRange::kArrowhead, id);
            }
            return true;
        }
    if (In(id, OVCommandRouter::kFirstPenWidth, OVCommandRouter::kLastPenWidth)) {
        if (update)
            Answer(ui, true,
                   c.Agrees(Summary::kPenWidth) && c.values.penWidth == int32_t(id - OVCommandRouter::kFirstPenWidth));
        else if (command)
            Post(c, OVCommandRange::kSymbolAttribute, id);
        return true;
    }
    if (id == OVCommandRouter::kBiggerPen || id == OVCommandRouter::kSmallerPen) {
        // One step of the common pen width (0 hairline to 4), on the
        // selection or on the defaults.
        const bool bigger = id == OVCommandRouter::kBiggerPen;
        const int32_t width = c.values.penWidth;
        // Mixed widths disable both items. The command repeats this test, so an id arriving
        // without its menu item cannot step past either end.
        const bool enabled = c.Agrees(Summary::kPenWidth) && (bigger ? width < 4 : width != 0);
        if (update) {
            Answer(ui, enabled, false);
        } else if (command && enabled) {
            // The step is held to 0 through 4 and then sent as the matching width id: width 2 made
            // bigger posts 32837, width 1 made smaller posts 32834.
            const int32_t to = bigger ? (width < 3 ? width + 1 : 4) : (width < 2 ? 0 : width - 1);
            Post(c, OVCommandRange::kSymbolAttribute, OVCommandRouter::kFirstPenWidth + UINT(to));
        }
        return true;
    }
    if (In(id, OVCommandRouter::kFirstPenColor, OVCommandRouter::kLastPaletteCell)) {
        if (update) {
            bool checked = false;
            // The groups do not overlap, so at most one pass sets the check: cell 50603 is checked
            // when the common fill pattern is 3.
            for (const CellRange& cells : kCheckedCells)
                if (In(id, cells.base, cells.base + 99))
                    checked = c.Agrees(cells.bit) && c.values.*cells.value == int32_t(id - cells.base);
            Answer(ui, true, checked);
        } else if (command) {
            Post(c, OVCommandRange::kSymbolAttribute, id);
        }
        return true;
    }
    return false;
}

} // namespace

// Replaces both hooks together; a default-made Hooks removes them.
void OVCommandRouter::SetHooks(const Hooks& hooks) { RouterHooks() = hooks; }
const OVCommandRouter::Hooks& OVCommandRouter::GetHooks() { return RouterHooks(); }

bool OVCommandRouter::Route(OVChartWindow& view, UINT id, CmdCode code, CCmdUI* ui)
{
    OVDrawing* drawing = view.GetDrawing();
    if (!drawing)
        return false;
    if (code == CmdCode::UpdateUI && !ui)
        return false;
    // Handled ahead of the modalities, so the text editor is ended here rather than being offered
    // the notice.
    if (id == kPaletteToolChanged) {
        if (code == CmdCode::Command && view.IsTextEditing())
            view.EndTextEdit(true);
        return true;
    }
    // Id 51000 is the parent. The id is claimed even when no such ancestor exists.
    if (In(id, kFirstAncestor, kLastAncestor)) {
        if (code == CmdCode::UpdateUI)
            ui->Enable(true);
        else if (code == CmdCode::Command)
            OpenAncestor(view, int(id - kFirstAncestor));
        return true;
    }
    if (code == CmdCode::UpdateUI && drawing->summaryStale) {
        // Cleared along with the refresh, so the other items of the same menu reuse one summary
        // instead of gathering it again.
        drawing->summaryStale = 0;
        drawing->GetSelectionAttributes(&view);
    }
    // A running tracker or the text editor sees every command first.
    if (code == CmdCode::Command && view.OfferToModalities(WM_COMMAND, MAKEWPARAM(id, 0), 0))
        return true;
    // Built only after the refresh, because it copies the summary's attributes and mask rather
    // than following them.
    Context c{view, *drawing, drawing->CountSelected() != 0, drawing->SummaryAttributes(),
              drawing->summary.agreementMask};
    if (id == kTextAttributes) {
        if (code == CmdCode::UpdateUI)
            Answer(ui, true, false);
        else if (code == CmdCode::Command)
            RunTextAttributesCommand(view);
        return true;
    }
    if (RouteTextAttribute(c, id, code, ui))
        return true;
    return RouteRanges(c, id, code, ui);
}

bool OVCommandRouter::OpenAncestor(OVChartWindow& view, int index)
{
    OVDocument* document = view.GetOVDocument();
    OVDrawing* drawing = view.GetDrawing();
    if (!document || !drawing || index < 0)
        return false;
    // Index 0 takes one step and index 2 takes three. The index also bounds the walk, so a chain
    // that loops back on itself still ends, and no window is shown unless every step succeeds.
    for (int step = 0; step <= index; ++step) {
        const int32_t parent = drawing->stored.parentDrawing;
        if (parent == 0)
            return false;
        drawing = document->GetDrawing(parent);
        if (!drawing)
            return false;
    }
    return drawing->ShowWindow(nullptr) != nullptr;
}
