/*
 * Applies an update handler's answer to a menu item or a control, and numbers the update passes.
 * DoUpdate hands this object to the target's OnCmdMsg; a handler calls back into Enable, SetCheck
 * or SetText, which act on m_hMenu when it is set and otherwise on m_hOther. UpdatePass objects
 * share a depth count, so an inner pass keeps the number of the outer one.
 */
#include "framework/CCmdUI.h"

#include "framework/CCmdTarget.h"

namespace {

// Passes run on the one user-interface thread.
uint32_t g_passDepth = 0;
uint32_t g_passNumber = 0;
uint32_t g_lastPass = 0;

} // namespace

CCmdUI::UpdatePass::UpdatePass()
{
    if (g_passDepth++ == 0) {
        g_passNumber = ++g_lastPass;
        // After 4294967295 the counter wraps to 0, which means that no pass is running, so
        // numbering starts again at 1.
        if (g_passNumber == 0)
            g_passNumber = g_lastPass = 1;
    }
}

CCmdUI::UpdatePass::~UpdatePass()
{
    if (--g_passDepth == 0)
        g_passNumber = 0;
}

uint32_t CCmdUI::CurrentUpdatePass() { return g_passNumber; }

void CCmdUI::Enable(bool on)
{
    if (m_hMenu) {
        ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_hOther) {
        // A control losing the focus while it is disabled would leave the
        // keyboard nowhere: hand it on to the next control first.
        if (!on && ::GetFocus() == m_hOther)
            ::SendMessageA(::GetParent(m_hOther), WM_NEXTDLGCTL, 0, FALSE);
        ::EnableWindow(m_hOther, on);
    }
    // Tells DoUpdate that the enabled state has been settled, even if no handler claims the
    // update.
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check)
{
    if (m_hMenu)
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    else if (m_hOther)
        ::SendMessageA(m_hOther, BM_SETCHECK, WPARAM(check), 0);
}

void CCmdUI::SetText(const char* text)
{
    if (m_hMenu) {
        UINT state = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION);
        // ModifyMenu replaces the item's flags, so the grey, check and break states are carried
        // over to survive the new text.
        state &= MF_DISABLED | MF_GRAYED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK;
        ::ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text ? text : "");
    } else if (m_hOther) {
        ::SetWindowTextA(m_hOther, text ? text : "");
    }
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    // Cleared for each command, so that one object can serve a row of items in turn.
    m_bEnableChanged = false;
    if (!target)
        return false;
    if (target->OnCmdMsg(m_nID, CmdCode::UpdateUI, this))
        return true;
    // With no answer from an update handler, the command is enabled exactly when the target
    // reports a handler for it.
    if (disableIfNoHandler && !m_bEnableChanged)
        Enable(target->OnCmdMsg(m_nID, CmdCode::HasHandler, nullptr));
    return false;
}
