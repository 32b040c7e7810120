/*
 * Hands the system's Insert Object dialog a request that points into this object, then turns the
 * flags, class id and path left in it into one of three ways of making a container item.
 * CreateItem reads what DoModal left behind, so DoModal comes first. The icon picture in the
 * request is freed before each run and by the destructor.
 */
#include "framework/COleInsertDialog.h"

#include "framework/COleClientItem.h"
#include "framework/CWnd.h"
#include "framework/ModalSeam.h"

#include <cstring>

namespace {

void FreeMetafilePicture(HGLOBAL picture)
{
    if (!picture)
        return;
    // The block only holds a handle to the metafile, so freeing the block alone would leak the
    // metafile.
    if (auto* locked = static_cast<METAFILEPICT*>(::GlobalLock(picture))) {
        if (locked->hMF)
            ::DeleteMetaFile(locked->hMF);
        ::GlobalUnlock(picture);
    }
    ::GlobalFree(picture);
}

} // namespace

COleInsertDialog::COleInsertDialog(DWORD flags, CWnd* parent)
{
    std::memset(&io_, 0, sizeof io_);
    io_.cbStruct = sizeof io_;
    io_.dwFlags = flags;
    io_.hWndOwner = parent ? parent->m_hWnd : nullptr;
    io_.lpszFile = file_;
    io_.cchFile = MAX_PATH;
}

COleInsertDialog::~COleInsertDialog() { FreeMetafilePicture(io_.hMetaPict); }

INT_PTR COleInsertDialog::DoModal()
{
    FreeMetafilePicture(io_.hMetaPict);
    io_.hMetaPict = nullptr;
    return ModalSeam::RunInsertObjectDialog(io_) == OLEUI_OK ? IDOK : IDCANCEL;
}

COleInsertDialog::Selection COleInsertDialog::GetSelectionType() const
{
    // The link flag counts only together with the file choice; IOF_CHECKLINK alone still gives
    // createNewItem.
    if (io_.dwFlags & IOF_SELECTCREATEFROMFILE)
        return (io_.dwFlags & IOF_CHECKLINK) ? linkToFile : insertFromFile;
    return createNewItem;
}

DWORD COleInsertDialog::GetDrawAspect() const
{
    return (io_.dwFlags & IOF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
}

bool COleInsertDialog::CreateItem(COleClientItem* item)
{
    if (!item)
        return false;
    bool made = false;
    switch (GetSelectionType()) {
    case createNewItem:
        made = item->CreateNewItem(io_.clsid);
        break;
    case insertFromFile:
        made = item->CreateFromFile(file_);
        break;
    case linkToFile:
        made = item->CreateLinkFromFile(file_);
        break;
    }
    if (made && GetDrawAspect() == DVASPECT_ICON && io_.hMetaPict) {
        // A duplicate, because the dialog later frees its own picture.
        item->SetIconicMetafile(static_cast<HGLOBAL>(::OleDuplicateData(io_.hMetaPict, CF_METAFILEPICT, 0)));
        item->SetDrawAspect(DVASPECT_ICON);
    }
    return made;
}
