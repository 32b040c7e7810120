/*
 * Switches the defaults for new lines and symbols from the menu: curved and dashed lines, Auto
 * Chart and Star Burst. Do changes the defaults of the target window's document and saves what
 * Undo needs, and each change also sets the menu's check marks. No document is kept, so Undo and
 * Redo act on the window they are given.
 */
#include "commands/DCharModeCmd.h"

#include "framework/CWinApp.h"
#include "model/NewInitialised.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"

#include <windows.h>

namespace {

// Bits of the defaults' lineStyle. CreateSymbolCmd tests the same curved bit when it makes a
// connecting line, so the values have to agree.
constexpr int32_t kCurved = 0x1;
constexpr int32_t kDashed = 0x2;

} // namespace

// Null unless the target is a chart window with a document; Do, Undo and Redo then return false
// and change nothing.
OVDocDefaults* DCharModeCmd::DefaultsOf(VCommandTarget* window)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDocument* document = view && view->IsChartWindow() ? view->GetDrawingDocument() : nullptr;
    return document ? document->GetDefaults() : nullptr;
}

void DCharModeCmd::CheckItem(int32_t id, bool checked)
{
    HWND main = AfxGetMainWindowHandle();
    HMENU menu = main ? ::GetMenu(main) : nullptr;
    if (menu)
        ::CheckMenuItem(menu, UINT(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void DCharModeCmd::CheckLineModes(int32_t modes)
{
    CheckItem(kCurvedLine, (modes & kCurved) != 0);
    CheckItem(kDashedLine, (modes & kDashed) != 0);
}

bool DCharModeCmd::Init(int32_t commandId)
{
    if (commandId < kCurvedLine || commandId > kStarBurst)
        return false;
    m_mode = commandId;
    // m_savedValue holds the whole former lineStyle for the line modes, but for the chart modes
    // just 1 when the other mode was switched off.
    m_newModes = 0;
    m_savedValue = 0;
    return InitCommand(commandId, true, true);
}

bool DCharModeCmd::MatchesCommandId(VCommandTarget*, int32_t commandId, int32_t)
{
    return commandId >= kCurvedLine && commandId <= kStarBurst;
}

VCommand* DCharModeCmd::CreateForCommand(VCommandTarget*, int32_t commandId, int32_t)
{
    return NewInitialised<DCharModeCmd>(commandId);
}

bool DCharModeCmd::Do(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    if (m_mode == kCurvedLine || m_mode == kDashedLine) {
        const int32_t bit = m_mode == kCurvedLine ? kCurved : kDashed;
        m_savedValue = defaults->lineStyle;
        // Flips one bit and leaves the other: with dashed lines on, choosing curved turns 2 into
        // 3, saving 2 for Undo and 3 for Redo.
        defaults->lineStyle ^= bit;
        m_newModes = defaults->lineStyle;
        CheckItem(m_mode, (m_newModes & bit) != 0);
        return true;
    }
    uint8_t& mode = m_mode == kAutoChart ? defaults->autoChart : defaults->starBurst;
    uint8_t& other = m_mode == kAutoChart ? defaults->starBurst : defaults->autoChart;
    const int32_t otherId = m_mode == kAutoChart ? kStarBurst : kAutoChart;
    mode = mode ? 0 : 1;
    m_savedValue = 0;
    // The two chart modes exclude each other. Choosing Auto Chart while Star Burst is on clears
    // Star Burst and saves 1, so that Undo can bring it back.
    if (mode) {
        if (other) {
            other = 0;
            m_savedValue = 1;
        }
        CheckItem(m_mode, true);
        CheckItem(otherId, false);
    } else {
        CheckItem(m_mode, false);
    }
    return true;
}

bool DCharModeCmd::Undo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    if (m_mode == kCurvedLine || m_mode == kDashedLine) {
        defaults->lineStyle = m_savedValue;
        // The whole style was put back, so both line items are checked anew.
        CheckLineModes(m_savedValue);
        return true;
    }
    uint8_t& mode = m_mode == kAutoChart ? defaults->autoChart : defaults->starBurst;
    uint8_t& other = m_mode == kAutoChart ? defaults->starBurst : defaults->autoChart;
    const int32_t otherId = m_mode == kAutoChart ? kStarBurst : kAutoChart;
    mode = mode ? 0 : 1;
    CheckItem(m_mode, mode != 0);
    // The other mode returns only when Undo has switched this one off and Do had cleared the
    // other.
    if (!mode && m_savedValue == 1) {
        other = 1;
        CheckItem(otherId, true);
    }
    return true;
}

bool DCharModeCmd::Redo(VCommandTarget* target)
{
    OVDocDefaults* defaults = DefaultsOf(target);
    if (!defaults)
        return false;
    if (m_mode == kCurvedLine || m_mode == kDashedLine) {
        defaults->lineStyle = m_newModes;
        CheckLineModes(m_newModes);
        return true;
    }
    // The chart modes toggle again, and Do works out m_savedValue afresh from the current
    // defaults.
    return Do(target);
}
