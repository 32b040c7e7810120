// What the rest of the program asks of a live document: built-in field ids,
// symbol managers by kind, the line-route queue, page size and printer
// settings, views, and the commands the document handles itself.
#include "model/OVDocument.h"

#include "foundation/VCommandCenter.h"
#include "framework/AfxMessageBox.h"
#include "framework/KeyState.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "text/OVStyledText.h"

#include <cderr.h>

namespace {

// One slot more than the key count, so a key equal to kDataKeyCount still indexes the table.
constexpr int kKeySlots = kDataKeyCount + 1;
constexpr DWORD kPrintSetupFlags = 0x14000C; // no selection, no page numbers, copies in the mode, no print to file
constexpr int kPrintDialogRetries = 4;

// One set of hooks serves every document. Being local to the function, it is built on first call,
// so hooks can be installed even while other files' statics are still being set up.
OVDocument::SymbolManagerHooks& ManagerHooks()
{
    static OVDocument::SymbolManagerHooks hooks;
    return hooks;
}

OVDocument::RouteQueueHooks& QueueHooks()
{
    static OVDocument::RouteQueueHooks hooks;
    return hooks;
}

OVDocument::RenderHooks& Renderers()
{
    static OVDocument::RenderHooks hooks;
    return hooks;
}

OVDocument::ClearTextLayoutHook& ClearTextLayout()
{
    // The text engine's step until another is installed.
    static OVDocument::ClearTextLayoutHook hook = &ClearStyledTextFieldLayout;
    return hook;
}

constexpr uint16_t kStyledTextFieldType = 0;

// Rounds a length up to whole pages. With a page of 850, a length of 850 gives 850, and 851 gives
// (851 + 849) / 850 = 2 pages, so 1700. The page must be above zero; FitDrawingsToPages sees to
// that before it calls.
int16_t PagesCovering(int length, int page)
{
    const int pages = (length + page - 1) / page;
    const int covered = pages * page;
    // A drawing size is 16 bits: held at the largest rather than wrapped.
    return int16_t(covered > 32767 ? 32767 : covered);
}

} // namespace

// ---- Built-in fields ------------------------------------------------------------

int32_t OVDocument::GetDataKeyField(int key)
{
    // 0 is the answer for a key outside the table as well as for a table that cannot be locked, so
    // callers need test only for 0.
    if (key < 0 || key >= kKeySlots)
        return 0;
    const auto* slots = static_cast<const int32_t*>(LockBlock(m_keyTable));
    const int32_t field = slots ? slots[key] : 0;
    UnlockBlock(m_keyTable);
    return field;
}

// ---- Symbol managers ------------------------------------------------------------

void OVDocument::SetSymbolManagerHooks(const SymbolManagerHooks& hooks)
{
    ManagerHooks() = hooks;
}

SymbolManager* OVDocument::GetSymbolManager(int32_t kind) const
{
    return m_managers[OVManagerSlotForKind(kind)];
}

// False also when the kind has no manager or no hook is installed.
bool OVDocument::ShowsSymbolNumber(int32_t kind) const
{
    SymbolManager* manager = GetSymbolManager(kind);
    const SymbolManagerHooks& hooks = ManagerHooks();
    return manager && hooks.showsSymbolNumber && hooks.showsSymbolNumber(manager, kind);
}

// Managers from an earlier call go first, so the hook starts with empty slots. If the hook fails
// part way, those it had already placed are destroyed too, and no half-filled table is left
// behind.
bool OVDocument::MakeSymbolManagers()
{
    DestroySymbolManagers();
    const SymbolManagerHooks& hooks = ManagerHooks();
    if (!hooks.make)
        return true; // no managers in this program (yet)
    if (!hooks.make(*this, m_managers)) {
        DestroySymbolManagers();
        return false;
    }
    return true;
}

// If slots 0 and 3 hold the same manager, both are cleared at slot 0 and the walk finds slot 3
// empty. The slots are cleared before the destroy hook runs, so a lookup made during destruction
// cannot return the dying manager.
void OVDocument::DestroySymbolManagers()
{
    const SymbolManagerHooks& hooks = ManagerHooks();
    for (int slot = 0; slot < kManagerSlotCount; ++slot) {
        SymbolManager* manager = m_managers[slot];
        if (!manager)
            continue;
        // Slots may share a manager: each is destroyed once.
        for (int other = slot; other < kManagerSlotCount; ++other)
            if (m_managers[other] == manager)
                m_managers[other] = nullptr;
        if (hooks.destroy)
            hooks.destroy(manager);
    }
}

// ---- Commands and the route queue ---------------------------------------------

bool OVDocument::ExecuteCommand(VCommand* command)
{
    // A null command posts nothing, yet the result is still true: it does not tell whether
    // anything was posted.
    if (command)
        GetCommandCenter().PostCommand(this, command);
    return true;
}

