/*
 * Forwards help requests, and refreshes documents through OVApp when the running application is
 * one, else by walking the documents of each template.
 */
#include "text/TextShellServices.h"

#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "shell/HelpTopics.h"
#include "shell/OVApp.h"

namespace TextShellServices {

void ShowHelp(int topic) { ShowHelpTopic(topic); }

void RefreshAllDocuments()
{
    CWinApp* app = AfxGetApp();
    if (auto* program = dynamic_cast<OVApp*>(app)) {
        program->RefreshAllDocuments();
        return;
    }
    if (!app || !app->m_pDocManager)
        return;
    for (CDocTemplate* docTemplate : app->m_pDocManager->GetTemplates())
        for (CDocument* document : docTemplate->GetDocuments())
            if (auto* chart = dynamic_cast<OVDocument*>(document)) {
                // Layouts are dropped before the views are invalidated, so the repaint does not
                // use old ones.
                chart->InvalidateTextLayouts();
                chart->InvalidateAllViews();
            }
}

} // namespace TextShellServices
