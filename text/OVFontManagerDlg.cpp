/*
 * Shows the font manager's fonts in an owner-drawn list and lets the user edit a copy of their
 * settings. FillWorkingList copies the entries into m_items, where font n sits at position n - 1;
 * rows and substitute lookups depend on this. Selecting a row loads the controls from its item,
 * and the control handlers write back into that item. OK alone changes the font manager:
 * ApplyToFontManager carries the copy over, and then the documents are refreshed.
 */
#include "text/OVFontManagerDlg.h"

#include "foundation/VRect.h"
#include "foundation/imgPort.h"
#include "text/FontManager.h"
#include "text/TEFontCache.h"
#include "text/TextShellServices.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kRaster = 35587, kTrueType = 35588, kPrinter = 35589, kVector = 35590, kVirtual = 35591;
// Room for 31 characters and the terminator, the size of the name field in OVFontManagerItem.
constexpr int kNameSize = 32;
constexpr int kRowHeight = 16;
constexpr int32_t kListFont = 1;
constexpr int32_t kListSize = 10;
constexpr int32_t kTopLeftText = 0x11;
constexpr int32_t kSolid = 3;
const VColor kRowWhite(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);

std::string LoadText(int id)
{
    char text[64] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), UINT(id), text, sizeof text);
    return text;
}

// A type outside the known ones is shown with the text for virtual fonts.
std::string TypeName(int32_t type)
{
    switch (type) {
    case kFontRaster:
        return LoadText(kRaster);
    case kFontTrueType:
        return LoadText(kTrueType);
    case kFontPrinter:
        return LoadText(kPrinter);
    case kFontVector:
        return LoadText(kVector);
    default:
        return LoadText(kVirtual);
    }
}

// Drawing coordinates are 16 bits wide here: a value out of range stops at the limit, where a bare
// cast would turn 40000 into -25536.
int16_t Clamp16(long value) { return int16_t(std::clamp<long>(value, -32768, 32767)); }

} // namespace

OVFontManagerDlg::OVFontManagerDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

bool OVFontManagerDlg::OnInitDialog()
{
    FontManager* fonts = GetFontManager();
    // FillWorkingList needs a font manager, so the null test must come first.
    if (!fonts || fonts->Count() == 0 || !FillWorkingList()) {
        // Nothing to show.
        EndDialog(IDCANCEL);
        return false;
    }
    return true;
}

