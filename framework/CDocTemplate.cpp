/*
 * Ties a document class to the frame and view classes that show it, and to the strings, menus and
 * accelerators of one resource id. Opening makes the document, then its frame, then fills the
 * document with new or stored data, and only then runs the frame's initial update. documents_ and
 * each document's docTemplate_ point at each other, and AddDocument and RemoveDocument keep the
 * two in step. The template does not own its documents, but it does own the menus it loads.
 */
#include "framework/CDocTemplate.h"

#include "framework/AfxMessageBox.h"
#include "framework/CCreateContext.h"
#include "framework/CDocument.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"

#include <algorithm>
#include <cstring>

namespace {

HINSTANCE Instance() { return ::GetModuleHandleA(nullptr); }

// The extension with its dot. Looking only behind the last backslash keeps a dot in a folder name
// out: "C:\a.b\read" gives an empty text, "C:\a.b\read.txt" gives ".txt".
std::string Extension(const char* path)
{
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot ? std::string(dot) : std::string();
}

// The destructor puts the former cursor back, so an exception or an early return while a document
// is read restores it too.
class WaitCursor {
public:
    WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)))) {}
    ~WaitCursor() { ::SetCursor(previous_); }

private:
    HCURSOR previous_;
};

} // namespace

IMPLEMENT_RUNTIME_CLASS(CDocTemplate, CCmdTarget)
IMPLEMENT_RUNTIME_CLASS(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : resourceId_(resourceId), documentClass_(documentClass), frameClass_(frameClass), viewClass_(viewClass)
{
    docStrings_ = AfxLoadString(resourceId);
    sharedMenu_ = ::LoadMenuA(Instance(), MAKEINTRESOURCEA(resourceId));
    sharedAccelerators_ = ::LoadAcceleratorsA(Instance(), MAKEINTRESOURCEA(resourceId));
}

CDocTemplate::~CDocTemplate()
{
    // Documents outliving the template no longer tell it they go.
    for (CDocument* document : documents_)
        document->docTemplate_ = nullptr;
    for (HMENU menu : {sharedMenu_, embeddingMenu_, inPlaceMenu_})
        if (menu)
            ::DestroyMenu(menu);
    // Accelerator tables from resources are freed with the program.
}

// The resource string holds its parts separated by line feeds, counted from 0. In "a\nb\n\nd" part
// 1 is "b", part 2 is present but empty and still answers true, and part 4 answers false with the
// text cleared. Callers therefore test for empty text as well.
bool CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const
{
    size_t start = 0;
    for (int part = 0; part < index; ++part) {
        start = docStrings_.find('\n', start);
        if (start == std::string::npos) {
            text.clear();
            return false;
        }
        ++start;
    }
    size_t end = docStrings_.find('\n', start);
    text = docStrings_.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

void CDocTemplate::SetContainerInfo(UINT containerResourceId) { containerResourceId_ = containerResourceId; }

void CDocTemplate::SetServerInfo(UINT embeddingResourceId, UINT inPlaceResourceId,
                                 const CRuntimeClass* inPlaceFrameClass, const CRuntimeClass*)
{
    // A second call replaces the menus, so the ones from an earlier call are freed first.
    if (embeddingMenu_)
        ::DestroyMenu(embeddingMenu_);
    if (inPlaceMenu_)
        ::DestroyMenu(inPlaceMenu_);
    embeddingMenu_ = ::LoadMenuA(Instance(), MAKEINTRESOURCEA(embeddingResourceId));
    inPlaceMenu_ = inPlaceResourceId ? ::LoadMenuA(Instance(), MAKEINTRESOURCEA(inPlaceResourceId)) : nullptr;
    inPlaceFrameClass_ = inPlaceFrameClass;
    inPlaceResourceId_ = inPlaceResourceId;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    // A document belongs to one template at a time, so it leaves the former list before the
    // pointer moves.
    if (document->docTemplate_ && document->docTemplate_ != this)
        document->docTemplate_->RemoveDocument(document);
    document->docTemplate_ = this;
    // Adding a document again changes nothing; a second entry would have it asked and counted
    // twice.
    if (std::find(documents_.begin(), documents_.end(), document) == documents_.end())
        documents_.push_back(document);
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
    // The pointer may already name another template, and that link must stay.
    if (document->docTemplate_ == this)
        document->docTemplate_ = nullptr;
}

// An open document counts before the extension does, and both comparisons ignore case. The path
// must be full, as it is compared with the stored one as text. Any other file still gets
// yesAttemptForeign, so the template can be chosen when no other knows the extension.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match)
{
    match = nullptr;
    for (CDocument* document : documents_)
        if (!document->GetPathName().empty() && ::lstrcmpiA(document->GetPathName().c_str(), path) == 0) {
            match = document;
            return yesAlreadyOpen;
        }
    std::string extension;
    if (GetDocString(extension, filterExt) && !extension.empty() &&
        ::lstrcmpiA(Extension(path).c_str(), extension.c_str()) == 0)
        return yesAttemptNative;
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CCmdTarget* made = documentClass_ ? documentClass_->CreateObject() : nullptr;
    auto* document = dynamic_cast<CDocument*>(made);
    if (!document) {
        // A class that made some other kind of object gives a null cast, and that object would
        // leak without this. When nothing was made the delete has no effect.
        delete made;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    return CreateNewFrame(document, other, nullptr);
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other, const CRuntimeClass* viewClass)
{
    // Lives on the stack, so the frame may use it only while LoadFrame runs.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    // A class given by the caller replaces the template's own view class for this frame alone.
    context.m_pNewViewClass = viewClass ? viewClass : viewClass_;
    context.m_pNewDocTemplate = this;

    CCmdTarget* made = frameClass_ ? frameClass_->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    CWnd* parent = app ? app->m_pMainWnd : nullptr;
    if (!frame->LoadFrame(resourceId_, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, parent, &context)) {
        // A frame that failed to load does not delete itself.
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, bool makeVisible)
{
    frame->InitialUpdateFrame(document, makeVisible);
}

bool CDocTemplate::SaveAllModified()
{
    // Works on a copy, because saving runs document code that could change documents_ and
    // invalidate the iterators of this loop.
    std::vector<CDocument*> documents = documents_;
    for (CDocument* document : documents)
        if (!document->SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments(bool)
{
    while (!documents_.empty()) {
        CDocument* document = documents_.front();
        // Read before the close, since an auto-deleting document may no longer exist afterwards.
        bool autoDelete = document->GetAutoDelete();
        // The loop ends only when the list is empty, so it relies on an auto-deleting document
        // taking itself off the list as it closes.
        document->OnCloseDocument();
        // A document that stays (not auto-deleting) leaves the list anyway.
        if (!autoDelete)
            RemoveDocument(document);
    }
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (!document) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    bool autoDelete = document->GetAutoDelete();
    document->SetAutoDelete(false); // a failed frame must not take the document with it
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    // Restored before any data is read, so from here on the document has its usual lifetime. While
    // the flag was off this function alone answered for the document, hence the delete below. The
    // later failures destroy the frame instead and delete nothing here.
    document->SetAutoDelete(autoDelete);
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete document;
        return nullptr;
    }

    if (!path) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only once the new document has succeeded, so a failed attempt does not use up a
        // number.
        ++untitledCount_;
    } else {
        bool opened;
        {
            WaitCursor wait;
            opened = document->OnOpenDocument(path);
        }
        if (!opened) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Set only after the file was read, so a failed open leaves no document recorded under
        // this path.
        document->SetPathName(path);
    }
    // Comes last so that the views' first update finds the document's data in place.
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document)
{
    std::string name;
    // The number is one above the documents made so far: with the name "Doc" and a count of 2 the
    // title is "Doc3". Without a name in the resource string the title has no number.
    if (GetDocString(name, docName) && !name.empty())
        name += std::to_string(untitledCount_ + 1);
    else
        name = "Untitled";
    document->SetTitle(name);
}
