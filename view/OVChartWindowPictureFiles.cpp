// File > Import > Graphic File places a picture file as a DIB picture object;
// File > Export > Graphic File saves the drawing as a picture file.
#include "view/OVChartWindow.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VMemoryHandle.h"
#include "framework/CCmdUI.h"
#include "framework/CFileDialog.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/OVImageFile.h"
#include "symbols/OVObjectKind.h"

#include <memory>

namespace {

// Each entry is a label and a pattern parted by a bar, and semicolons join several patterns into
// one entry. The double bar closes the list.
const char kImportFilter[] = "Common Types|*.BIF;*.BMP;*.JPG;*.PCX;*.TGA;*.TIF|"
                             "Windows Bitmap (*.BMP)|*.BMP|"
                             "JPeg Files (*.JPG)|*.JPG|"
                             "BIF Files (*.BIF)|*.BIF|"
                             "PCX Files (*.PCX)|*.PCX|"
                             "TGA Files (*.TGA)|*.TGA|"
                             "TIFF Files (*.TIF)|*.TIF|"
                             "All Files (*.*)|*.*||";
// There is no mixed or catch-all entry here, because OnExportGraphicFile takes the format from the
// extension of the chosen name.
const char kExportFilter[] = "Windows Bitmap (*.BMP)|*.BMP|"
                             "JPeg Files (*.JPG)|*.JPG|"
                             "BIF Files (*.BIF)|*.BIF|"
                             "PCX Files (*.PCX)|*.PCX|"
                             "TGA Files (*.TGA)|*.TGA|"
                             "TIFF Files (*.TIF)|*.TIF|";

// A picture's block is saved as its size and bytes in one stream block.
constexpr SIZE_T kLargestStoredDib = VMemoryHandle::kMaxSize - 4;

} // namespace

// Import and graphic export stay enabled without a document, so their handlers below test for a
// drawing themselves. Text and notecard export are greyed in that case.
void OVChartWindow::AddExportHandlers(MessageMap& map)
{
    map.OnCommand(kImportGraphicCommand, &OVChartWindow::OnImportGraphicFile);
    map.OnUpdate(kImportGraphicCommand, &OVChartWindow::OnUpdateAlwaysEnabled);
    map.OnCommand(kExportGraphicCommand, &OVChartWindow::OnExportGraphicFile);
    map.OnUpdate(kExportGraphicCommand, &OVChartWindow::OnUpdateAlwaysEnabled);
    map.OnCommand(kExportTextCommand, &OVChartWindow::OnExportText);
    map.OnUpdate(kExportTextCommand, &OVChartWindow::OnUpdateExportWithDocument);
    map.OnCommand(kExportNotecardsCommand, &OVChartWindow::OnExportNotecards);
    map.OnUpdate(kExportNotecardsCommand, &OVChartWindow::OnUpdateExportWithDocument);
    map.OnCommand(kExportHierarchyCommand, &OVChartWindow::OnExportHierarchy);
    map.OnUpdate(kExportHierarchyCommand, &OVChartWindow::OnUpdateAlwaysEnabled);
}

void OVChartWindow::OnUpdateAlwaysEnabled(CCmdUI* ui)
{
    ui->Enable(true);
}

void OVChartWindow::OnUpdateExportWithDocument(CCmdUI* ui)
{
    ui->Enable(GetOVDocument() != nullptr);
}

// Cancel changes nothing. ImportGraphicFile takes a plain path and does its own checks and error
// messages, so it does not depend on this dialog.
void OVChartWindow::OnImportGraphicFile()
{
    CFileDialog dialog(true, nullptr, nullptr, 0, kImportFilter, m_hWnd);
    if (dialog.DoModal() != IDOK)
        return;
    ImportGraphicFile(dialog.GetPathName().c_str());
}

// Returns true only once the command is posted. Until the record takes the DIB handle this
// function owns the global block, and each early return after loading has to free it.
bool OVChartWindow::ImportGraphicFile(const char* fileName)
{
    OVDrawing* drawing = GetDrawing();
    if (!GetOVDocument() || !drawing)
        return false;
    OVImageFile image;
    HGLOBAL dib = nullptr;
    int32_t width = 0, height = 0;
    if (image.Load(fileName, OVImageFile::kTypeNone)) {
        width = image.Width();
        height = image.Height();
        dib = image.ToDib();
    }
    // The size and the DIB are taken out first, because the decoded image is released here while
    // the DIB block lives on.
    image.FreeImage();
    // One test covers a failed load, an empty size and a failed conversion, since the three values
    // keep their zero defaults if loading fails. A DIB can exist beside a bad size, hence the
    // inner check.
    if (width <= 0 || height <= 0 || !dib) {
        if (dib)
            ::GlobalFree(dib);
        ModalSeam::ShowMessageBox(m_hWnd,
                                  "There was an error trying to open the picture.\n"
                                  "Make sure the file is a valid picture format.",
                                  "Error", MB_ICONERROR);
        return false;
    }
    // The press gives the picture's top left corner. The sums below are made in long because
    // rectangle edges have 16 bits: 30000 plus a height of 5000 is 35000, which would wrap to a
    // negative edge if narrowed before the check.
    const VPoint at = SnapPoint(GetLastPress(), 0);
    // A picture that no drawing can hold, or that the document could not
    // save, is refused before it becomes an object.
    if (!drawing->CanHold(long(at.v) + height, long(at.h) + width) || ::GlobalSize(dib) > kLargestStoredDib) {
        ::GlobalFree(dib);
        ModalSeam::ShowMessageBox(m_hWnd,
                                  "The picture is too large to be placed in a drawing.\n"
                                  "Make the picture smaller and import it again.",
                                  "Error", MB_ICONERROR);
        return false;
    }
    // The pointer owns the command until it is posted, so each return before that destroys it.
    std::unique_ptr<CreateSymbolCmd> command(new CreateSymbolCmd);
    const VRect rect(at.v, at.h, int16_t(at.v + height), int16_t(at.h + width));
    // A failed Init or AddNewSymbol gives id 0, which skips the lookup, so these failures all meet
    // in the one null test below.
    const OVObjectId id = command->Init(drawing, true) ? command->AddNewSymbol(kKindDib, rect) : 0;
    OVObjectRecord* record = id ? drawing->GetObject(id) : nullptr;
    if (!record) {
        ::GlobalFree(dib);
        return false;
    }
    // From here the DIB belongs to the object, so the failure path after this must not free it.
    record->pictureData = uint32_t(reinterpret_cast<uintptr_t>(dib));
    drawing->GrowToPages(rect.BottomRight());
    if (!PostCommand(command.get()))
        return false; // the command's objects go with it
    command.release();
    SetModified(true);
    InvalidateObjectInAllViews(id);
    Invalidate(false);
    return true;
}

void OVChartWindow::OnExportGraphicFile()
{
    OVDrawing* drawing = GetDrawing();
    // The default extension is added when the user types none, so that the name has one to choose
    // the format by.
    CFileDialog dialog(false, "BMP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kExportFilter, m_hWnd);
    if (dialog.DoModal() != IDOK || !drawing)
        return;
    // The extension decides the format, not the filter picked: chart.jpg typed under the bitmap
    // filter is still looked up as JPG.
    const std::string path = dialog.GetPathName();
    if (!drawing->ExportGraphicFile(path.c_str(), OVImageFile::TypeFromExtension(path.c_str()), nullptr))
        ModalSeam::ShowMessageBox(m_hWnd,
                                  "Failed to save the picture.\n"
                                  "Make sure target drive is not full or write protected.",
                                  "Save Error", MB_ICONERROR);
}
