// Pasting other programs' plain formats as new objects: a metafile picture or
// a bitmap becomes a picture object (a metafile), styled or plain text a text
// object whose editor stays open. Each is checked before it is read, and a
// size that would not make a rectangle in the drawing is refused.
#include "view/OVChartWindow.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "storage/ClipboardPictures.h"
#include "storage/HimetricUnits.h"
#include "symbols/OVObjectKind.h"
#include "text/TEEditModality.h"

#include <cstdlib>

namespace {

// The clipboard opened on a window for one scope.
class OpenedClipboard {
public:
    // Opening fails while another window holds the clipboard, so users of this class must ask
    // IsOpen before reading.
    explicit OpenedClipboard(HWND window) : open_(::OpenClipboard(window) != FALSE) {}
    // Closes just what this object opened, on every way out of the scope, early returns included.
    ~OpenedClipboard()
    {
        if (open_)
            ::CloseClipboard();
    }
    // A copy would close the clipboard a second time, so copying is ruled out.
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

// A metafile picture block of the program's (MM_ANISOTROPIC, HIMETRIC
// extents) around `metafile`; null when memory is short.
HGLOBAL NewMetafilePict(HMETAFILE metafile, long width, long height)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    // One test covers a failed allocation and a failed lock; a block that was allocated but could
    // not be locked is freed. The metafile is left to the caller in both cases.
    if (!picture) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    picture->mm = MM_ANISOTROPIC;
    // The extents of this mapping mode are in hundredths of a millimetre: at 96 pixels to the
    // inch, a width of 96 pixels becomes 2540.
    picture->xExt = PixelsToHimetricX(nullptr, int(width));
    picture->yExt = PixelsToHimetricY(nullptr, int(height));
    picture->hMF = metafile;
    ::GlobalUnlock(block);
    return block;
}

// A metafile that plays the bitmap over a white rectangle of its size; null
// when it cannot be recorded.
HMETAFILE RecordBitmap(HBITMAP bitmap, int width, int height, HWND window)
{
    // A null name records in memory instead of a file. The mapping mode has to be set before the
    // window extent, which has an effect just in the scalable modes; the extent then makes one
    // unit stand for one pixel of the bitmap.
    HDC metafile = ::CreateMetaFileA(nullptr);
    if (!metafile)
        return nullptr;
    ::SetMapMode(metafile, MM_ANISOTROPIC);
    ::SetWindowExtEx(metafile, width, height, nullptr);
    ::SetWindowOrgEx(metafile, 0, 0, nullptr);
    HDC windowDC = ::GetDC(window);
    HDC memory = windowDC ? ::CreateCompatibleDC(windowDC) : nullptr;
    bool recorded = false;
    if (memory) {
        // A bitmap can be copied from only while it is selected into a memory DC. The old object
        // is selected back before the DC is deleted, which releases the clipboard's bitmap again.
        if (HGDIOBJ old = ::SelectObject(memory, bitmap)) {
            ::PatBlt(metafile, 0, 0, width, height, WHITENESS);
            recorded = ::StretchBlt(metafile, 0, 0, width, height, memory, 0, 0, width, height, SRCCOPY) != FALSE;
            ::SelectObject(memory, old);
        }
        ::DeleteDC(memory);
    }
    if (windowDC)
        ::ReleaseDC(window, windowDC);
    // Closed even after a failure, because closing is what ends the recording DC and yields a
    // handle that can be deleted. An incomplete recording is then thrown away.
    HMETAFILE made = ::CloseMetaFile(metafile);
    if (!recorded && made) {
        ::DeleteMetaFile(made);
        made = nullptr;
    }
    return made;
}

} // namespace

