// File > Print of one notecard: its styled text laid out in a column
// centred on the page, broken into pages of whole lines, each page under
// the notecard's heading (page 1) and over its page label.
#include "view/OVWindow.h"

#include "foundation/VMemoryObject.h"
#include "foundation/imgPort.h"
#include "framework/CPrintDialog.h"
#include "framework/CPrintInfo.h"
#include "framework/PrintAbort.h"
#include "framework/PrintDevice.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"
#include "view/OVNotecardPrint.h"
#include "view/OVPrintingDlg.h"

#include <algorithm>
#include <vector>

namespace {

// The text column keeps this far from the page's top and bottom.
constexpr int16_t kMargin = 24;
constexpr int16_t kNarrowestText = 72;
// A lent port for which the engine never asks its view.
constexpr int32_t kKeptPortUses = 10000;

// The engine, released on every way out.
class ScopedEditor {
public:
    ScopedEditor() : editor_(new TEEditModality) {}
    ~ScopedEditor()
    {
        editor_->LendPort(nullptr, 0);
        editor_->Release();
    }
    ScopedEditor(const ScopedEditor&) = delete;
    ScopedEditor& operator=(const ScopedEditor&) = delete;
    TEEditModality* operator->() const { return editor_; }

private:
    TEEditModality* editor_;
};

// The notecard's stored text, empty when the symbol has none.
std::vector<uint8_t> ReadNotecard(OVDocument& document, const OVObjectRecord& record)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyNoteCard);
    if (!fields || field <= 0 || !record.fieldsRecord)
        return {};
    const uint32_t length = fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
    if (length == 0)
        return {};
    std::vector<uint8_t> value(length);
    const uint32_t read = fields->GetField(record.fieldsRecord, uint32_t(field), value.data(), length);
    fields->EndFieldAccess(record.fieldsRecord, uint32_t(field));
    if (read != length)
        return {};
    return value;
}

} // namespace

bool OVWindow::PrintNotecard(int32_t drawingNumber, OVObjectId symbol, int32_t zoom, VPoint pageSize,
                             CPrintInfo& info, HDC printer, OVPrintingDlg& printing)
{
    // What there is not to print is no failure: the job goes on.
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = document && drawingNumber != 0 ? document->GetDrawing(drawingNumber) : nullptr;
    const OVObjectRecord* record = drawing && symbol != 0 ? drawing->GetObject(symbol) : nullptr;
    if (!record)
        return true;
    std::vector<uint8_t> value = ReadNotecard(*document, *record);
    if (value.empty())
        return true;

    // The width the notecard was edited at, within the page.
    int16_t width = pageSize.h;
    VPoint box;
    if (GetStyledTextBox(value.data(), uint32_t(value.size()), &box) && box.h >= kNarrowestText)
        width = std::min(box.h, pageSize.h);
    const VRect layout(0, 0, pageSize.v, width);
    const int16_t left = int16_t((pageSize.h >> 1) - (width >> 1));
    const VRect text(kMargin, left, int16_t(pageSize.v - kMargin), int16_t(left + width));

    const OVDocDefaults* defaults = document->GetDefaults();
    const int16_t tabs = defaults && defaults->tabInterval > 0 && defaults->tabInterval <= 0x7FFF
                             ? int16_t(defaults->tabInterval)
                             : TEEditModality::kDefaultTabWidth;
    ScopedEditor editor;
    if (!editor->Open(this, nullptr, layout, tabs, TEEditModality::kUnshownMode))
        return true;

    // Laid out with the view's port, which the engine keeps for itself.
    std::vector<TEEditModality::PageRange> pages;
    {
        imgPort* viewPort = AcquirePort();
        if (!viewPort)
            return true;
        editor->LendPort(viewPort, kKeptPortUses);
        VMemoryObject stream;
        stream.AttachBuffer(value.data(), uint32_t(value.size()));
        bool read = stream.Open(VStream::kRead);
        if (read) {
            read = editor->ReadStyledText(&stream);
            stream.Close();
        }
        if (read)
            editor->CollectPrintLines(VPoint(int16_t(text.Height()), int16_t(text.Width())), &pages);
        editor->LendPort(nullptr, 0);
        ReleasePort(viewPort);
    }
    if (pages.empty())
        return true;

    const CPrintDialog* dialog = info.GetDialog();
    const int copies = dialog ? dialog->GetCopies() : 1;
    const int repeats = dialog && !dialog->PrintCollate() && copies > 0 ? copies : 1;
    printing.SetItemText(OVPrintingDlg::kTitleItem, OVNotecardPrint::GetNotecardHeading(document, drawingNumber, symbol));

    PrintDevice& device = PrintDevice::Current();
    const int32_t count = int32_t(pages.size());
    for (int32_t page = 1; page <= count; ++page) {
        const std::string label = OVNotecardPrint::PageLabel(nullptr, page, count);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            info.m_nCurPage = UINT(page);
            static_cast<CView*>(this)->OnPrepareDC(printer, &info);
            printing.ShowPageLabel(label);
            if (!info.m_bContinuePrinting || device.StartPage(printer) < 0)
                return false;
            HDC pageDC = device.PageDC(printer);
            static_cast<CView*>(this)->OnPrepareDC(pageDC, &info);
            imgPort* port = new imgPort;
            editor->LendPort(port, kKeptPortUses);
            port->BeginDraw(pageDC, nullptr, true, 0);
            port->SetZoom(uint16_t(std::clamp<int32_t>(zoom, 1, 0xFFFF)));
            OVNotecardPrint::DrawNotecardPageLabel(document, drawingNumber, symbol, port, text, page, count);
            editor->OffsetLines(text.TopLeft(), text.BottomRight(), pages[size_t(page - 1)]);
            port->EndDraw();
            editor->LendPort(nullptr, 0);
            port->Release();
            if (device.EndPage(printer) < 0 || !PrintAbort::Proc(printer, 0))
                return false;
        }
    }
    return true;
}
