/*
 * Moves the six master page items between the page's controls and the document: formats go to the
 * defaults, prefixes and suffixes to the label table. OnInitDialog and Apply both walk kRows, so
 * the controls of a row and its storage are tied together in one place. The page number row is the
 * exception, because its label field depends on the chosen format and is resolved through
 * PageNumberField. Apply writes nothing unless OnInitDialog got as far as SetShown and the
 * document and defaults still exist.
 */
#include "shell/MPOptsPage.h"

#include "framework/Clock.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVLabelTable.h"
#include "model/OVMasterPage.h"

#include <ctime>

IMPLEMENT_RUNTIME_CLASS(MPOptsPage, PreferencePage)

namespace {

// One row of the page: its controls, its format in the defaults and its
// label slots (the page number's slots follow its format).
struct Row {
    int prefix;
    int suffix;
    int format;
    // A pointer to member, so one loop can read and write a different format field of the defaults
    // for each row.
    int32_t OVDocDefaults::*stored;
    OVLabelTable::Field field;
};

// The kPageNumber field in the first row also serves as a mark: the loops replace it with
// PageNumberField's answer. The other rows use their field as it stands.
const Row kRows[] = {
    {MPOptsPage::kPageNumberPrefix, MPOptsPage::kPageNumberSuffix, MPOptsPage::kPageNumberFormat,
     &OVDocDefaults::pageNumberStyle, OVLabelTable::kPageNumber},
    {MPOptsPage::kFileNamePrefix, MPOptsPage::kFileNameSuffix, MPOptsPage::kFileNameFormat,
     &OVDocDefaults::fileNameStyle, OVLabelTable::kFileName},
    {MPOptsPage::kTitlePrefix, MPOptsPage::kTitleSuffix, MPOptsPage::kTitleFormat,
     &OVDocDefaults::drawingTitleStyle, OVLabelTable::kDrawingTitle},
    {MPOptsPage::kCreatedPrefix, MPOptsPage::kCreatedSuffix, MPOptsPage::kCreatedFormat,
     &OVDocDefaults::createdDateFormat, OVLabelTable::kCreated},
    {MPOptsPage::kModifiedPrefix, MPOptsPage::kModifiedSuffix, MPOptsPage::kModifiedFormat,
     &OVDocDefaults::modifiedDateFormat, OVLabelTable::kModified},
    {MPOptsPage::kPrintedPrefix, MPOptsPage::kPrintedSuffix, MPOptsPage::kPrintedFormat,
     &OVDocDefaults::printedDateFormat, OVLabelTable::kPrinted},
};

// The page number's pair: "Page #" (format 0) or "Page # of #".
OVLabelTable::Field PageNumberField(int format)
{
    return format == 0 ? OVLabelTable::kPageNumber : OVLabelTable::kPageOfCount;
}

// CB_ADDSTRING appends only in an unsorted combo box. The order of the items matters, because the
// selected index is stored as the format: "Full Path" as the second title item is stored as 1.
void AddItems(HWND page, int combo, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        ::SendDlgItemMessageA(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

} // namespace

bool MPOptsPage::OnInitDialog()
{
    PreferencePage::OnInitDialog();
    OVDocument* document = GetDocument();
    if (!document)
        return true;
    // Marks the page as shown before the defaults are checked; Apply therefore tests the defaults
    // again for itself.
    SetShown();
    OVDocDefaults* defaults = GetDefaults();
    if (!defaults)
        return true;

    AddItems(m_hWnd, kPageNumberFormat, {"Page #", "Page # of #"});
    AddItems(m_hWnd, kTitleFormat, {"Drawing Title", "Full Path"});
    AddItems(m_hWnd, kFileNameFormat, {"File Name", "Full Path"});
    // Every date combo lists the formats in order, so an entry's index is
    // its format number.
    const std::time_t now = Clock::Now();
    // With kDateFormatCount at 13 the formats run from 0 to 12. One time is used for all the
    // samples, so the entries differ only in their format.
    for (int32_t format = 0; format < kDateFormatCount; ++format) {
        const std::string sample = FormatMasterDateTime(format, now);
        for (int combo : {kCreatedFormat, kModifiedFormat, kPrintedFormat})
            ::SendDlgItemMessageA(m_hWnd, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sample.c_str()));
    }

    const OVLabelTable& labels = document->GetLabels();
    for (const Row& row : kRows) {
        // A stored format outside the list leaves its combo box without a selection, and Apply
        // then keeps the stored value.
        const int32_t format = defaults->*row.stored;
        ::SendDlgItemMessageA(m_hWnd, row.format, CB_SETCURSEL, WPARAM(format), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so OnCommand does not run here and the page
        // number's pair has to be picked directly.
        const OVLabelTable::Field field = row.field == OVLabelTable::kPageNumber ? PageNumberField(format) : row.field;
        ::SetDlgItemTextA(m_hWnd, row.prefix, labels.Text(OVLabelTable::PrefixSlot(field)));
        ::SetDlgItemTextA(m_hWnd, row.suffix, labels.Text(OVLabelTable::SuffixSlot(field)));
    }
    return true;
}

// Reads the pair from the document's label table, not from the edit fields. It is called when the
// user picks another page number format, so the fields show the texts that belong to that format.
void MPOptsPage::ShowPageNumberPair(int format)
{
    OVDocument* document = GetDocument();
    if (!document || !GetDefaults())
        return;
    const OVLabelTable& labels = document->GetLabels();
    const OVLabelTable::Field field = PageNumberField(format);
    ::SetDlgItemTextA(m_hWnd, kPageNumberPrefix, labels.Text(OVLabelTable::PrefixSlot(field)));
    ::SetDlgItemTextA(m_hWnd, kPageNumberSuffix, labels.Text(OVLabelTable::SuffixSlot(field)));
}

bool MPOptsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // CBN_SELCHANGE arrives after the selection has changed, so CB_GETCURSEL already gives the new
    // format.
    if (LOWORD(wParam) == kPageNumberFormat && HIWORD(wParam) == CBN_SELCHANGE) {
        ShowPageNumberPair(int(::SendDlgItemMessageA(m_hWnd, kPageNumberFormat, CB_GETCURSEL, 0, 0)));
        return true;
    }
    return PreferencePage::OnCommand(wParam, lParam);
}

void MPOptsPage::Apply()
{
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    if (!WasShown() || !document || !defaults)
        return;
    for (const Row& row : kRows) {
        const LRESULT selection = ::SendDlgItemMessageA(m_hWnd, row.format, CB_GETCURSEL, 0, 0);
        // CB_ERR is negative: a combo box with no selection leaves the default as it was.
        if (selection >= 0)
            defaults->*row.stored = int32_t(selection);
    }
    OVLabelTable& labels = document->GetLabels();
    // Runs after the formats are stored, because the page number's row reads its new format to
    // choose the pair to write. With format 1 selected, the texts go to the "Page # of #" slots
    // and the "Page #" slots stay unchanged.
    for (const Row& row : kRows) {
        const OVLabelTable::Field field =
            row.field == OVLabelTable::kPageNumber ? PageNumberField(defaults->*row.stored) : row.field;
        // SetText keeps at most 31 characters.
        labels.SetText(OVLabelTable::PrefixSlot(field), ItemText(row.prefix).c_str());
        labels.SetText(OVLabelTable::SuffixSlot(field), ItemText(row.suffix).c_str());
    }
}