void OVDocument::SetRouteQueueHooks(const RouteQueueHooks& hooks)
{
    QueueHooks() = hooks;
}

// Makes the queue on first need. The hook must deliver both the queue and the command that goes
// with it; with either one absent nothing is kept, and the next call tries again.
bool OVDocument::GetRouteQueue()
{
    if (m_routeQueue)
        return true;
    const RouteQueueHooks& hooks = QueueHooks();
    OVRouteLineCmd* queue = nullptr;
    VCommand* command = nullptr;
    if (!hooks.make || !hooks.make(*this, queue, command) || !queue || !command)
        return false;
    // Stored before the command is posted: should posting lead back here, the queue is found and
    // no second one is made.
    m_routeQueue = queue;
    ExecuteCommand(command);
    return true;
}

bool OVDocument::QueueLineRoute(int32_t drawing, OVObjectId object)
{
    return GetRouteQueue() && QueueHooks().queueLine && QueueHooks().queueLine(m_routeQueue, drawing, object, 1);
}

// Differs from QueueLineRoute only in the last argument handed to the hook, 0 in place of 1.
bool OVDocument::QueueLineRoutePlain(int32_t drawing, OVObjectId object)
{
    return GetRouteQueue() && QueueHooks().queueLine && QueueHooks().queueLine(m_routeQueue, drawing, object, 0);
}

// ---- Drawings and views -----------------------------------------------------------

void OVDocument::RedrawObjectsOfKind(int32_t kind)
{
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number))
        if (OVDrawing* drawing = GetDrawing(number))
            drawing->RedrawObjectsOfKind(kind);
}

void OVDocument::InvalidateAllViews()
{
    ForEachView([](OVDrawingWindow* window) {
        // A window object without a window handle is passed over: InvalidateRect given a null
        // handle would repaint every window on the desktop.
        if (HWND handle = window->GetWindowHandle())
            ::InvalidateRect(handle, nullptr, TRUE);
    });
}

void OVDocument::SetRenderHooks(const RenderHooks& hooks)
{
    Renderers() = hooks;
}

// Drawing 0 stands for the top drawing. Null comes back when the drawing does not exist, when the
// format is neither of the two below, or when no hook is installed for it.
HANDLE OVDocument::RenderDrawing(UINT format, int32_t wholeDrawing, int32_t unlockedOnly, int32_t drawing)
{
    OVDrawing* record = GetDrawing(drawing ? drawing : m_topDrawing);
    if (!record)
        return nullptr;
    const RenderHooks& hooks = Renderers();
    if (format == CF_METAFILEPICT && hooks.metafilePict)
        return hooks.metafilePict(*record, wholeDrawing, unlockedOnly);
    if (format == CF_BITMAP && hooks.bitmap)
        return hooks.bitmap(*record, wholeDrawing, unlockedOnly);
    return nullptr;
}

// Hands back the hook it replaces so that the caller can restore it later. Installing null makes
// InvalidateTextLayouts do nothing.
OVDocument::ClearTextLayoutHook OVDocument::SetClearTextLayoutHook(ClearTextLayoutHook hook)
{
    const ClearTextLayoutHook previous = ClearTextLayout();
    ClearTextLayout() = hook;
    return previous;
}

void OVDocument::InvalidateTextLayouts()
{
    VDBAccess* fields = m_fields;
    const ClearTextLayoutHook clear = ClearTextLayout();
    if (!fields || !clear)
        return;
    // The styled text fields are gathered once, up front, so the field list is not walked again
    // for each object of each drawing.
    std::vector<uint32_t> textFields;
    for (uint32_t id = fields->GetFirstFieldId(); id != 0; id = fields->GetNextFieldId(id))
        if (fields->GetFieldType(id) == kStyledTextFieldType)
            textFields.push_back(id);
    // A damaged store may list a drawing or object without its record:
    // what is missing holds no text and is passed over.
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number)) {
        OVDrawing* drawing = GetDrawing(number);
        if (!drawing)
            continue;
        for (OVObjectId id = drawing->FirstObject(kFilterEvery); id != 0; id = drawing->NextObject(id, kFilterEvery)) {
            const OVObjectRecord* object = drawing->GetObject(id);
            if (!object)
                continue;
            const uint32_t record = object->fieldsRecord;
            for (uint32_t field : textFields) {
                // The address serves only as a test that this record has the field. The access it
                // opens is ended before the clear step is given the same record and field.
                if (!record || !fields->GetFieldAddress(record, field))
                    continue;
                fields->EndFieldAccess(record, field);
                clear(*fields, record, field);
            }
        }
    }
}

void OVDocument::SetTitle(const std::string& title)
{
    // The base class has the new title before any window is told to update its own.
    COleServerDoc::SetTitle(title);
    ForEachView([](OVDrawingWindow* window) { window->UpdateTitle(); });
}

