/*
 * Builds the filter list for a file dialog, runs the dialog and hands back the chosen path.
 * Opening and saving share one process-wide folder buffer: the first prompt fills it from the
 * profile, and an accepted dialog replaces it in memory only. A cancelled dialog returns false and
 * leaves both the folder and fileName as they were.
 */
#include "shell/OVDocManager.h"

#include "framework/AfxMessageBox.h"
#include "framework/AfxProfile.h"
#include "framework/CDocTemplate.h"
#include "framework/CFileDialog.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "resources/resource.h"

#include <cstring>

namespace {

bool g_folderRead = false;
char g_startingFolder[MAX_PATH] = "";

} // namespace

IMPLEMENT_RUNTIME_CLASS(OVDocManager, CDocManager)

const char* OVDocManager::StartingFolder() { return g_startingFolder; }

void OVDocManager::ResetStartingFolder()
{
    g_folderRead = false;
    g_startingFolder[0] = '\0';
}

bool OVDocManager::DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, bool openDialog,
                                    CDocTemplate* docTemplate)
{
    std::string filter;
    std::string defaultExtension;
    if (openDialog)
        filter += "Common Types|*.OV2;*.OVT;*.OV;*.PDX|";
    AppendTemplateFilters(filter, defaultExtension, docTemplate);
    if (openDialog) {
        filter += AfxLoadString(IDS_FILTER_TEMPLATE) + "|*.OVT|";
        filter += AfxLoadString(IDS_FILTER_OV4) + "|*.OV|";
        filter += AfxLoadString(IDS_FILTER_PDX) + "|*.PDX|";
    }
    // Names and patterns alternate with single bars between them; the double bar ends the list, so
    // this entry must be appended last.
    filter += AfxLoadString(AFX_IDS_ALLFILTER) + "|*.*||";

    CFileDialog dialog(openDialog, defaultExtension.empty() ? nullptr : defaultExtension.c_str(), fileName.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags, filter.c_str(), AfxGetMainWindowHandle());
    std::string title = AfxLoadString(titleId);
    dialog.SetTitle(title.empty() ? nullptr : title.c_str());
    // The open dialog starts on "Common Types", the save dialog on the template's type.
    dialog.m_ofn.nFilterIndex = 1;

    if (!g_folderRead) {
        std::string folder = AfxProfile::GetString("HelpInfo", "DocPath", "");
        ::lstrcpynA(g_startingFolder, folder.c_str(), sizeof g_startingFolder);
        g_folderRead = true;
    }
    dialog.m_ofn.lpstrInitialDir = g_startingFolder[0] ? g_startingFolder : nullptr;

    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.GetPathName();
    // The next dialog starts in the folder of the file just chosen.
    ::lstrcpynA(g_startingFolder, fileName.c_str(), sizeof g_startingFolder);
    // The offset is where the bare name starts, so cutting there keeps the folder with its
    // backslash: for C:\Charts\a.ov2 it is 10, which leaves C:\Charts\. An offset beyond the
    // buffer or the copied text cuts nothing.
    WORD offset = dialog.GetFileNameOffset();
    if (offset < sizeof g_startingFolder && offset <= std::strlen(g_startingFolder))
        g_startingFolder[offset] = '\0';
    return true;
}
