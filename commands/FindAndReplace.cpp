/*
 * Runs the search dialog, or posts a FindCmd built from the last search's settings, which are read
 * from the application object.
 */
#include "commands/FindAndReplace.h"

#include "commands/FindCmd.h"
#include "commands/OVFindReplaceDlg.h"
#include "shell/OVApp.h"
#include "view/OVWindow.h"

bool OpenFindAndReplace(OVWindow* view)
{
    if (!view || !view->GetOVDocument())
        return false;
    OVFindReplaceDlg dialog(view);
    dialog.DoModal();
    return dialog.Posted();
}

bool CanFindAgain(const OVWindow* view)
{
    const OVApp* app = GetOVApp();
    return app && app->m_hasLastFind && !app->m_pszLastFind.empty() && view && view->GetOVDocument();
}

bool FindAgain(OVWindow* view)
{
    if (!CanFindAgain(view))
        return false;
    const OVApp* app = GetOVApp();
    const bool closeWindow = view->IsChartWindow() && app->m_bFindCloseWindow != 0;
    auto* command = new FindCmd;
    // The null replacement makes this a plain find even if the last search replaced text. A
    // command that fails to initialise or cannot be posted is deleted here.
    if (!command->Init(view, app->m_pszLastFind.c_str(), nullptr, false, false, app->m_bFindCaseSensitive != 0,
                       closeWindow, app->m_nFindScope, true) ||
        !view->PostCommand(command)) {
        delete command;
        return false;
    }
    return true;
}