void OVDocument::SetPageSize(VPoint size, int32_t scale)
{
    m_pageSize = size;
    m_pageScale = scale;
}

// Each side falls back to letter size separately: a stored width of 0 with a height of 900 gives
// the letter width and keeps 900.
VPoint OVDocument::GetPageSize() const
{
    VPoint size = m_pageSize;
    if (size.h == 0)
        size.h = OVDocument::kLetterWidth;
    if (size.v == 0)
        size.v = OVDocument::kLetterHeight;
    return size;
}

// Works in two passes: the first sizes each drawing except the master page to the whole pages its
// objects reach, the second brings chart windows, the master page's included, into line with the
// sizes. A drawing or object without its record ends the fit at once, before the second pass and
// the redraw.
void OVDocument::FitDrawingsToPages(VPoint oldSize, VPoint newSize)
{
    (void)oldSize;
    const int pageWidth = newSize.h > 0 ? newSize.h : OVDocument::kLetterWidth;
    const int pageHeight = newSize.v > 0 ? newSize.v : OVDocument::kLetterHeight;
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number)) {
        if (number == GetMasterPageDrawing())
            continue;
        OVDrawing* drawing = GetDrawing(number);
        if (!drawing)
            return;
        // Starting at 1 rather than 0 gives an empty drawing one full page instead of no size at
        // all.
        int right = 1, bottom = 1;
        for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
             id = drawing->NextObject(id, kFilterAllListed)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            if (!record)
                return;
            if (record->bounds.right > right)
                right = record->bounds.right;
            if (record->bounds.bottom > bottom)
                bottom = record->bounds.bottom;
        }
        // VPoint takes the vertical part first, hence bottom before right.
        drawing->SetSize(VPoint(PagesCovering(bottom, pageHeight), PagesCovering(right, pageWidth)));
    }
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number)) {
        OVDrawing* drawing = GetDrawing(number);
        if (!drawing)
            continue; // the master page's record may be the missing one
        drawing->ForEachWindow([&](OVDrawingWindow* window) {
            // The scroll extent depends on the window's own zoom, so it is worked out per window,
            // even for two windows on one drawing.
            if (window->IsChartWindow())
                window->SetTotalSize(OVDrawing::ScrollSizeAt(window->GetZoom(), drawing->GetSize()));
        });
    }
    InvalidateAllViews();
}

// ---- Printer ------------------------------------------------------------------------

void OVDocument::GetPrinterPageSize(VPoint& size)
{
    if (m_printer.cachedWidth && m_printer.cachedHeight) {
        size = VPoint(int16_t(m_printer.cachedHeight), int16_t(m_printer.cachedWidth));
        return;
    }
    PRINTDLGA defaults = {};
    defaults.lStructSize = sizeof(defaults);
    if (!m_printer.GetPrinterDefaults(defaults))
        return; // no printer: the caller's size stands
    OVPrinterPage page;
    if (!m_printer.MeasurePrinter(page)) {
        // The printer cannot be reached: start again from the application's
        // printer, once at a time.
        if (m_printerResetGuard == 0) {
            // ResetPageFromPrinter calls back into this method. With the count at 1, a second
            // failure there goes straight to the letter size, so the recursion ends after one
            // level.
            ++m_printerResetGuard;
            ResetPrinterSettings();
            ResetPageFromPrinter();
            --m_printerResetGuard;
        }
        size = VPoint(OVDocument::kLetterHeight, OVDocument::kLetterWidth);
        return;
    }
    // The scale comes of the same query: GetPrinterScale, which follows,
    // need not ask the printer again.
    m_printer.cachedWidth = page.width;
    m_printer.cachedHeight = page.height;
    m_printer.cachedScale = page.scale;
    size = VPoint(int16_t(page.height), int16_t(page.width));
}

int32_t OVDocument::GetPrinterScale()
{
    if (m_printer.cachedScale)
        return m_printer.cachedScale;
    OVPrinterPage page;
    // The fallback of 100 is not cached, so the next call asks the printer again.
    if (!m_printer.MeasurePrinter(page))
        return 100;
    m_printer.cachedScale = page.scale;
    return page.scale;
}

void OVDocument::ResetPageFromPrinter()
{
    // Without this the calls below would answer from the caches and the page would keep the former
    // printer's size.
    ClearPrinterCaches();
    VPoint size;
    GetPrinterPageSize(size);
    // Asked after the size, because a successful size query has already cached the scale.
    const int32_t scale = GetPrinterScale();
    // Read before SetPageSize overwrites it.
    const VPoint old = GetPageSize();
    SetPageSize(size, scale);
    FitDrawingsToPages(old, size);
}

