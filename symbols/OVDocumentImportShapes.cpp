// File > Import > Shapes From...: the custom shapes of another document or
// shape template join this document's shape table.
#include "model/OVDocument.h"

#include "foundation/VDirectory.h"
#include "foundation/VFile.h"
#include "framework/AfxMessageBox.h"
#include "resources/resource.h"

#include <string>

void OVDocument::OnImportShapes()
{
    VFile file;
    if (!file.Init(false))
        return;
    if (!file.ChooseFileToOpen(AfxLoadString(IDS_TITLE_IMPORT_SHAPES).c_str(), VFile::kTemplateOrChartFiles))
        return;
    const std::string path = file.PathName();
    if (path.empty())
        return;
    VDirectory directory;
    // The document's own file is held open by the document, which denies
    // others the writing a shared open would need: its root storage is read.
    if (RootStorageIsFor(path.c_str())) {
        if (directory.AttachStorage(GetRootStorage(), STGM_READ | STGM_SHARE_EXCLUSIVE))
            ReadShapesFromStorage(directory);
        return;
    }
    if (directory.Open(path.c_str(), STGM_READ | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE) == VDirectory::kOpened)
        ReadShapesFromStorage(directory);
}