// Makes a copy the caller owns and gives its size in pixels. Mind the order of the arguments,
// height before width; both are left untouched when null is returned.
HGLOBAL OVChartWindow::CopyMetafilePict(HGLOBAL picture, long* height, long* width)
{
    HGLOBAL copy = ClipboardPictures::CopyMetafilePict(picture, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!copy)
        return nullptr;
    const auto* header = static_cast<const METAFILEPICT*>(::GlobalLock(copy));
    if (!header) {
        ClipboardPictures::FreeMetafilePict(copy);
        return nullptr;
    }
    const long xExt = header->xExt, yExt = header->yExt;
    switch (header->mm) {
    // In this mode a unit is a pixel, so the extents are taken without conversion.
    case MM_TEXT:
        *width = xExt;
        *height = yExt;
        break;
    // For example, 720 twips become 1270 HIMETRIC units, half an inch.
    case MM_TWIPS:
        // 1440 twips to the inch, 2540 HIMETRIC units.
        *width = HimetricToPixelsX(nullptr, ::MulDiv(int(xExt), 2540, 1440));
        *height = HimetricToPixelsY(nullptr, ::MulDiv(int(yExt), 2540, 1440));
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Negative extents give only the picture's proportions: they are
        // taken as its size in HIMETRIC all the same.
        *width = HimetricToPixelsX(nullptr, int(std::labs(xExt)));
        *height = HimetricToPixelsY(nullptr, int(std::labs(yExt)));
        break;
    // Unlike the two modes above, the signs are kept here; PasteMetafile refuses a size that is
    // not positive.
    case MM_HIMETRIC:
        *width = HimetricToPixelsX(nullptr, int(xExt));
        *height = HimetricToPixelsY(nullptr, int(yExt));
        break;
    // Other mapping modes are not converted: the picture gets a fixed size of 10 by 10 pixels.
    default:
        *width = 10;
        *height = 10;
        break;
    }
    ::GlobalUnlock(copy);
    return copy;
}

// Pastes the given picture, or the clipboard's when given is null. The given block is copied and
// stays with the caller; the copy is freed on each failure after it was made.
bool OVChartWindow::PasteMetafile(HGLOBAL given)
{
    OVDrawing* drawing = GetDrawing();
    if (!GetOVDocument() || !drawing)
        return false;
    const VPoint at = PasteInsertionPoint(true);
    long height = 0, width = 0;
    HGLOBAL picture = nullptr;
    if (given) {
        picture = CopyMetafilePict(given, &height, &width);
    } else {
        // The copy is made inside this scope because a handle from GetClipboardData may not be
        // used after the clipboard is closed.
        OpenedClipboard clipboard(m_hWnd);
        if (clipboard.IsOpen())
            picture = CopyMetafilePict(::GetClipboardData(CF_METAFILEPICT), &height, &width);
    }
    if (!picture)
        return false;
    // The sums are tested as long values before they are narrowed to 16 bits below: at 100 down, a
    // height of 40000 gives 40100, which would not fit. The object is made after this test, so a
    // refused picture leaves none behind.
    if (height <= 0 || width <= 0 || !drawing->CanHold(at.v + height, at.h + width)) {
        ClipboardPictures::FreeMetafilePict(picture);
        return false;
    }
    const OVObjectId id = drawing->NewObject(kKindMetafile);
    OVObjectRecord* record = id ? drawing->GetObject(id) : nullptr;
    if (!record) {
        ClipboardPictures::FreeMetafilePict(picture);
        return false;
    }
    // With the insertion point 100 down and 50 across, a picture 200 wide and 80 high gets top
    // 100, left 50, bottom 180 and right 250.
    record->bounds = VRect(at.v, at.h, int16_t(at.v + height), int16_t(at.h + width));
    // From here on the object's record holds the picture's handle, so this method must not free it
    // any more.
    record->pictureData = uint32_t(reinterpret_cast<uintptr_t>(picture));
    drawing->GrowToPages(record->bounds.BottomRight());
    SetModified(true);
    InvalidateObjectInAllViews(id);
    return true;
}

