// The program's Print and Print Setup dialog: the common print dialog on
// the program's own templates, which add an Options group (scale drawing to
// page, print scale; in Print also notecards and which drawings). It
// estimates the pages of the drawing it is bound to, offers that range, and
// writes its options into the document's print settings on OK.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "framework/CPrintDialog.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;

class OVPrintDlg : public CPrintDialog {
public:
    // Control ids of the Options group.
    enum : int {
        kScaleToPage = 12001,
        kScaleEdit = 12002,
        kScaleLabel = 12003,
        kRangeCombo = 12004,
        kPrintNotecards = 12005,
        kRangeLabel = 12006,
        kPercentLabel = 12007,
    };
    // Help topics "Printing a Document" and "Print Setup".
    static constexpr int kPrintHelpTopic = 35;
    static constexpr int kSetupHelpTopic = 18;

    OVPrintDlg(OVDocument* document, bool setupOnly, DWORD flags, HWND parent);

    // File > Print Setup of `document` on the program's template; IDOK or IDCANCEL.
    static INT_PTR RunPrintSetup(OVDocument& document, DWORD flags);

    // Binds the dialog to a drawing (and, for a notecard view, its symbol):
    // its size, used area and the printer page give the page estimate.
    void SetDrawing(OVDocument* document, int32_t drawing, OVObjectId notecardSymbol);
    // The printer's page in points and its zoom at 100 percent; false when
    // there is no printer to ask (the defaults 612 x 792 at 100 stand).
    bool QueryPrinterPage(VPoint& pageSize, int32_t& zoom);
    void EstimatePageCount();
    void UpdateControls();

    bool IsSetupOnly() const { return (m_pd.Flags & PD_PRINTSETUP) != 0; }
    bool IsPrintDialog() const { return !IsSetupOnly(); }
    int16_t GetFromPage() const { return fromPage_; }
    int16_t GetToPage() const { return toPage_; }
    OVObjectId GetNotecardObject() const { return notecardSymbol_; }
    bool IsSingleNotecard() const { return singleNotecard_ != 0; }
    bool IsSpecialDrawing() const { return specialDrawing_ != 0; }
    int16_t GetEstimate() const { return estimate_; }

    // Controls anywhere below `window` (whatever window holds the
    // template's controls); a control not found is ignored.
    static HWND FindDlgItemDeep(HWND window, int id);
    static void EnableDlgItemDeep(HWND window, int id, bool enable);
    static void ShowDlgItemDeep(HWND window, int id, bool show);

    // The working copies of the options.
    int16_t printScale = 100;
    uint8_t scaleToPage = 0;
    uint8_t printNotecards = 0;
    int16_t printRange = 1;

protected:
    BOOL OnInitDialog() override;
    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Recompute();
    void OnOK();

    OVDocument* document_ = nullptr;
    int32_t drawing_ = 0;
    VPoint printerPage_;
    int32_t printerZoom_ = 100;
    uint8_t singleNotecard_ = 0;
    uint8_t specialDrawing_ = 0;
    VPoint drawingSize_;
    VRect usedBounds_;
    int16_t estimate_ = 0;
    int16_t firstPage_ = 0;
    // All pages until OK reads the range.
    int16_t fromPage_ = 1;
    int16_t toPage_ = 32767;
    OVObjectId notecardSymbol_ = 0;
};
