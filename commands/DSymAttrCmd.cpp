/*
 * Changes one drawing attribute in a chart document's defaults and can reverse it. Init turns the
 * command id and value into the attribute and its new state, Do saves the old state, and Store
 * writes either state for Do, Undo and Redo alike. Each attribute uses only its own pair of new
 * and saved members, picked by m_what, so the switches in Do and Store must cover the same
 * attributes. Do has to run before Undo or Redo, because it fills the saved members and, for
 * colours, settles the final pattern.
 */
#include "commands/DSymAttrCmd.h"

#include "model/NewInitialised.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"

OVDocDefaults* DSymAttrCmd::DefaultsOf(VCommandTarget* window)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDocument* document = view && view->IsChartWindow() ? view->GetDrawingDocument() : nullptr;
    return document ? document->GetDefaults() : nullptr;
}

bool DSymAttrCmd::Init(VCommandTarget* window, int32_t commandId, int32_t value)
{
    // Defaults are found only through a chart window with a document, so once this check has
    // passed, the cast and the document used below are not null.
    OVDocDefaults* defaults = DefaultsOf(window);
    if (!defaults)
        return false;
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    AttributeChange change;
    if (!AttributeChange::Decode(*view->GetDrawingDocument(), commandId, value, false, &change))
        return false;
    m_what = change.what;
    m_newColor = change.color;
    m_newValue = change.value;
    m_newCorner = change.what == AttributeChange::kCornerSize ? int16_t(change.value) : 0;
    m_newLineDistance = change.what == AttributeChange::kLineDistance ? change.value : 0;
    // The outline is a toggle, fixed here as the opposite of the present state: a closedOutline of
    // 1 gives 0, and 0 gives 1. Redo therefore writes the same result again instead of flipping
    // the flag once more.
    m_newFlag = defaults->closedOutline ? 0 : 1;
    m_commandId = uint32_t(commandId);
    return InitCommand(commandId, true, true);
}

bool DSymAttrCmd::MatchesCommandId(VCommandTarget*, int32_t commandId, int32_t)
{
    return AttributeChange::IsPaletteOrMenuId(commandId);
}

VCommand* DSymAttrCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value)
{
    return NewInitialised<DSymAttrCmd>(window, commandId, value);
}

bool DSymAttrCmd::Do(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    // A colour change can alter the pattern too, so the three colour cases save both.
    switch (m_what) {
    case AttributeChange::kPenColor:
        m_savedColor = defaults->penColor;
        m_savedValue = defaults->penKind;
        // Replaces the value decoded by Init with a pattern worked out from the one now in force.
        // This has to happen in Do, when the current pattern is known, and Redo later writes the
        // same result.
        m_newValue = PatternForColor(m_what, defaults->penKind);
        break;
    case AttributeChange::kFillColor:
        m_savedColor = defaults->fillColor;
        m_savedValue = defaults->fillKind;
        m_newValue = PatternForColor(m_what, defaults->fillKind);
        break;
    case AttributeChange::kShadowColor:
        m_savedColor = defaults->shadowColor;
        m_savedValue = defaults->shadowStyle;
        m_newValue = PatternForColor(m_what, defaults->shadowStyle);
        break;
    case AttributeChange::kPenPattern: m_savedValue = defaults->penKind; break;
    case AttributeChange::kFillPattern: m_savedValue = defaults->fillKind; break;
    case AttributeChange::kShadowStyle: m_savedValue = defaults->shadowStyle; break;
    case AttributeChange::kPenWidth: m_savedValue = defaults->penWidth; break;
    case AttributeChange::kOpenPolygon: m_savedFlag = defaults->closedOutline; break;
    case AttributeChange::kCornerSize: m_savedCorner = defaults->cornerRounding; break;
    case AttributeChange::kLineDistance: m_savedLineDistance = defaults->firstBendDistance; break;
    // An attribute that cannot be saved is refused before Store, so nothing is written that Undo
    // could not put back.
    default: return false;
    }
    Store(*defaults, false);
    return true;
}

bool DSymAttrCmd::Undo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    Store(*defaults, true);
    return true;
}

bool DSymAttrCmd::Redo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    Store(*defaults, false);
    return true;
}

// With `saved` true the state kept by Do is written, otherwise the new one. Colour and pattern go
// in together, so Undo never leaves an old colour with a new pattern.
void DSymAttrCmd::Store(OVDocDefaults& defaults, bool saved)
{
    const VColor color = saved ? m_savedColor : m_newColor;
    const int32_t value = saved ? m_savedValue : m_newValue;
    switch (m_what) {
    case AttributeChange::kPenColor:
        defaults.penColor = color;
        defaults.penKind = value;
        break;
    case AttributeChange::kFillColor:
        defaults.fillColor = color;
        defaults.fillKind = value;
        break;
    case AttributeChange::kShadowColor:
        defaults.shadowColor = color;
        defaults.shadowStyle = value;
        break;
    case AttributeChange::kPenPattern: defaults.penKind = value; break;
    case AttributeChange::kFillPattern: defaults.fillKind = value; break;
    case AttributeChange::kShadowStyle: defaults.shadowStyle = value; break;
    case AttributeChange::kPenWidth: defaults.penWidth = value; break;
    case AttributeChange::kOpenPolygon: defaults.closedOutline = saved ? m_savedFlag : m_newFlag; break;
    case AttributeChange::kCornerSize: defaults.cornerRounding = saved ? m_savedCorner : int32_t(m_newCorner); break;
    case AttributeChange::kLineDistance:
        defaults.firstBendDistance = saved ? m_savedLineDistance : m_newLineDistance;
        break;
    default: break;
    }
}
