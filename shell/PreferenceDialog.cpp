/*
 * Builds the sheet from five page members, ends it through ApplyAll when a page reports OK or
 * Cancel, and finds out whether an OK altered the document. For that it copies the edited records
 * into a byte string before and after the pages apply, and only a difference sets the modified
 * flag. The page order is chosen once, in the constructor, and HelpContext has to follow it. The
 * two static openers differ only in that order.
 */
#include "shell/PreferenceDialog.h"

#include "framework/CWinApp.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVFieldStyle.h"
#include "model/OVNumberFormat.h"
#include "model/VDBAccess.h"
#include "shell/HelpTopics.h"
#include "view/OVWindow.h"

#include <cstdint>
#include <vector>

IMPLEMENT_RUNTIME_CLASS(PreferenceDialog, CPropertySheet)

namespace {

// Copies the record as it lies in memory, so a change behind a pointer member would not show in
// the comparison. A null record adds nothing.
template <class T>
void Append(std::vector<uint8_t>& bytes, const T* record)
{
    if (!record)
        return;
    const auto* first = reinterpret_cast<const uint8_t*>(record);
    bytes.insert(bytes.end(), first, first + sizeof(T));
}

// The bytes of what the sheet edits in the document: the defaults, the
// master-page labels, and the look and format of symbol numbers.
std::vector<uint8_t> StoredState(OVDocument* document)
{
    std::vector<uint8_t> bytes;
    if (!document)
        return bytes;
    Append(bytes, document->GetDefaults());
    Append(bytes, &document->GetLabels());
    if (VDBAccess* fields = document->GetFieldsDatabase()) {
        const uint32_t field = uint32_t(document->GetDataKeyField(kKeySymbolNumber));
        Append(bytes, fields->GetFieldDisplayStyle(field));
        Append(bytes, fields->GetNumberFormat(field));
    }
    return bytes;
}

} // namespace

PreferenceDialog::PreferenceDialog(OVDocument* document, OVWindow* view, CWnd* parent, UINT firstPage,
                                   bool masterPageFirst)
    : CPropertySheet("Preferences", parent ? parent : AfxGetMainWnd(), firstPage),
      document_(document),
      view_(view),
      masterPageFirst_(masterPageFirst)
{
    numbering_.SetView(view);
    // Only the place of the master page varies. A page added or moved here needs the same change
    // in both tables of HelpContext.
    if (masterPageFirst)
        AddPage(&masterPage_);
    AddPage(&layout_);
    AddPage(&options_);
    AddPage(&numbering_);
    if (!masterPageFirst)
        AddPage(&masterPage_);
    AddPage(&nodes_);
}

PreferenceDialog::~PreferenceDialog() = default;

void PreferenceDialog::ApplyAll(bool ok)
{
    if (ok) {
        // This copy must be taken before the first Apply, or the changes of that page would be
        // missed. An OK that alters nothing leaves the modified flag as it was.
        const std::vector<uint8_t> before = StoredState(document_);
        layout_.Apply();
        options_.Apply();
        numbering_.Apply();
        masterPage_.Apply();
        nodes_.Apply();
        // What the pages changed is saved with the document: closing it asks.
        if (document_ && StoredState(document_) != before)
            document_->SetModifiedFlag(true);
    }
    EndDialog(ok ? IDOK : IDCANCEL);
}

void PreferenceDialog::SetUnit(int unit)
{
    if (options_.WasShown())
        options_.SetUnit(unit);
}

int PreferenceDialog::HelpContext(int index) const
{
    // Indexed by tab position: Master Page Options gives 32 both at index 3 of the normal order
    // and at index 0 when it comes first.
    static const int kNormal[] = {31, 34, 33, 32, 17};
    static const int kMasterPageFirst[] = {32, 31, 34, 33, 17};
    if (index < 0 || index >= 5)
        return 0;
    return masterPageFirst_ ? kMasterPageFirst[index] : kNormal[index];
}

LRESULT PreferenceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        // Context 0 means no topic, as for an index outside 0 to 4; the message still counts as
        // handled.
        if (const int context = HelpContext(GetActiveIndex()))
            ShowHelpTopic(context);
        return TRUE;
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
}

INT_PTR PreferenceDialog::OpenFor(OVDocument* document, OVWindow* view)
{
    PreferenceDialog sheet(document, view);
    return sheet.DoModal();
}

INT_PTR PreferenceDialog::OpenForMasterPage(OVDocument* document, OVWindow* view)
{
    PreferenceDialog sheet(document, view, nullptr, 0, true);
    return sheet.DoModal();
}
