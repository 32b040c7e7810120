/*
 * Handles the page extension and the file names of the last page. While the user types, UpdateNote
 * tells which name would be replaced; OnWizardFinish then applies the same IsPlainFileName test
 * through UsedName and the same defaults, so the note and the stored result agree. This class
 * writes its fields to the record only on Finish.
 */
#include "storage/WebOptsPage5.h"

#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"

IMPLEMENT_RUNTIME_CLASS(WebOptsPage5, WebOptsPage)

namespace {

constexpr char kTopLevelDefault[] = "index";
constexpr char kDrawingDefault[] = "Dwg";
constexpr char kObjectDefault[] = "Obj";
constexpr char kNameRule[] =
    "File names and prefixes take no \\ / : * ? \" < > |, control characters or leading dot.";

} // namespace

std::string WebOptsPage5::UsedName(const std::string& typed, const char* fallback)
{
    return WebOpts::IsPlainFileName(typed) ? typed : std::string(fallback);
}

void WebOptsPage5::Load()
{
    const WebOpts& options = Options();
    HWND extensions = GetDlgItem(kExtension);
    ::SendMessageA(extensions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("*.htm"));
    ::SendMessageA(extensions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("*.html"));
    ::SendMessageA(extensions, CB_SETCURSEL, options.pageExtension != 0 ? 1 : 0, 0);
    SetItemText(kTopLevelName, options.topLevelName);
    SetItemText(kLinkFrame, options.linkFrameName);
    SetItemText(kDrawingPrefix, options.drawingPrefix);
    SetItemText(kObjectPrefix, options.objectPrefix);
    SetCheck(kSelectedOnly, options.selectedOnly != 0);
    // Called after all the name fields are filled, so the note judges the loaded names.
    UpdateNote();
}

DWORD WebOptsPage5::WizardButtons() const { return PSWIZB_BACK | PSWIZB_FINISH; }

bool WebOptsPage5::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The link frame name is left out because it has no fallback and is not checked as a file
    // name.
    if (HIWORD(wParam) == EN_CHANGE && (id == kTopLevelName || id == kDrawingPrefix || id == kObjectPrefix)) {
        UpdateNote();
        return true;
    }
    return WebOptsPage::OnCommand(wParam, lParam);
}

void WebOptsPage5::UpdateNote()
{
    // The order sets which name is reported: the loop stops at the first bad one, so a second bad
    // name shows up only after the first is corrected. If the top-level name is empty, the note
    // reads: An empty name: "index" is used instead.
    const std::pair<int, const char*> names[] = {
        {kTopLevelName, kTopLevelDefault}, {kDrawingPrefix, kDrawingDefault}, {kObjectPrefix, kObjectDefault}};
    for (const auto& [id, fallback] : names) {
        const std::string typed = ItemText(id);
        if (!WebOpts::IsPlainFileName(typed)) {
            const std::string what = typed.empty() ? std::string("An empty name:")
                                                   : "\"" + typed + "\" is not a plain file name:";
            SetItemText(kNameNote, what + " \"" + fallback + "\" is used instead.");
            return;
        }
    }
    SetItemText(kNameNote, kNameRule);
}

bool WebOptsPage5::OnWizardFinish()
{
    WebOpts& options = Options();
    // Row 0, "*.htm", gives 0; row 1 and also CB_ERR for no selection give 1.
    options.pageExtension = ::SendDlgItemMessageA(m_hWnd, kExtension, CB_GETCURSEL, 0, 0) == 0 ? 0 : 1;
    options.topLevelName = UsedName(ItemText(kTopLevelName), kTopLevelDefault);
    // Stored just as typed, empty included.
    options.linkFrameName = ItemText(kLinkFrame);
    options.drawingPrefix = UsedName(ItemText(kDrawingPrefix), kDrawingDefault);
    options.objectPrefix = UsedName(ItemText(kObjectPrefix), kObjectDefault);
    options.selectedOnly = IsChecked(kSelectedOnly) ? 1 : 0;
    return WebOptsPage::OnWizardFinish();
}
