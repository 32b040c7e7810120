/*
 * Changes one of four line defaults of a chart document and can take the change back. Init decodes
 * the command id into which default is meant and its new value. Do keeps the old value and then
 * writes the new one through Store, which Undo and Redo use as well. The defaults are looked up
 * from the target window on each call, so no pointer to them outlives a call.
 */
#include "commands/DSetArrowCmd.h"

#include "commands/ArrowCommandId.h"
#include "model/NewInitialised.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"

OVDocDefaults* DSetArrowCmd::DefaultsOf(VCommandTarget* window)
{
    // A null target, or one that is no chart window, ends in null here; Do, Undo and Redo then
    // return false and change nothing.
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDocument* document = view && view->IsChartWindow() ? view->GetDrawingDocument() : nullptr;
    return document ? document->GetDefaults() : nullptr;
}

bool DSetArrowCmd::Init(VCommandTarget*, int32_t commandId)
{
    ArrowCommandId::Setting which;
    int16_t value = 0;
    if (!ArrowCommandId::Decode(commandId, &which, &value))
        return false;
    m_which = which;
    m_newValue = value;
    return InitCommand(commandId, true, true);
}

bool DSetArrowCmd::MatchesCommandId(VCommandTarget*, int32_t commandId, int32_t)
{
    return ArrowCommandId::IsPath(commandId) || ArrowCommandId::IsArrow(commandId);
}

VCommand* DSetArrowCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return NewInitialised<DSetArrowCmd>(window, commandId);
}

bool DSetArrowCmd::Do(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    // The old value must be read before Store overwrites it, as Undo has no other source for it.
    switch (m_which) {
    case ArrowCommandId::kPath: m_savedValue = defaults->pathTemplate; break;
    case ArrowCommandId::kBegin: m_savedValue = defaults->beginLineEnd; break;
    case ArrowCommandId::kInside: m_savedValue = defaults->insideLineEnd; break;
    default: m_savedValue = defaults->endLineEnd; break;
    }
    Store(*defaults, m_newValue);
    return true;
}

bool DSetArrowCmd::Undo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    Store(*defaults, m_savedValue);
    return true;
}

bool DSetArrowCmd::Redo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    Store(*defaults, m_newValue);
    return true;
}

// Takes a full 32-bit value because the path is written whole; the three line ends are narrowed to
// 16 bits.
void DSetArrowCmd::Store(OVDocDefaults& defaults, int32_t value)
{
    switch (m_which) {
    case ArrowCommandId::kPath: defaults.pathTemplate = value; break;
    case ArrowCommandId::kBegin: defaults.beginLineEnd = int16_t(value); break;
    case ArrowCommandId::kInside: defaults.insideLineEnd = int16_t(value); break;
    default: defaults.endLineEnd = int16_t(value); break;
    }
}