bool OVChartWindow::PasteBitmap()
{
    OVDrawing* drawing = GetDrawing();
    if (!GetOVDocument() || !drawing)
        return false;
    const VPoint at = PasteInsertionPoint(true);
    HMETAFILE metafile = nullptr;
    BITMAP info = {};
    {
        // The clipboard stays open until the bitmap has been recorded, since the bitmap belongs to
        // it. The returns in this block close it as well.
        OpenedClipboard clipboard(m_hWnd);
        if (!clipboard.IsOpen())
            return false;
        auto* bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
        // GetObjectA must come before the size tests, as it fills info; a count other than the
        // structure's size means that there is nothing usable in it.
        if (!bitmap || ::GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
            info.bmHeight <= 0 || !drawing->CanHold(at.v + long(info.bmHeight), at.h + long(info.bmWidth)))
            return false;
        metafile = RecordBitmap(bitmap, info.bmWidth, info.bmHeight, m_hWnd);
    }
    if (!metafile)
        return false;
    HGLOBAL picture = NewMetafilePict(metafile, info.bmWidth, info.bmHeight);
    // The metafile has not been taken over when the block could not be made, so it is deleted by
    // itself. Once the block exists, the two are freed together by FreeMetafilePict.
    if (!picture) {
        ::DeleteMetaFile(metafile);
        return false;
    }
    const OVObjectId id = drawing->NewObject(kKindMetafile);
    OVObjectRecord* record = id ? drawing->GetObject(id) : nullptr;
    if (!record) {
        ClipboardPictures::FreeMetafilePict(picture);
        return false;
    }
    record->bounds = VRect(at.v, at.h, int16_t(at.v + info.bmHeight), int16_t(at.h + info.bmWidth));
    record->pictureData = uint32_t(reinterpret_cast<uintptr_t>(picture));
    drawing->GrowToPages(record->bounds.BottomRight());
    SetModified(true);
    InvalidateObjectInAllViews(id);
    return true;
}

bool OVChartWindow::PasteText()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    if (!document || !drawing)
        return false;
    // An open editor takes the text where its caret is; no new object.
    if (IsTextEditing()) {
        auto* editor = dynamic_cast<TEEditModality*>(GetEditModality());
        return editor && editor->PasteClipboard();
    }
    // A format number of 0 means that there is no styled format to ask for. This check needs no
    // open clipboard; the reading itself is left to the editor.
    const UINT styled = TEEditModality::ClipboardFormat();
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !(styled && ::IsClipboardFormatAvailable(styled)))
        return false;
    const int32_t field = document->GetDataKeyField(kKeySymbolText);
    if (field == 0)
        return false;
    const VPoint at = PasteInsertionPoint(false);
    const OVObjectId id = drawing->NewObject(kKindText);
    OVObjectRecord* record = id ? drawing->GetObject(id) : nullptr;
    if (!record)
        return false;
    const VRect bounds = record->bounds;
    // The size of a new text object is known only once it exists, so this test follows its
    // creation and a refusal has to delete it again.
    if (!drawing->CanHold(at.v + long(bounds.bottom), at.h + long(bounds.right))) {
        drawing->DeleteObject(id);
        return false;
    }
    // The new object's own bounds serve as offsets from the insertion point: 0, 0, 20, 100 at 300
    // down and 40 across become 300, 40, 320, 140.
    record->bounds = VRect(int16_t(at.v + bounds.top), int16_t(at.h + bounds.left), int16_t(at.v + bounds.bottom),
                           int16_t(at.h + bounds.right));
    TEInPlaceEditor::Request request;
    request.object = id;
    request.field = field;
    request.frame = record->bounds;
    // The editor is looked up only after BeginTextEdit succeeded. A failed start and an editor of
    // another type both give null and share the clean-up below.
    auto* editor = BeginTextEdit(request) ? dynamic_cast<TEEditModality*>(GetEditModality()) : nullptr;
    if (!editor) {
        // The edit is cancelled before the object is deleted, so no editor is left working on an
        // object that is gone.
        CancelTextEdit();
        drawing->DeleteObject(id);
        return false;
    }
    if (!editor->PasteClipboard()) {
        // Ending the edit of an empty text object deletes it.
        EndTextEdit(false);
        // Looked up again because the object may already have gone with the edit; deleting by id
        // is left for the case where it is still there.
        if (drawing->GetObject(id))
            drawing->DeleteObject(id);
        return false;
    }
    // The object is fetched anew after the paste, so the pages grow to the bounds it has now and
    // not to those it was created with.
    if (const OVObjectRecord* pasted = drawing->GetObject(id))
        drawing->GrowToPages(pasted->bounds.BottomRight());
    SetModified(true);
    InvalidateObjectInAllViews(id);
    return true;
}
