#include "framework/CDocument.h"

#include "framework/AfxMessageBox.h"
#include "resources/resource.h"

#include <windows.h>

namespace {

std::string FileNamePart(const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FullPath(const std::string& path)
{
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

CDocument::CDocument() = default;
CDocument::~CDocument() = default;

void CDocument::SetTitle(const std::string& title) { title_ = title; }

void CDocument::SetPathName(const std::string& path, bool /*addToRecentFiles*/)
{
    // FIXME: add the path to the application's recently used files once the
    // application keeps them.
    pathName_ = FullPath(path);
    SetTitle(FileNamePart(pathName_));
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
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

void CDocument::OnCloseDocument()
{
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
        newName = pathName_.empty() ? title_ : pathName_;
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

bool CDocument::PromptForSavePath(std::string& /*path*/)
{
    // FIXME: ask the document manager for its save dialog once it exists.
    return false;
}
