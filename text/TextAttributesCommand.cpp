/*
 * Runs the text attributes dialog and turns its answer into a change. RunTextAttributesCommand
 * takes a record and mask from the open editor, the selection's summary or the document's
 * defaults, in that order of preference, and AskAttributes replaces both with the user's choice.
 * An open editor receives the choice directly; otherwise MakeCommand builds a command for the view
 * to post.
 */
#include "text/TextAttributesCommand.h"

#include "foundation/VCommand.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "text/DFontAttrCmd.h"
#include "text/FontAttrCmd.h"
#include "text/OVFontDlg.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "view/OVChartWindow.h"
#include "view/OVCommandMakers.h"

#include <cstring>

namespace {

// The dialog on `attr` and `mask`; on OK they hold the choice.
bool AskAttributes(OVWindow& view, OVTextAttr* attr, OVTextAttrMask* mask)
{
    OVFontDlg dialog(&view, *attr, *mask);
    if (dialog.DoModal() != IDOK)
        return false;
    *mask = dialog.GetAttributes(attr);
    return true;
}

// The caller gets either an initialised command or null: one whose Init fails is deleted here and
// never reaches the view.
template <typename Command>
VCommand* MakeDirectly(OVWindow& view, const OVTextAttr& attr, OVTextAttrMask mask)
{
    auto* command = new Command;
    if (!command->Init(&view, &attr, mask)) {
        delete command;
        return nullptr;
    }
    return command;
}

// A chart view's command comes from its makers; another view's (a
// notecard's) is made here.
VCommand* MakeCommand(OVWindow& view, bool selected, const OVTextAttr& attr, OVTextAttrMask mask)
{
    auto* chart = dynamic_cast<OVChartWindow*>(&view);
    if (!chart)
        return selected ? MakeDirectly<FontAttrCmd>(view, attr, mask) : MakeDirectly<DFontAttrCmd>(view, attr, mask);
    OVCommandMakers::Maker maker = OVCommandMakers::Get(OVCommandRange::kTextAttributes, selected);
    if (!maker)
        return nullptr;
    OVCommandRequest request;
    request.id = OVFontDlg::kCommandId;
    request.attributes = attr;
    request.mask = mask;
    return maker(chart, request);
}

} // namespace

bool RunTextAttributesCommand(OVWindow& view)
{
    OVDrawing* drawing = view.GetDrawing();
    OVDocument* document = view.GetOVDocument();
    if (!drawing || !document)
        return false;
    OVTextAttr attr;
    OVTextAttrMask mask = 0;
    if (view.IsTextEditing()) {
        auto* editor = dynamic_cast<TEEditModality*>(view.GetEditModality());
        TEEditModality::AttributeRecord record{};
        // The editor fills the record through the address passed as the command's argument.
        if (!editor || !editor->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&record)))
            return false;
        attr = record.attr;
        mask = record.mask;
        if (!AskAttributes(view, &attr, &mask))
            return false;
        // The editor may have gone while the dialog ran.
        editor = view.IsTextEditing() ? dynamic_cast<TEEditModality*>(view.GetEditModality()) : nullptr;
        if (editor)
            ApplyTextAttrToModality(editor, attr, mask);
        return editor != nullptr;
    }
    const bool selected = drawing->CountSelected() != 0;
    if (selected) {
        // The summary is rebuilt only when marked stale. This has to come before the copy below,
        // or the dialog could open on outdated attributes.
        if (drawing->summaryStale) {
            drawing->summaryStale = 0;
            drawing->GetSelectionAttributes(&view);
        }
        const OVObjectRecord summary = drawing->SummaryAttributes();
        static_assert(sizeof(OVTextAttr) == 24, "the summary's text block is an OVTextAttr");
        // Copies 24 bytes from fontNumber onwards, so the fields that follow it in OVObjectRecord
        // must keep the order and layout of OVTextAttr; the assertion checks the size alone.
        std::memcpy(static_cast<void*>(&attr), &summary.fontNumber, sizeof attr);
        mask = drawing->summary.agreementMask;
    } else {
        const OVDocDefaults* defaults = document->GetDefaults();
        if (!defaults)
            return false;
        attr = defaults->GetTextAttr();
        // The defaults are a single record, so there are no differing values to mask out.
        mask = kTextAttrAll;
    }
    if (!AskAttributes(view, &attr, &mask))
        return false;
    VCommand* command = MakeCommand(view, selected, attr, mask);
    if (!command)
        return false;
    // A posted command is not touched again here; a refused one is still ours to release.
    if (!view.PostCommand(command)) {
        command->Release();
        return false;
    }
    return true;
}