// Runs the dialog on the document's own device blocks and takes back whatever the dialog leaves in
// them, after OK and after a plain cancel alike. Errors that point to a printer that is gone or no
// longer matches drop the blocks and run it again; giving up is reported as IDCANCEL.
INT_PTR OVDocument::DoPrintDialog(PRINTDLGA& dialog)
{
    if (!m_printer.DevMode() || !m_printer.DevNames())
        ResetPrinterSettings();
    m_printer.GiveHandlesTo(dialog);
    // The count allows four retries, so at most five runs: the fifth failure brings it to 5, above
    // the limit.
    for (int retries = 0;;) {
        if (ModalSeam::RunPrintDialog(dialog)) {
            m_printer.TakeHandlesFrom(dialog);
            return IDOK;
        }
        const DWORD error = ModalSeam::LastPrintDialogError();
        // No error code after a failed run means that the user closed or cancelled the dialog.
        if (error == 0) {
            m_printer.TakeHandlesFrom(dialog);
            return IDCANCEL;
        }
        const bool retry = error == PDERR_DNDMMISMATCH || error == PDERR_PRINTERNOTFOUND ||
                           error == PDERR_DEFAULTDIFFERENT;
        // Without blocks to drop, another run would fail the same way.
        if (!retry || (!dialog.hDevMode && !dialog.hDevNames))
            return IDCANCEL;
        // The dialog's blocks are the document's or replace them: free each once.
        if (dialog.hDevMode && dialog.hDevMode != m_printer.DevMode())
            GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames && dialog.hDevNames != m_printer.DevNames())
            GlobalFree(dialog.hDevNames);
        // The document's blocks are freed here, so the dialog's copies of the handles must be
        // nulled before the next run. With both null, the dialog starts from the default printer.
        m_printer.FreeHandles();
        dialog.hDevMode = nullptr;
        dialog.hDevNames = nullptr;
        // A dialog that makes blocks and fails with them on every run would
        // otherwise hold the program here for ever.
        if (++retries > kPrintDialogRetries)
            return IDCANCEL;
    }
}

// ---- Commands -------------------------------------------------------------------------

namespace {
// Shared by all documents; while set, it takes the place of the built-in setup dialog.
OVDocument::PrintSetupHook g_printSetupHook = nullptr;
} // namespace

void OVDocument::SetPrintSetupHook(PrintSetupHook hook) { g_printSetupHook = hook; }

void OVDocument::OnPrintSetup()
{
    // Holding Ctrl and Alt while choosing the command resets the printer settings and the page
    // first, so the dialog opens on the reset settings.
    if (KeyState::IsDown(VK_CONTROL) && KeyState::IsDown(VK_MENU)) {
        ResetPrinterSettings();
        ResetPageFromPrinter();
    }
    if (g_printSetupHook) {
        g_printSetupHook(*this, kPrintSetupFlags);
    } else {
        PRINTDLGA dialog = {};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = MainWindow();
        dialog.Flags = kPrintSetupFlags | PD_PRINTSETUP;
        DoPrintDialog(dialog);
    }
    ClearPrinterCaches();
    // Runs whatever the dialog's outcome, cancel included: the page is measured afresh and the
    // drawings are fitted to it again.
    ResetPageFromPrinter();
}

void OVDocument::OnFilePrint()
{
    // Printing is the chart view's; the document never prints itself.
    ModalSeam::ShowMessageBox(MainWindow(), "OnPrint::Should not be here!", "Help", MB_OK | MB_ICONERROR);
}

// True tells OnCmdMsg that the command is dealt with; false lets it pass on to the base class.
bool OVDocument::OnDocumentCommand(UINT id)
{
    switch (id) {
    case ID_FILE_PRINT_SETUP:
        OnPrintSetup();
        return true;
    case ID_FILE_PRINT:
        OnFilePrint();
        return true;
    case ID_FILE_SAVE_TEMPLATE:
        OnSaveTemplateAs();
        return true;
    case ID_FILE_IMPORT_SHAPES:
        OnImportShapes();
        return true;
    case ID_WINDOW_FONT_MANAGER:
        OnFontManager();
        return true;
    case ID_FILE_EXPORT_WEB:
        OnExportWebFiles();
        return true;
    default:
        return false;
    }
}

// Answers both the enabling of menu items and the question whether a handler exists. The ids must
// match those in OnDocumentCommand: one listed only there would run, but the document would not
// report a handler for it. For other ids the enabled flag is left as it was.
bool OVDocument::OnUpdateDocumentCommand(UINT id, bool& enabled)
{
    switch (id) {
    case ID_FILE_PRINT_SETUP:
    case ID_FILE_PRINT:
    case ID_FILE_SAVE_TEMPLATE:
    case ID_FILE_IMPORT_SHAPES:
    case ID_WINDOW_FONT_MANAGER:
    case ID_FILE_EXPORT_WEB:
        enabled = true;
        return true;
    default:
        return false;
    }
}
