// Saving into a file without putting the old one at risk: the document is
// written to a new compound file in the same folder, committed and closed,
// and only then moved over the old file in one step. A save that fails at
// any point leaves the old file as it was and removes the new one.
#include "model/OVDocument.h"

#include "foundation/VDirectory.h"
#include "foundation/VFile.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "resources/resource.h"

#include <string>

namespace {

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(size_t(length - 1));
    return wide;
}

// A new empty file in the folder of `path`, so that the final move stays on
// one volume; empty when none can be made there.
std::string TemporaryFileBeside(const char* path)
{
    char full[MAX_PATH];
    char* name = nullptr;
    const DWORD length = ::GetFullPathNameA(path, sizeof full, full, &name);
    if (length == 0 || length >= sizeof full || !name)
        return std::string();
    std::string folder(full, size_t(name - full));
    if (folder.empty())
        folder = ".";
    char temporary[MAX_PATH];
    if (::GetTempFileNameA(folder.c_str(), "ov2", 0, temporary) == 0)
        return std::string();
    return temporary;
}

} // namespace

OVDocument::FileSave OVDocument::SaveCompoundFile(const char* path, bool asTemplate, bool reopenAsRoot)
{
    if (!path || !*path)
        return FileSave::kCannotCreate;
    const std::string temporary = TemporaryFileBeside(path);
    if (temporary.empty())
        return FileSave::kCannotCreate;
    const std::wstring wideTemporary = Widen(temporary);

    bool written = false;
    {
        IStorage* storage = nullptr;
        if (FAILED(::StgCreateDocfile(wideTemporary.c_str(),
                                      STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)) ||
            !storage) {
            ::DeleteFileA(temporary.c_str());
            return FileSave::kCannotCreate;
        }
        VDirectory directory;
        if (directory.AttachStorage(storage, STGM_READWRITE | STGM_SHARE_EXCLUSIVE)) {
            written = asTemplate ? WriteTemplateToStorage(directory) : WriteToStorage(directory);
            written = written && SUCCEEDED(storage->Commit(STGC_DEFAULT));
        }
        storage->Release();
    }
    if (!written) {
        ::DeleteFileA(temporary.c_str());
        return FileSave::kWriteFailed;
    }

    // The file may be this document's own root storage: it is let go of
    // before the move and opened again after it, whatever the move did.
    const bool heldOpen = RootStorageIsFor(path);
    if (heldOpen)
        SetRootStorage(nullptr);
    const bool moved =
        ::MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved)
        ::DeleteFileA(temporary.c_str());
    if (heldOpen || (moved && reopenAsRoot))
        ReopenRootStorage(path);
    return moved ? FileSave::kSaved : FileSave::kCannotReplace;
}

void OVDocument::OnSaveTemplateAs()
{
    VFile file;
    if (!file.Init(false, "Template.OVT"))
        return;
    if (!file.ChooseFileToSave(AfxLoadString(IDS_TITLE_SAVE_TEMPLATE).c_str(), VFile::kTemplateFiles))
        return;
    const std::string path = file.PathName();
    if (path.empty())
        return;
    if (SaveCompoundFile(path.c_str(), true, false) != FileSave::kSaved)
        ModalSeam::ShowMessageBox(MainWindow(), "Failed to save the shape template.", "Error", MB_OK | MB_ICONERROR);
}
