/*
 * Carries a document through naming, saving and closing, and keeps its list of views in step with
 * the views' pointers back to it. Saving runs from DoFileSave through DoSave to OnSaveDocument,
 * and only a successful write lets SetPathName change the path, the title and the frame captions.
 * Closing asks SaveModified first and then runs OnCloseDocument, which takes the frames down,
 * empties the document and may delete it. The closing flag keeps views that leave during this from
 * starting a second close.
 */
#include "framework/CDocument.h"

#include "framework/AfxMessageBox.h"
#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "resources/resource.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>

namespace {

std::string FileNamePart(const std::string& path)
{
    // The colon counts as a separator so that a path relative to a drive, such as "C:a.txt", also
    // gives "a.txt".
    size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FullPath(const std::string& path)
{
    // The first call returns the size with the terminating null, the second the length without it:
    // 9 and then 8 for "C:\a.txt". A second result that is not smaller than the buffer means the
    // path did not fit, and the path is then used as given.
    DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::string full(needed, '\0');
    DWORD length = ::GetFullPathNameA(path.c_str(), needed, &full[0], nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    return full;
}

} // namespace

IMPLEMENT_RUNTIME_CLASS(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    map.OnCommand(ID_FILE_CLOSE, &ThisClass::OnFileCloseCommand);
    map.OnCommand(ID_FILE_SAVE, &ThisClass::OnFileSave);
    map.OnCommand(ID_FILE_SAVE_AS, &ThisClass::OnFileSaveAs);
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views can outlive the document, so their pointers to it are cleared.
    for (CView* view : views_)
        view->m_pDocument = nullptr;
    if (docTemplate_)
        docTemplate_->RemoveDocument(this);
}

void CDocument::SetTitle(const std::string& title)
{
    title_ = title;
    for (CFrameWnd* frame : Frames()) {
        frame->OnUpdateFrameTitle(true);
        if (CFrameWnd* top = frame->GetTopLevelFrame())
            if (top != frame)
                top->OnUpdateFrameTitle(true);
    }
}

void CDocument::SetPathName(const std::string& path, bool addToRecentFiles)
{
    pathName_ = FullPath(path);
    SetTitle(FileNamePart(pathName_));
    if (addToRecentFiles)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(pathName_.c_str());
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end())
        return;
    // Leaving the other document can close and delete it, if this was its last view and it deletes
    // itself.
    if (view->m_pDocument && view->m_pDocument != this)
        view->m_pDocument->RemoveView(view);
    views_.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto found = std::find(views_.begin(), views_.end(), view);
    if (found == views_.end())
        return;
    views_.erase(found);
    // Cleared before the close below, which may delete this document. Nothing after that close may
    // touch a member.
    view->m_pDocument = nullptr;
    // The last view gone: the document goes with it.
    if (views_.empty() && autoDelete_ && !closing_)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject)
{
    // Works on a copy, so that an OnUpdate that adds or removes views does not upset the loop.
    std::vector<CView*> views = views_;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

std::vector<CFrameWnd*> CDocument::Frames() const
{
    std::vector<CFrameWnd*> frames;
    for (CView* view : views_)
        if (CFrameWnd* frame = view->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
    return frames;
}

bool CDocument::CanCloseFrame(CFrameWnd* frame)
{
    for (CFrameWnd* other : Frames())
        if (other != frame)
            return true; // another frame still shows the document
    return SaveModified();
}

void CDocument::OnFileCloseCommand() { OnFileClose(); }

bool CDocument::OnNewDocument()
{
    DeleteContents();
    // Without a path, the next Save asks for a name.
    pathName_.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const char* /*path*/)
{
    // Reading is the derived document's; at this level there is nothing to
    // read beyond starting empty.
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const char* /*path*/)
{
    SetModifiedFlag(false);
    return true;
}

// Discards changes without asking, so the save question has to come before this call. A nested
// call while frames are going down returns at once.
void CDocument::OnCloseDocument()
{
    if (closing_)
        return;
    // The views going with their frames must not delete the document while
    // it closes them.
    closing_ = true;
    // A frame's going can take others with it (its views' pending edits are
    // made final and may delete drawings whose windows then close), so the
    // list is taken again after each frame; a frame that stays is asked once.
    std::vector<HWND> asked;
    for (;;) {
        CFrameWnd* next = nullptr;
        for (CFrameWnd* frame : Frames())
            if (frame->m_hWnd && std::find(asked.begin(), asked.end(), frame->m_hWnd) == asked.end()) {
                next = frame;
                break;
            }
        if (!next)
            break;
        // Noted before the frame is destroyed, and as a window handle, so that the check never has
        // to look into a frame object that is gone.
        asked.push_back(next->m_hWnd);
        next->DestroyWindow();
    }
    closing_ = false;
    // The contents go after the frames, so views that are closing can still read them.
    DeleteContents();
    if (autoDelete_)
        delete this;
}

void CDocument::DeleteContents() {}

std::string CDocument::NameForPrompt() const
{
    if (!title_.empty())
        return title_;
    return FileNamePart(pathName_);
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;

    std::string text = AfxLoadString(IDS_FW_ASK_TO_SAVE);
    size_t mark = text.find("%1");
    if (mark != std::string::npos)
        text.replace(mark, 2, NameForPrompt());

    // A failed or cancelled save answers false like Cancel does, which stops the close that asked.
    switch (AfxMessageBox(text.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool CDocument::DoSave(const char* path, bool replace)
{
    std::string newName = path ? path : "";
    if (newName.empty()) {
        // The dialog starts from the present path, or from a name made out of the title when there
        // is none.
        newName = pathName_.empty() ? NameForNewFile() : pathName_;
        if (!PromptForSavePath(newName) || newName.empty())
            return false;
    }
    if (!OnSaveDocument(newName.c_str()))
        return false;
    if (replace)
        SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave()
{
    if (pathName_.empty())
        return DoSave(nullptr);
    DWORD attributes = ::GetFileAttributesA(pathName_.c_str());
    // The failure value has every bit set and would look read-only, so it is ruled out first. A
    // file that no longer exists is thus saved under its old path without a question.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(pathName_.c_str());
}

bool CDocument::OnFileClose()
{
    if (!SaveModified())
        return false;
    OnCloseDocument();
    return true;
}

std::string CDocument::NameForNewFile() const
{
    // The title up to the first character a file name had better not hold,
    // with the template's extension.
    std::string name = title_.substr(0, title_.find_first_of(" #%;/\\"));
    std::string extension;
    // With the extension ".txt", the title "Sales 2" gives "Sales.txt". A title that begins with a
    // space gives an empty name, which gets no extension.
    if (docTemplate_ && docTemplate_->GetDocString(extension, CDocTemplate::filterExt) && !extension.empty() &&
        !name.empty())
        name += extension;
    return name;
}

bool CDocument::PromptForSavePath(std::string& path)
{
    CWinApp* app = AfxGetApp();
    // Without a document manager the answer is the same as a cancel, so DoSave stops before
    // anything is written.
    if (!app || !app->m_pDocManager)
        return false;
    return app->m_pDocManager->DoPromptFileName(path, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false,
                                                docTemplate_);
}