bool OVFontManagerDlg::FillWorkingList()
{
    FontManager* fonts = GetFontManager();
    HWND rows = GetDlgItem(kFontList);
    HWND display = GetDlgItem(kDisplayFontList);
    m_items.clear();
    m_offeredFont = 0;
    ::SendMessageA(rows, LB_RESETCONTENT, 0, 0);
    ::SendMessageA(rows, LB_SETITEMHEIGHT, 0, kRowHeight);
    ::SendMessageA(display, CB_RESETCONTENT, 0, 0);
    try {
        // Room for all fonts is taken at once, so a lack of memory shows before any row exists,
        // and OnInitDialog then cancels the dialog.
        m_items.reserve(size_t(fonts->Count()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t font = fonts->FirstFont(); font != 0; font = fonts->NextFont(font)) {
        const OVFontEntry* entry = fonts->GetFontEntry(font);
        // Ends the list instead of skipping the font: a gap would break the rule that font n is
        // item n - 1, by which RowTexts and OfferOwnFont index.
        if (!entry)
            break;
        OVFontManagerItem item = {};
        item.entry = *entry;
        // The copied field held the position from when the entry was appended. It now gets the
        // number used for the lookup, by which ApplyToFontManager finds the font again.
        item.entry.number = font;
        fonts->CopyFontName(font, item.name, kNameSize);
        if (!item.name[0])
            break;
        m_items.push_back(item);
        // A font already drawn with another one is left out of the display choices; OfferOwnFont
        // can add it while its row is selected. The entry's data holds the font number, by which
        // DisplayEntryOf searches.
        if (!entry->IsSubstituted()) {
            const LRESULT at = ::SendMessageA(display, CB_ADDSTRING, 0, LPARAM(item.name));
            if (at < 0)
                break;
            ::SendMessageA(display, CB_SETITEMDATA, WPARAM(at), LPARAM(font));
        }
        // The row's data is its item's position, which is its font number - 1.
        if (::SendMessageA(rows, LB_ADDSTRING, 0, LPARAM(m_items.size() - 1)) < 0)
            break;
    }
    m_hasList = !m_items.empty();
    return m_hasList;
}

// Rows are added in step with m_items, so a row index serves as an item index; this needs the rows
// to stay in the order they were added. No selection gives LB_ERR, which is -1, and an index past
// the items becomes -1 too.
int OVFontManagerDlg::SelectedRow() const
{
    const LRESULT row = ::SendMessageA(GetDlgItem(kFontList), LB_GETCURSEL, 0, 0);
    return row >= 0 && size_t(row) < m_items.size() ? int(row) : -1;
}

// The pointer leads into m_items and holds until the vector is filled again or cleared.
OVFontManagerItem* OVFontManagerDlg::SelectedItem()
{
    const int row = SelectedRow();
    return row < 0 ? nullptr : &m_items[size_t(row)];
}

// The -1 for a font without an entry can go straight to CB_SETCURSEL, where it clears the
// selection.
int OVFontManagerDlg::DisplayEntryOf(int32_t font) const
{
    HWND display = GetDlgItem(kDisplayFontList);
    const LRESULT count = ::SendMessageA(display, CB_GETCOUNT, 0, 0);
    for (LRESULT at = 0; at < count; ++at)
        if (::SendMessageA(display, CB_GETITEMDATA, WPARAM(at), 0) == font)
            return int(at);
    return -1;
}

void OVFontManagerDlg::OfferOwnFont(int32_t font)
{
    HWND display = GetDlgItem(kDisplayFontList);
    // An offer belongs to one row: moving to another font takes it back, while selecting the same
    // font again keeps it.
    if (m_offeredFont && m_offeredFont != font) {
        const int at = DisplayEntryOf(m_offeredFont);
        if (at >= 0)
            ::SendMessageA(display, CB_DELETESTRING, WPARAM(at), 0);
        m_offeredFont = 0;
    }
    // A font listed by FillWorkingList stops here, so it is not added twice and, not being noted
    // as offered, is not removed later.
    if (font < 1 || size_t(font) > m_items.size() || DisplayEntryOf(font) >= 0)
        return;
    // A font missing here cannot be displayed as itself.
    if (m_items[size_t(font - 1)].entry.type == kFontVirtual)
        return;
    const LRESULT count = ::SendMessageA(display, CB_GETCOUNT, 0, 0);
    LRESULT at = 0;
    // Stops at the first entry with a number that is not lower: with fonts 1, 3 and 7 listed, font
    // 5 goes in at position 2.
    while (at < count && ::SendMessageA(display, CB_GETITEMDATA, WPARAM(at), 0) < font)
        ++at;
    at = ::SendMessageA(display, CB_INSERTSTRING, WPARAM(at), LPARAM(m_items[size_t(font - 1)].name));
    if (at < 0)
        return;
    ::SendMessageA(display, CB_SETITEMDATA, WPARAM(at), LPARAM(font));
    m_offeredFont = font;
}

void OVFontManagerDlg::OnSelectRow()
{
    OVFontManagerItem* item = SelectedItem();
    if (!item)
        return;
    const OVFontEntry& entry = item->entry;
    // Showing the row's values is no edit of them.
    m_filling = true;
    ::SetDlgItemInt(m_hWnd, kWidthEdit, UINT(uint16_t(entry.widthPercent)), FALSE);
    ::SetDlgItemInt(m_hWnd, kHeightEdit, UINT(uint16_t(entry.heightPercent)), FALSE);
    ::CheckDlgButton(m_hWnd, kInFontsMenu, entry.IsInFontsMenu() ? BST_CHECKED : BST_UNCHECKED);
    m_filling = false;
    // Must come before the selection below, since it can add the font's own entry and shift the
    // positions of others.
    OfferOwnFont(entry.number);
    const int32_t shown = entry.IsSubstituted() && entry.substitute ? entry.substitute : entry.number;
    ::SendMessageA(GetDlgItem(kDisplayFontList), CB_SETCURSEL, WPARAM(DisplayEntryOf(shown)), 0);
}

void OVFontManagerDlg::OnChooseDisplayFont()
{
    OVFontManagerItem* item = SelectedItem();
    HWND display = GetDlgItem(kDisplayFontList);
    const LRESULT at = ::SendMessageA(display, CB_GETCURSEL, 0, 0);
    if (!item || at < 0)
        return;
    const auto font = int32_t(::SendMessageA(display, CB_GETITEMDATA, WPARAM(at), 0));
    // Picking the font itself means no substitution. For font 5, choosing 3 sets the flag and
    // substitute 3; choosing 5 clears the flag and stores 0.
    if (font == item->entry.number) {
        item->entry.flags &= uint8_t(~OVFontEntry::kSubstituted);
        item->entry.substitute = 0;
    } else {
        item->entry.flags |= OVFontEntry::kSubstituted;
        item->entry.substitute = font;
    }
    RedrawRow(SelectedRow());
}

// Changes the working copy; the menu follows on OK. No redraw is needed, as RowTexts does not show
// this flag.
void OVFontManagerDlg::OnPlaceInMenu()
{
    OVFontManagerItem* item = SelectedItem();
    if (!item)
        return;
    if (::IsDlgButtonChecked(m_hWnd, kInFontsMenu) == BST_CHECKED)
        item->entry.flags |= OVFontEntry::kInFontsMenu;
    else
        item->entry.flags &= uint8_t(~OVFontEntry::kInFontsMenu);
}

void OVFontManagerDlg::OnPercentChanged(int edit)
{
    OVFontManagerItem* item = SelectedItem();
    // SetDlgItemInt in OnSelectRow also raises EN_CHANGE. Without the m_filling test, merely
    // selecting a font stored with 30 percent, which IsComplete allows, would raise it to 50.
    if (!item || m_filling)
        return;
    // The stored value is kept in range; the text stays as typed.
    const int value = int(::GetDlgItemInt(m_hWnd, edit, nullptr, TRUE));
    // Each keystroke comes through here: on the way to 120, the texts 1 and 12 store 50, and 120
    // stores 120. An empty box reads as 0 and stores 50.
    const auto percent = int16_t(std::clamp<int>(value, kLowestPercent, kHighestPercent));
    (edit == kWidthEdit ? item->entry.widthPercent : item->entry.heightPercent) = percent;
    RedrawRow(SelectedRow());
}

// A row of -1 is ignored. The invalidated row is painted again through DrawRow, which builds its
// texts anew from the item.
void OVFontManagerDlg::RedrawRow(int row)
{
    HWND rows = GetDlgItem(kFontList);
    RECT rect;
    if (row >= 0 && ::SendMessageA(rows, LB_GETITEMRECT, WPARAM(row), LPARAM(&rect)) != LB_ERR)
        ::InvalidateRect(rows, &rect, TRUE);
}

std::vector<std::string> OVFontManagerDlg::RowTexts(size_t index) const
{
    if (index >= m_items.size())
        return {};
    const OVFontManagerItem& shown = m_items[index];
    const OVFontEntry& entry = shown.entry;
    // The substitute is followed one step, even if that font has a substitute of its own. A number
    // outside the list leaves the font's own name.
    std::string display = shown.name;
    if (entry.IsSubstituted() && entry.substitute >= 1 && size_t(entry.substitute) <= m_items.size())
        display = m_items[size_t(entry.substitute - 1)].name;
    return {shown.name, TypeName(entry.type), display, std::to_string(entry.widthPercent),
            std::to_string(entry.heightPercent)};
}

void OVFontManagerDlg::DrawRow(const DRAWITEMSTRUCT& item)
{
    HWND rows = GetDlgItem(kFontList);
    RECT listRect;
    ::GetWindowRect(rows, &listRect);
    // Columns follow the header controls, so moving a header in the template moves its column.
    // With the list's left edge at 180 and a header at 300 the offset is 120, and the text starts
    // 2 pixels further right.
    long columns[5] = {0, 0, 0, 0, 0};
    const int headers[] = {kTypeHeader, kDisplayHeader, kKerningHeader, kLeadingHeader};
    for (int i = 0; i < 4; ++i) {
        RECT header;
        if (::GetWindowRect(GetDlgItem(headers[i]), &header))
            columns[i + 1] = header.left - listRect.left;
    }
    const RECT& row = item.rcItem;
    const bool whole = (item.itemAction & ODA_DRAWENTIRE) != 0;
    imgPort port;
    port.BeginDraw(item.hDC, nullptr, false);
    ::SetBkMode(item.hDC, OPAQUE);
    if (whole) {
        port.DrawRectWith(VRect(Clamp16(row.top), Clamp16(row.left), Clamp16(row.bottom), Clamp16(row.right)),
                          kRowWhite, kRowWhite, kSolid, kSolid, 1);
        const size_t index = size_t(item.itemData);
        // An empty list box asks for its focus mark with item id -1. The size test also covers a
        // row painted after OnOK has cleared m_items, and it ensures that RowTexts gives all five
        // texts.
        if (item.itemID != UINT(-1) && index < m_items.size()) {
            const std::vector<std::string> texts = RowTexts(index);
            for (int i = 0; i < 5; ++i) {
                const long x = row.left + columns[i] + 2; // the first column starts at the row's edge
                port.DrawTextAtWith(texts[i].c_str(), int(texts[i].size()), VPoint(Clamp16(row.top + 1), Clamp16(x)),
                                    kListFont, kListSize, 0, VColor::kBlack, kTopLeftText);
            }
        }
    }
    port.EndDraw();
    // Inverting twice restores the pixels, so ODA_SELECT toggles the row over what is already
    // there, while a whole repaint starts from white and inverts just a selected row. The inset of
    // 1 leaves the edge to the focus rectangle, which toggles in the same way.
    if ((whole && (item.itemState & ODS_SELECTED)) || item.itemAction == ODA_SELECT) {
        RECT inner = row;
        ::InflateRect(&inner, -1, -1);
        ::InvertRect(item.hDC, &inner);
    }
    if ((whole && (item.itemState & ODS_FOCUS)) || item.itemAction == ODA_FOCUS)
        ::DrawFocusRect(item.hDC, &row);
}

LRESULT OVFontManagerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Draw requests of other controls go on to CDialog.
        if (!item || item->CtlID != UINT(kFontList))
            break;
        DrawRow(*item);
        return TRUE;
    }
    case WM_HELP:
        TextShellServices::ShowHelp(kHelpTopic);
        return TRUE;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

bool OVFontManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kFontList && code == LBN_SELCHANGE) {
        OnSelectRow();
        return true;
    }
    if (id == kDisplayFontList && code == CBN_SELCHANGE) {
        OnChooseDisplayFont();
        return true;
    }
    if (id == kInFontsMenu && code == BN_CLICKED) {
        OnPlaceInMenu();
        return true;
    }
    if ((id == kWidthEdit || id == kHeightEdit) && code == EN_CHANGE) {
        OnPercentChanged(id);
        return true;
    }
    // OK and Cancel pass through here to CDialog.
    return CDialog::OnCommand(wParam, lParam);
}

