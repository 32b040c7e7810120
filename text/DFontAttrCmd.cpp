/*
 * Changes the default text attributes of the document behind a chart view, with undo. The member
 * m_record has two roles: before Do it holds the attributes to apply, afterwards the defaults to
 * put back. Each Undo swaps it with the current defaults, so repeated calls alternate.
 */
#include "text/DFontAttrCmd.h"

#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "view/OVChartWindow.h"

namespace {

// Null if any step is missing; Do and Undo then return false with nothing changed.
OVDocDefaults* DefaultsOf(VCommandTarget* target)
{
    auto* view = dynamic_cast<OVChartWindow*>(target);
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    return document ? document->GetDefaults() : nullptr;
}

} // namespace

bool DFontAttrCmd::Init(OVWindow* view, const OVTextAttr* record, OVTextAttrMask mask)
{
    if (!view || !record || !dynamic_cast<OVChartWindow*>(view))
        return false;
    m_record = *record;
    m_mask = mask;
    return InitCommand(kCommandId, true, true);
}

bool DFontAttrCmd::Do(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    const OVTextAttr before = defaults->GetTextAttr();
    OVTextAttr after = before;
    ApplyTextAttr(&after, m_record, m_mask);
    defaults->SetTextAttr(after);
    // The requested values are overwritten here, so a redo has to swap through Undo instead of
    // calling Do again.
    m_record = before;
    return true;
}

bool DFontAttrCmd::Undo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    const OVTextAttr shown = defaults->GetTextAttr();
    defaults->SetTextAttr(m_record);
    m_record = shown;
    return true;
}
