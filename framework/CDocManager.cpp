/*
 * Keeps the application's templates and spreads document work over them. File Open asks for a name
 * and passes it to OpenDocumentFile, through the application when there is one; there each
 * template rates the path and the best one opens it, unless the document is open already. Saving,
 * closing and counting visit the templates in the order they were added. That order also decides
 * which template File New uses and which one wins a tie.
 */
#include "framework/CDocManager.h"

#include "framework/AfxMessageBox.h"
#include "framework/CDocTemplate.h"
#include "framework/CDocument.h"
#include "framework/CFileDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"

#include <commdlg.h>

namespace {

std::string FullPath(const char* path)
{
    char full[MAX_PATH * 4];
    DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    // When the buffer is too small the call returns the size it needs, so a length not below the
    // buffer's means nothing usable was written. The path is then used as given.
    if (length == 0 || length >= sizeof full)
        return path;
    return std::string(full, length);
}

} // namespace

IMPLEMENT_RUNTIME_CLASS(CDocManager, CCmdTarget)

CDocManager::CDocManager() = default;

// The templates are owned here, so each must be added once and not deleted elsewhere. A template
// clears the back pointers of documents that are still listed with it.
CDocManager::~CDocManager()
{
    for (CDocTemplate* docTemplate : templates_)
        delete docTemplate;
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate)
        templates_.push_back(docTemplate);
}

void CDocManager::OnFileNew()
{
    // One template: no question which kind of document to make.
    if (!templates_.empty())
        templates_.front()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    std::string fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, nullptr))
        return;
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(fileName.c_str());
    else
        OpenDocumentFile(fileName.c_str());
}

CDocument* CDocManager::OpenDocumentFile(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Templates compare paths as text, so a relative name must be made full first, or a document
    // already open would not be recognised.
    std::string full = FullPath(path);
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (CDocTemplate* docTemplate : templates_) {
        CDocument* match = nullptr;
        CDocTemplate::Confidence confidence = docTemplate->MatchDocType(full.c_str(), match);
        // Relies on the Confidence values rising with the quality of the match. Being strictly
        // greater, it keeps the earlier template when two answer alike.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate;
            open = match;
        }
        // No later template can do better than a document that is already open.
        if (confidence == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
        // Bring the document's first frame forward instead of reading it again.
        if (!open->GetViews().empty())
            if (CFrameWnd* frame = open->GetViews().front()->GetParentFrame())
                frame->ActivateFrame();
        return open;
    }
    return best ? best->OpenDocumentFile(full.c_str()) : nullptr;
}

bool CDocManager::DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, bool openDialog,
                                   CDocTemplate* docTemplate)
{
    std::string filter;
    std::string defaultExtension;
    AppendTemplateFilters(filter, defaultExtension, docTemplate);
    // The template filters come first and the one for all files last. The second bar at the end
    // closes the list.
    filter += AfxLoadString(AFX_IDS_ALLFILTER) + "|*.*||";

    CFileDialog dialog(openDialog, defaultExtension.empty() ? nullptr : defaultExtension.c_str(), fileName.c_str(),
                       flags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), AfxGetMainWindowHandle());
    std::string title = AfxLoadString(titleId);
    dialog.SetTitle(title.empty() ? nullptr : title.c_str());
    // Filter numbers start at 1, so this picks the first template's filter, or the one for all
    // files when no template gave any.
    dialog.m_ofn.nFilterIndex = 1;
    // On cancel fileName keeps what the caller passed in.
    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.GetPathName();
    return true;
}

void CDocManager::AppendTemplateFilters(std::string& filter, std::string& defaultExtension,
                                        CDocTemplate* docTemplate) const
{
    auto addTemplate = [&](CDocTemplate* entry) {
        std::string name, extension;
        if (!entry->GetDocString(name, CDocTemplate::filterName) || name.empty() ||
            !entry->GetDocString(extension, CDocTemplate::filterExt) || extension.empty())
            return;
        // The extension is stored with its dot: the name "Text" and ".txt" add "Text|*.txt|", and
        // the default extension becomes "txt". Later templates add filters but leave that default
        // alone.
        filter += name + "|*" + extension + "|";
        if (defaultExtension.empty())
            defaultExtension = extension.substr(1);
    };
    if (docTemplate)
        addTemplate(docTemplate);
    else
        for (CDocTemplate* entry : templates_)
            addTemplate(entry);
}

// Stops at the first refusal, so the templates after it are not asked, and what was saved before
// it stays saved.
bool CDocManager::SaveAllModified()
{
    for (CDocTemplate* docTemplate : templates_)
        if (!docTemplate->SaveAllModified())
            return false;
    return true;
}

// Does not ask about changes itself; a caller that wants the questions runs SaveAllModified first.
void CDocManager::CloseAllDocuments(bool endSession)
{
    for (CDocTemplate* docTemplate : templates_)
        docTemplate->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() const
{
    int count = 0;
    for (CDocTemplate* docTemplate : templates_)
        count += int(docTemplate->GetDocuments().size());
    return count;
}