void OVFontManagerDlg::ApplyToFontManager()
{
    FontManager* fonts = GetFontManager();
    if (!fonts)
        return;
    HMENU menu = fonts->FontsMenu();
    for (const OVFontManagerItem& item : m_items) {
        const int32_t font = item.entry.number;
        OVFontEntry* entry = fonts->GetFontEntry(font);
        if (!entry)
            break;
        const bool wanted = item.entry.IsInFontsMenu();
        const UINT command = UINT(FontManager::CommandOfFont(font));
        // Only fonts whose id is in the Fonts range have an item.
        const bool itemable = command <= UINT(FontManager::kMenuCommandLast);
        // The menu is touched just where the flag changes, so a font already marked does not get a
        // second item. A font whose command lies past kMenuCommandLast gets the flag alone.
        if (wanted && !entry->IsInFontsMenu()) {
            entry->flags |= OVFontEntry::kInFontsMenu;
            if (itemable && menu) {
                // In font order among the items the menu really has.
                const int count = ::GetMenuItemCount(menu);
                int position = 0;
                while (position < count) {
                    // In a menu with fonts 1, 2 and 5, font 3 passes the first two, stops at 5 and
                    // goes in at position 2. Without a higher font it goes to the end.
                    const int32_t other = FontManager::FontFromCommand(int32_t(::GetMenuItemID(menu, position)));
                    if (other > font)
                        break;
                    ++position;
                }
                ::InsertMenuA(menu, UINT(position), MF_BYPOSITION | MF_STRING, command, item.name);
            } else if (itemable) {
                // The Fonts menu is made with its first item.
                fonts->AddFontMenuItem(font);
                // Read again so that the fonts that follow are inserted into the menu just made.
                menu = fonts->FontsMenu();
            }
        } else if (!wanted && entry->IsInFontsMenu()) {
            entry->flags &= uint8_t(~OVFontEntry::kInFontsMenu);
            if (menu)
                ::DeleteMenu(menu, command, MF_BYCOMMAND);
        }
        // A substitute number counts only together with its flag. Both sides become 0 without it,
        // so a leftover number is not taken for a change.
        const int32_t substitute = item.entry.IsSubstituted() ? item.entry.substitute : 0;
        const int32_t current = entry->IsSubstituted() ? entry->substitute : 0;
        if (substitute != current) {
            entry->substitute = substitute;
            if (substitute)
                entry->flags |= OVFontEntry::kSubstituted;
            else
                entry->flags &= uint8_t(~OVFontEntry::kSubstituted);
        }
        // These were clamped when typed, or are still the values copied at the start.
        entry->widthPercent = item.entry.widthPercent;
        entry->heightPercent = item.entry.heightPercent;
    }
}

void OVFontManagerDlg::OnOK()
{
    // Once OK has been carried out the list is gone, and a second call does nothing.
    if (!m_hasList)
        return;
    // The entries must hold the new values before the notice and the refresh below; documents
    // redrawn any earlier would still show the old settings.
    ApplyToFontManager();
    m_items.clear();
    m_hasList = false;
    // Texts are measured and drawn with the new settings from now on.
    FontSettingsChanged();
    TextShellServices::RefreshAllDocuments();
    EndDialog(IDOK);
}
